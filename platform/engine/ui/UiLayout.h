#pragma once
// The size of the screen the UI is laid out on, in pixels. The shell sets it from its window;
// headless runs keep the default 1280 x 720.
namespace engine {

class UiLayout {
public:
    static float ScreenWidth() { return width_; }
    static float ScreenHeight() { return height_; }
    static void SetScreenSize(float width, float height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline float width_ = 1280;
    static inline float height_ = 720;
};

}  // namespace engine
