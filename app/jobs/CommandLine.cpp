#include "app/jobs/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace {

// A number option; false (with an error) when the text is not a finite number in range.
bool ParseNumber(const std::string& name, const std::string& text, double lo, double hi, double& out,
                 std::string& error) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
        error = name + " must be a number from " + std::to_string(lo).substr(0, 4) + " to " +
                std::to_string(hi).substr(0, 5) + ", not '" + text + "'";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        // Options take their value as the next argument or after "=".
        auto takes = [&](const std::string& name, std::string& out) {
            if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
                out = a.substr(name.size() + 1);
                return true;
            }
            if (a != name) return false;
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
            cl.autoplay = "perfect";
        } else if (a.rfind("--autoplay=", 0) == 0) {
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
            cl.screenshotAtGiven = true;
        } else if (takes("--flow", v)) {
            cl.flow = v;
            if (cl.error.empty() && v != "performance" && v != "training" && v != "library")
                cl.error = "--flow must be performance, training or library, not '" + v + "'";
        } else if (takes("--pick", v)) {
            cl.pick = v;
        } else if (takes("--joystick-server", v)) {
            cl.joystickServer = v;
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
        } else if (takes("--sample-rate", v)) {
            if (v == "44100" || v == "48000")
                cl.sampleRate = std::atoi(v.c_str());
            else if (cl.error.empty())
                cl.error = "--sample-rate must be 44100 or 48000, not '" + v + "'";
        } else {
            cl.error = "unknown option '" + a + "'";
        }
    }
    if (cl.error.empty() && !cl.flow.empty() && cl.play) cl.error = "--flow and --play are two different runs";
    if (cl.error.empty() && !cl.joystickKey.empty() && cl.joystickServer.empty())
        cl.error = "--joystick-key goes with --joystick-server";
    if (cl.error.empty() && !cl.pick.empty() && cl.flow != "library") cl.error = "--pick goes with --flow library";
    if (cl.error.empty() && cl.flow == "library" && !cl.songPath.empty())
        cl.error = "--flow library plays a song of the song list (--pick ID), not --song";
    if (cl.error.empty() && !cl.difficulty.empty() && cl.flow != "training")
        cl.error = "--difficulty goes with --flow training";
    if (cl.error.empty() && cl.flow == "training" && !cl.autoplay.empty())
        cl.error = "--autoplay goes with the on-screen piano (--flow performance); on the real piano the speed is measured";
    return cl;
}

std::string CommandLine::Usage() {
    return "usage: clavora --headless [--song PATH] --render-audio OUT.wav [--sample-rate 44100|48000]\n"
           "       clavora --headless [--song PATH] --play [--speed S] [--autoplay[=MODE]] [--render-audio OUT.wav]\n"
           "               [--report OUT.json] [--screenshot OUT.png [--at SECONDS]]\n"
           "       clavora --headless --flow performance|training [--song PATH] [--difficulty easy|medium]\n"
           "               [--autoplay[=MODE]] [--report OUT.json] [--screenshot OUT.png [--at SECONDS]]\n"
           "       clavora --headless --flow library [--pick SONG_ID] [--autoplay[=MODE]] [--report OUT.json]\n"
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
           "  --screenshot OUT     write a PNG of the scene, --at seconds after play starts (default 2;\n"
           "                       for a flow: the results popup)\n"
           "  --sample-rate RATE   sample rate of the WAV file (default 48000)\n"
           "  --verbose            print the developer log\n";
}
