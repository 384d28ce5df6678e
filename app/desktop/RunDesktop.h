#pragma once
// The window mode of the clavora command: opens the desktop app with the command line's
// options and runs it until the window is closed (or --quit-after has passed). --screenshot
// writes a picture of the window --at seconds after it opened, and the app keeps running.
// Exit status: 0; 1 when the screenshot or the settings could not be written; 2 when no
// window could be opened or the song document is unusable.
#include <iosfwd>

#include "app/desktop/DesktopAppOptions.h"
#include "app/jobs/CommandLine.h"

// The app's options as the command line gives them.
[[nodiscard]] DesktopAppOptions DesktopOptionsFrom(const CommandLine& commandLine);

int RunDesktop(const CommandLine& commandLine);
int RunDesktop(const CommandLine& commandLine, std::ostream& out, std::ostream& err);
