/*
 * Turns the argument list into an ImportOptions value, or into an error text for the first
 * argument that is wrong. Parse walks the arguments once, accepts a long option's value after '='
 * or as the next argument, and checks modes and numbers on the spot. Paths, track names and
 * catalogue texts are stored as given, for later stages to interpret. The options are usable only
 * while the error is empty.
 */
#include "tools/import/ImportOptions.h"

#include <cmath>
#include <cstdlib>

namespace songimport {

namespace {

// Matches the exact lower-case word; for any other text `out` keeps its value. The words are the
// same ones HandModeName returns, so a new mode has to be added in both.
bool ParseHands(const std::string& text, HandMode& out) {
    if (text == "auto") out = HandMode::Auto;
    else if (text == "tracks") out = HandMode::Tracks;
    else if (text == "channels") out = HandMode::Channels;
    else if (text == "split") out = HandMode::Split;
    else return false;
    return true;
}

}  // namespace

const char* ImportOptions::HandModeName(HandMode mode) {
    switch (mode) {
        case HandMode::Auto: return "auto";
        case HandMode::Tracks: return "tracks";
        case HandMode::Channels: return "channels";
        case HandMode::Split: return "split";
    }
    // Reached only by a value outside the enumeration. Without a default case above, compilers can
    // warn when a new mode is not handled.
    return "auto";
}

// The limits, defaults and exit statuses in this text are typed by hand: 2000000 repeats
// kDefaultMaxNotes and the statuses repeat those of ImportCommand. Change them together.
std::string ImportOptions::Usage() {
    return "usage: clavora-import FILE.mid [-o OUT.json] [--catalog ENTRY.json] [options]\n"
           "Converts a Standard MIDI File (format 0 or 1) into a Clavora song document.\n"
           "\n"
           "  -o, --output PATH    write the song document here (default or -: standard output);\n"
           "                       only a regular file is replaced, a FIFO is written into\n"
           "  --catalog PATH       also write the song's catalogue entry here\n"
           "  --hands MODE         auto (default), tracks, channels or split:\n"
           "                         auto: tracks named for a hand (Right/RH, Left/LH) alone give the\n"
           "                           hands; else two tracks with notes are right and left; else split\n"
           "                         tracks: first track with notes right, later tracks left\n"
           "                         channels: lowest channel with notes right, other channels left\n"
           "                         split: middle C (C4) and above right, below left\n"
           "  --tracks LIST        keep only these tracks: comma-separated indices (from 0, as --info\n"
           "                       shows them) or track names\n"
           "  --info               list the tracks (index, name, channels, instrument, notes) and exit\n"
           "  --id ID, --title TEXT, --artist TEXT, --category KEY\n"
           "                       catalogue values (default: from the file name; category classical)\n"
           "  --note-gap SECONDS   rest that separates note batches (default 0)\n"
           "  --max-notes N        refuse a file of more than N notes (default 2000000)\n"
           "  -h, --help           show this text\n"
           "\n"
           "Drums (channel 10) and notes outside A0..C8 are left out. Exit status: 0 done, 1 bad\n"
           "arguments or output not written, 2 the MIDI file cannot be read or has no notes.\n";
}

ImportOptions::ParseResult ImportOptions::Parse(const std::vector<std::string>& args) {
    ParseResult r;
    ImportOptions& o = r.options;
    // The loop ends at the first error, so a later argument cannot overwrite its message.
    for (size_t i = 0; i < args.size() && r.ok(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments starting with two dashes are split, at the first '='. "--title=a=b" gives
        // the option "--title" and the value "a=b", while "-o=x" stays whole and ends as an
        // unknown option.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                inlineValue = true;
            }
        }
        // Reads the option's value: after '=' or the next argument.
        auto take = [&](std::string& field) {
            // An inline value may be empty, as in "--title=".
            if (inlineValue) {
                field = value;
            } else if (i + 1 < args.size()) {
                // Moves the outer loop's index, so the value is not read again as an argument. It
                // is taken whatever it looks like: "--title --info" sets the title to "--info".
                field = args[++i];
            } else {
                // The caller's field is left as it was. Callers that check further test the return
                // value first, so this message is not replaced by theirs.
                r.error = arg + " needs a value";
                return false;
            }
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "--info") {
            o.info = true;
        } else if (arg == "-o" || arg == "--output") {
            (void)take(o.output);
        } else if (arg == "--catalog") {
            (void)take(o.catalog);
        } else if (arg == "--tracks") {
            // An empty list is refused because an empty `tracks` field means that all tracks are
            // kept.
            if (take(o.tracks) && o.tracks.empty()) r.error = "--tracks needs at least one track";
        } else if (arg == "--hands") {
            std::string mode;
            if (take(mode) && !ParseHands(mode, o.hands))
                r.error = "--hands must be auto, tracks, channels or split, not '" + mode + "'";
        } else if (arg == "--id") {
            (void)take(o.id);
        } else if (arg == "--title") {
            (void)take(o.title);
        } else if (arg == "--artist") {
            (void)take(o.artist);
        } else if (arg == "--category") {
            (void)take(o.category);
        } else if (arg == "--note-gap") {
            std::string text;
            if (take(text)) {
                char* end = nullptr;
                const double gap = std::strtod(text.c_str(), &end);
                // strtod stops at the first character it cannot use, so "1.5s" leaves `end` on the
                // 's' and is refused. Empty text needs its own test, since there `end` already
                // points at the terminator. isfinite turns away "nan", which would pass both range
                // comparisons, and "inf".
                if (text.empty() || *end != '\0' || !std::isfinite(gap) || gap < 0 || gap > 60)
                    r.error = "--note-gap must be a number of seconds from 0 to 60, not '" + text + "'";
                else
                    o.noteGap = static_cast<float>(gap);
            }
        } else if (arg == "--max-notes") {
            std::string text;
            if (take(text)) {
                char* end = nullptr;
                const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
                // strtoull accepts a minus sign and wraps the value around, hence the test of the
                // first character. A number too large for the type comes back as the largest value
                // and fails the upper limit.
                if (text.empty() || text[0] == '-' || *end != '\0' || n < 1 || n > kLargestMaxNotes)
                    r.error = "--max-notes must be a whole number from 1 to " + std::to_string(kLargestMaxNotes) +
                              ", not '" + text + "'";
                else
                    o.maxNotes = static_cast<size_t>(n);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Catches what no branch above matched. A lone "-" is too short for this test and goes
            // on as the input name.
            r.error = "unknown option " + arg;
        } else if (o.input.empty()) {
            o.input = arg;
        } else {
            r.error = "one MIDI file at a time (got '" + o.input + "' and '" + arg + "')";
        }
    }
    // Help is the one request that needs no file; --info still does. An earlier error keeps its
    // own message.
    if (r.ok() && !o.help && o.input.empty()) r.error = "no MIDI file given";
    return r;
}

}  // namespace songimport
