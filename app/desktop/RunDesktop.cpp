#include "app/desktop/RunDesktop.h"

#include <iostream>

#include "app/desktop/DesktopApp.h"

DesktopAppOptions DesktopOptionsFrom(const CommandLine& cl) {
    DesktopAppOptions options;
    options.window.width = cl.windowWidth;
    options.window.height = cl.windowHeight;
    options.window.softwareRenderer = cl.softwareRenderer;
    options.song = cl.songPath;
    options.midiIn = cl.midiIn;
    return options;
}

int RunDesktop(const CommandLine& commandLine) {
    return RunDesktop(commandLine, std::cout, std::cerr);
}

int RunDesktop(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    DesktopApp::OpenResult opened = DesktopApp::Open(DesktopOptionsFrom(cl), err);
    if (!opened.app) return opened.status;
    DesktopApp& app = *opened.app;

    // Scripted runs: a picture after a while, and an end after a while, by the real clock.
    int status = 0;
    double elapsed = 0;
    bool shot = cl.screenshot.empty();
    auto takeShot = [&] {
        shot = true;
        auto written = app.Shell().SaveScreenshot(cl.screenshot);
        if (written.Ok()) {
            out << "clavora: wrote " << cl.screenshot << "\n";
        } else {
            err << "clavora: cannot write " << cl.screenshot << ": " << written.error << "\n";
            status = 1;
        }
    };
    app.Shell().AddFrameHook([&](double dt) {
        elapsed += dt;
        // The frame drawn last is the one the hook sees: at least one must have been drawn.
        if (!shot && elapsed >= cl.screenshotAt && app.Shell().FrameCount() > 0) takeShot();
        if (cl.quitAfter >= 0 && elapsed >= cl.quitAfter) {
            if (!shot && app.Shell().FrameCount() > 0) takeShot();
            app.Shell().RequestQuit();
        }
    });
    const int ran = app.Run();
    return ran != 0 ? ran : status;
}
