#include "app/jobs/CommandLine.h"

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options take their value as the next argument or after "=".
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0)
                return a.substr(name.size() + 1);
            if (a == name) {
                if (i + 1 < args.size()) return args[++i];
                cl.error = name + " needs a value";
            }
            return std::nullopt;
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--verbose") {
            cl.verbose = true;
        } else if (a.rfind("--song", 0) == 0 && (a == "--song" || a[6] == '=')) {
            if (auto v = value("--song")) cl.songPath = *v;
        } else if (a.rfind("--render-audio", 0) == 0 && (a == "--render-audio" || a[14] == '=')) {
            if (auto v = value("--render-audio")) cl.renderAudio = *v;
        } else if (a.rfind("--sample-rate", 0) == 0 && (a == "--sample-rate" || a[13] == '=')) {
            if (auto v = value("--sample-rate")) {
                if (*v == "44100" || *v == "48000")
                    cl.sampleRate = std::stoi(*v);
                else
                    cl.error = "--sample-rate must be 44100 or 48000, not '" + *v + "'";
            }
        } else {
            cl.error = "unknown option '" + a + "'";
        }
        if (!cl.error.empty()) break;
    }
    return cl;
}

std::string CommandLine::Usage() {
    return "usage: clavora --headless [--song PATH] --render-audio OUT.wav [--sample-rate 44100|48000]\n"
           "               [--verbose]\n"
           "  --headless           run without a window\n"
           "  --song PATH          song document to use (default: the bundled demo song)\n"
           "  --render-audio OUT   render every note of the song through the piano sounds into a WAV file\n"
           "  --sample-rate RATE   sample rate of the WAV file (default 48000)\n"
           "  --verbose            print the developer log\n";
}
