// Entry point: parses the options and runs the requested job.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/jobs/CommandLine.h"
#include "app/jobs/FlowJob.h"
#include "app/jobs/PlayJob.h"
#include "app/jobs/RenderAudioJob.h"
#include "app/desktop/RunDesktop.h"
#include "app/content/ProjectConstants.h"
#include "engine/log/Log.h"
#include "sdk/device/DesktopUrlOpener.h"

namespace {

// A service started separately: the address and key go where the settings and the environment
// put them, and the cover storage is the same server's /covers/ folder.
void UseSeparateCloud(const std::string& server, const std::string& key) {
    setenv("CLAVORA_JOYSTICK_SERVER", server.c_str(), 1);
    if (!key.empty()) setenv("CLAVORA_JOYSTICK_KEY", key.c_str(), 1);
    if (!std::getenv("CLAVORA_STORAGE_SERVER")) {
        std::string base = server;
        constexpr std::string_view kApi = "/api/v1";
        if (base.size() >= kApi.size() && base.compare(base.size() - kApi.size(), kApi.size(), kApi) == 0)
            base.resize(base.size() - kApi.size());
        setenv("CLAVORA_STORAGE_SERVER", (base + "/covers/").c_str(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away is a write error, not the end
    CommandLine cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::cerr << "clavora: " << cl.error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (cl.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (cl.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Log);
    if (!cl.joystickServer.empty()) UseSeparateCloud(cl.joystickServer, cl.joystickKey);
    // Links open in the system browser; the store link opens the app's store page.
    sdk::DesktopUrlOpener browser({"xdg-open", ProjectConstants::APP_SHARE_URL});
    sdk::UrlOpener::SetCurrent(&browser);
    if (!cl.headless) return RunDesktop(cl);
    const std::filesystem::path song =
        cl.songPath.empty() ? RenderAudioJob::DemoSong() : std::filesystem::path(cl.songPath);
    if (!cl.flow.empty()) {
        FlowRequest request;
        request.flow = cl.flow;
        request.song = song;
        request.pick = cl.pick;
        if (!cl.difficulty.empty()) request.difficulty = cl.difficulty;
        request.autoplay = cl.autoplay;
        request.report = cl.report;
        request.screenshot = cl.screenshot;
        request.screenshotAt = cl.screenshotAtGiven ? cl.screenshotAt : -1;
        request.sampleRate = cl.sampleRate;
        request.wav = cl.renderAudio;
        return FlowJob::Run(request, std::cout, std::cerr);
    }
    if (cl.play) {
        PlayRequest request;
        request.song = song;
        request.speed = cl.speed;
        request.autoplay = cl.autoplay;
        request.wav = cl.renderAudio;
        request.report = cl.report;
        request.screenshot = cl.screenshot;
        request.screenshotAt = cl.screenshotAt;
        request.sampleRate = cl.sampleRate;
        return PlayJob::Run(request, std::cout, std::cerr);
    }
    if (!cl.screenshot.empty() || !cl.report.empty()) {
        std::cerr << "clavora: --screenshot and --report go with --play or --flow\n";
        return 2;
    }
    RenderAudioRequest request;
    request.song = song;
    request.output = cl.renderAudio;
    request.sampleRate = cl.sampleRate;
    return RenderAudioJob::Run(request, std::cout, std::cerr);
}
