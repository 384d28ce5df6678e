/*
 * Turns the program's arguments into a CommandLine or an error text. Parse() goes through them
 * once, splits --name=value into its parts and stops at the first argument it cannot use;
 * ParsePort() decides what counts as a port. A repeated option overwrites its earlier value, and
 * commandLine is set only when no error was met.
 */
#include "localcloud/CommandLine.h"

#include <charconv>

namespace localcloud {
namespace {

std::optional<int> ParsePort(const std::string& text) {
    int port = -1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, port);
    // from_chars takes no leading blank or plus sign and stops at the first character that is no
    // digit, so the end check refuses "80x". "70000" does fit an int and is caught by the range
    // check.
    if (text.empty() || ec != std::errc() || ptr != end || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

}  // namespace

CommandLine::ParseResult CommandLine::Parse(const std::vector<std::string>& args) {
    ParseResult result;
    CommandLine line;
    bool haveContent = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Split at the first equals sign only: "--api-key=a=b" gives the value "a=b".
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            line.help = true;
            continue;
        }
        if (name == "--log") {
            line.logRequests = true;
            continue;
        }
        if (name != "--content" && name != "--port" && name != "--api-key" && name != "--bind") {
            result.error = "unknown argument: " + name;
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return result;
            }
            // Stepping i here keeps the loop from reading the value as an argument of its own.
            value = args[++i];
        }
        if (value->empty()) {
            result.error = name + " needs a non-empty value";
            return result;
        }
        if (name == "--content") {
            line.options.contentDir = *value;
            haveContent = true;
        } else if (name == "--port") {
            const std::optional<int> port = ParsePort(*value);
            if (!port) {
                result.error = "--port must be a number from 0 to 65535";
                return result;
            }
            line.options.port = *port;
        } else if (name == "--api-key") {
            line.options.apiKey = *value;
        } else {
            line.options.bindAddress = *value;
        }
    }
    // Checked after the loop, since --content may stand anywhere and is not needed with --help.
    if (!haveContent && !line.help) {
        result.error = "--content DIR is required";
        return result;
    }
    result.commandLine = std::move(line);
    return result;
}

std::string CommandLine::Usage() {
    return "usage: clavora-cloud --content DIR [--port N] [--api-key KEY] [--bind ADDR] [--log]\n"
           "  --content DIR   configurations as DIR/NAME.json, cover images in DIR/covers/\n"
           "  --port N        port to listen on; 0 or none picks a free one\n"
           "  --api-key KEY   key clients send in X-Api-Key; none makes a fresh random key\n"
           "  --bind ADDR     address to listen on (default 127.0.0.1)\n"
           "  --log           one line per request on stderr (method, path, status)\n"
           "Prints \"listening on http://HOST:PORT\" and then the key, one line each.\n";
}

}  // namespace localcloud
