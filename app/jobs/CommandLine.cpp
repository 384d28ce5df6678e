/*
 * Turns the program's arguments into a CommandLine value, checks that the options fit together,
 * and holds the help text. Parse reads the arguments from left to right and stores each value,
 * with ParseNumber and ParseSize writing their result just when the text is valid. Nothing is
 * thrown for a bad argument: the first problem goes into the error field, which ends the reading
 * and turns off the later checks, so a caller must look at error before it uses the other fields.
 * The checks of options against one another come after the reading, because options may be given
 * in any order.
 */
#include "app/jobs/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace {

// A number option; false (with an error) when the text is not a finite number in range.
bool ParseNumber(const std::string& name, const std::string& text, double lo, double hi, double& out,
                 std::string& error) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // An empty text makes strtod return 0 with end at the terminator, so it needs its own test.
    // strtod also reads "inf" and "nan", and a NaN would pass both range comparisons, which is why
    // isfinite is needed. In "2s" end stops at the s and the text is refused.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
        // to_string writes six decimals and the cuts shorten them: 0.1 shows as "0.10", 4 as
        // "4.000" and 36000 as "36000". An upper limit of 100000 would lose its last digit here.
        error = name + " must be a number from " + std::to_string(lo).substr(0, 4) + " to " +
                std::to_string(hi).substr(0, 5) + ", not '" + text + "'";
        return false;
    }
    out = v;
    return true;
}

// "WxH" with both sides within the limits; false (with an error) otherwise.
bool ParseSize(const std::string& text, int& width, int& height, std::string& error) {
    const size_t x = text.find('x');
    char* end = nullptr;
    // Without an x, strtol is not called and end stays null; wOk is then false, and the test below
    // stops at it before reading *end.
    const long w = x == std::string::npos ? 0 : std::strtol(text.c_str(), &end, 10);
    // The width must run right up to the x: in "1280x720" the x is at index 4 and strtol has to
    // stop there. "x720" gets past this line with a width of 0 and fails the lower limit instead.
    const bool wOk = x != std::string::npos && end == text.c_str() + x;
    const long h = wOk ? std::strtol(text.c_str() + x + 1, &end, 10) : 0;
    // The length test catches "1280x", where strtol finds no digits and still leaves end at the
    // terminator. A number too large for long comes back as the largest long and fails the upper
    // limit, so the casts to int below cannot overflow.
    if (!wOk || x + 1 >= text.size() || *end != '\0' || w < 320 || w > 7680 || h < 240 || h > 4320) {
        error = "--window-size must be WIDTHxHEIGHT from 320x240 to 7680x4320, not '" + text + "'";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The first option given that only a run without a window can use, or empty.
std::string HeadlessOnlyOption(const CommandLine& cl) {
    // The order decides which option the message names when several were given. An option counts
    // as given when its field differs from the default, so --speed 1 passes in a window run.
    if (cl.play) return "--play";
    if (!cl.flow.empty()) return "--flow";
    if (!cl.renderAudio.empty()) return "--render-audio";
    if (!cl.report.empty()) return "--report";
    if (!cl.autoplay.empty()) return "--autoplay";
    if (cl.speed != 1.0) return "--speed";
    return {};
}

// The first option given that only the window can use, or empty.
std::string WindowOnlyOption(const CommandLine& cl) {
    if (!cl.midiIn.empty()) return "--midi-in";
    // These numbers repeat the defaults in CommandLine and must change together with them.
    if (cl.windowWidth != 1280 || cl.windowHeight != 720) return "--window-size";
    if (cl.softwareRenderer) return "--software-renderer";
    // The default is -1 and the parser accepts 0 and up, so --quit-after 0 counts as given.
    if (cl.quitAfter >= 0) return "--quit-after";
    return {};
}

}  // namespace

// Options that are not given keep the defaults of CommandLine, and when one is repeated the later
// value replaces the earlier one.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        // Options take their value as the next argument or after "=".
        auto takes = [&](const std::string& name, std::string& out) {
            // "--song=a" gives "a", and "--song=" counts as the option with an empty value.
            if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
                out = a.substr(name.size() + 1);
                return true;
            }
            if (a != name) return false;
            // The next argument is taken as the value whatever it looks like, even if it is
            // another option, and ++i keeps the loop from reading it again. At the end of the list
            // the result is still true, so the chain does not go on to "unknown option"; branches
            // that judge v leave an error already set alone.
            if (i + 1 < args.size())
                out = args[++i];
            else
                cl.error = name + " needs a value";
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--verbose") {
            cl.verbose = true;
        } else if (a == "--play") {
            cl.play = true;
        } else if (a == "--autoplay") {
            // The bare form does not take the next argument: in "--autoplay sloppy" the second
            // word is reported as an unknown option.
            cl.autoplay = "perfect";
        } else if (a.rfind("--autoplay=", 0) == 0) {
            // 11 is the length of "--autoplay=".
            cl.autoplay = a.substr(11);
            if (cl.autoplay != "perfect" && cl.autoplay != "sloppy" && cl.autoplay != "none")
                cl.error = "--autoplay must be perfect, sloppy or none, not '" + cl.autoplay + "'";
        } else if (takes("--song", v)) {
            cl.songPath = v;
        } else if (takes("--render-audio", v)) {
            cl.renderAudio = v;
        } else if (takes("--report", v)) {
            cl.report = v;
        } else if (takes("--screenshot", v)) {
            cl.screenshot = v;
        } else if (takes("--at", v)) {
            if (cl.error.empty()) ParseNumber("--at", v, 0, 36000, cl.screenshotAt, cl.error);
            // Needed because screenshotAt alone cannot tell an explicit 2 from the default.
            cl.screenshotAtGiven = true;
        } else if (takes("--flow", v)) {
            cl.flow = v;
            if (cl.error.empty() && v != "performance" && v != "training" && v != "library")
                cl.error = "--flow must be performance, training or library, not '" + v + "'";
        } else if (takes("--pick", v)) {
            cl.pick = v;
        } else if (takes("--joystick-server", v)) {
            cl.joystickServer = v;
            // rfind from position 0 can match just at the start, which makes this a prefix test.
            if (cl.error.empty() && v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                cl.error = "--joystick-server must be an http or https address";
        } else if (takes("--joystick-key", v)) {
            cl.joystickKey = v;
        } else if (takes("--difficulty", v)) {
            cl.difficulty = v;
            if (cl.error.empty() && v != "easy" && v != "medium")
                cl.error = "--difficulty must be easy or medium, not '" + v + "'";
        } else if (takes("--speed", v)) {
            if (cl.error.empty()) ParseNumber("--speed", v, 0.1, 4, cl.speed, cl.error);
        } else if (takes("--midi-in", v)) {
            cl.midiIn = v;
            if (cl.error.empty() && v.empty()) cl.error = "--midi-in needs a device: raw:PATH or a MIDI port name";
        } else if (takes("--window-size", v)) {
            if (cl.error.empty()) ParseSize(v, cl.windowWidth, cl.windowHeight, cl.error);
        } else if (a == "--software-renderer") {
            cl.softwareRenderer = true;
        } else if (takes("--quit-after", v)) {
            if (cl.error.empty()) ParseNumber("--quit-after", v, 0, 36000, cl.quitAfter, cl.error);
        } else if (takes("--sample-rate", v)) {
            // Comparing the text first means atoi sees one of two known numbers and cannot fail.
            if (v == "44100" || v == "48000")
                cl.sampleRate = std::atoi(v.c_str());
            else if (cl.error.empty())
                cl.error = "--sample-rate must be 44100 or 48000, not '" + v + "'";
        } else {
            cl.error = "unknown option '" + a + "'";
        }
    }
    // From here on each check requires an empty error, so the message kept is that of the first
    // rule broken.
    for (const auto& [name, path] : {std::pair<const char*, const std::string&>{"--render-audio", cl.renderAudio},
                                     {"--report", cl.report}, {"--screenshot", cl.screenshot}})
        if (cl.error.empty() && path == "-")
            cl.error = std::string(name) + " - would mix the file with the text on standard output; give a file or a FIFO";
    if (cl.error.empty() && !cl.flow.empty() && cl.play) cl.error = "--flow and --play are two different runs";
    if (cl.error.empty() && !cl.joystickKey.empty() && cl.joystickServer.empty())
        cl.error = "--joystick-key goes with --joystick-server";
    if (cl.error.empty() && !cl.pick.empty() && cl.flow != "library") cl.error = "--pick goes with --flow library";
    if (cl.error.empty() && cl.flow == "library" && !cl.songPath.empty())
        cl.error = "--flow library plays a song of the song list (--pick ID), not --song";
    if (cl.error.empty() && !cl.difficulty.empty() && cl.flow != "training")
        cl.error = "--difficulty goes with --flow training";
    // This refuses "none" as well, since the field is filled for each of the three modes.
    if (cl.error.empty() && cl.flow == "training" && !cl.autoplay.empty())
        cl.error = "--autoplay goes with the on-screen piano (--flow performance); on the real piano the speed is measured";
    // --help is exempt, so "--help --play" gives no error although --headless is absent.
    if (cl.error.empty() && !cl.headless && !cl.help) {
        if (const std::string o = HeadlessOnlyOption(cl); !o.empty()) cl.error = o + " goes with --headless";
    }
    if (cl.error.empty() && cl.headless) {
        if (const std::string o = WindowOnlyOption(cl); !o.empty())
            cl.error = o + " goes with the window (run without --headless)";
    }
    return cl;
}

// The adjacent literals join into one string. Its defaults, limits and choices are written by hand
// and repeat the fields of CommandLine and the tests in Parse, so a change there has to be made
// here too.
std::string CommandLine::Usage() {
    return "usage: clavora [--song PATH] [--midi-in DEVICE] [--window-size WxH] [--software-renderer]\n"
           "               [--screenshot OUT.png [--at SECONDS]] [--quit-after SECONDS]\n"
           "       clavora --headless [--song PATH] --render-audio OUT.wav [--sample-rate 44100|48000]\n"
           "       clavora --headless [--song PATH] --play [--speed S] [--autoplay[=MODE]] [--render-audio OUT.wav]\n"
           "               [--report OUT.json] [--screenshot OUT.png [--at SECONDS]]\n"
           "       clavora --headless --flow performance|training [--song PATH] [--difficulty easy|medium]\n"
           "               [--autoplay[=MODE]] [--report OUT.json] [--screenshot OUT.png [--at SECONDS]]\n"
           "       clavora --headless --flow library [--pick SONG_ID] [--autoplay[=MODE]] [--report OUT.json]\n"
           "  (no --headless)      open the app in a window: the PC keyboard plays the on-screen piano\n"
           "                       (Z S X D C V G B H N J M and Q 2 W 3 E R 5 T 6 Y 7 U I, - and =\n"
           "                       or Page Down / Page Up shift the octave); closing the window saves\n"
           "                       the settings\n"
           "  --midi-in DEVICE     window: play with a MIDI keyboard, raw:PATH (a /dev/midi* device or\n"
           "                       a FIFO) or a part of a MIDI port's name (default: the saved choice)\n"
           "  --window-size WxH    window: its size in points (default 1280x720)\n"
           "  --software-renderer  window: present through SDL's software renderer\n"
           "  --quit-after S       window: close it after S seconds (scripted runs)\n"
           "  --headless           run without a window\n"
           "  --song PATH          song document to use (default: the bundled demo song)\n"
           "  --render-audio OUT   write the notes as they sound into a WAV file\n"
           "  --play               play the song in the falling-notes scene at 60 frames a second\n"
           "  --flow FLOW          play through the app's pages: performance (on-screen piano),\n"
           "                       training (real piano, adaptive tempo) or library (start-up check,\n"
           "                       song list, the song tapped in the library, its notes downloaded,\n"
           "                       then the on-screen piano); ends with the results popup\n"
           "  --pick SONG_ID       library flow: the song to tap (default: the first of the list)\n"
           "  --joystick-server URL  a remote-configuration service started separately (clavora-cloud),\n"
           "                       its address ending in /api/v1 (default: the embedded local cloud)\n"
           "  --joystick-key KEY   that service's key (printed by clavora-cloud)\n"
           "  --difficulty D       training flow: easy (default) or medium\n"
           "  --speed S            playback speed factor (default 1)\n"
           "  --autoplay[=MODE]    a scripted learner plays along: perfect (default), sloppy or none\n"
           "  --report OUT         write a JSON report of the play\n"
           "  --screenshot OUT     write a PNG of the scene, --at seconds after play starts (for a flow\n"
           "                       without --at: the results popup); window: of the window, --at seconds\n"
           "                       after it opened, and the app keeps running\n"
           "  --at SECONDS         when --screenshot is taken (default 2)\n"
           "  --sample-rate RATE   sample rate of the WAV file (default 48000)\n"
           "  --verbose            print the developer log\n"
           "  --help               print this help\n";
}
