#pragma once
// How the desktop shell opens its window.
#include <string>

namespace desktop {

struct WindowSettings {
    std::string title = "Clavora";
    // Window size in window points; on a high-DPI screen the drawable has more pixels.
    int width = 1280;
    int height = 720;
    // Present in step with the display. A renderer that cannot (or SDL's simulated vsync) is
    // paced by the shell to the display's refresh rate instead.
    bool vsync = true;
    // Force SDL's software renderer (SDL_HINT_RENDER_DRIVER "software"); otherwise an
    // accelerated renderer is used when one is available, the software one when not.
    bool softwareRenderer = false;
};

}  // namespace desktop
