// Without a display the window does not open: a readable error that points to --headless.
#ifdef CLAVORA_HAVE_SDL2
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "desktop/window/DesktopShell.h"

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvSetting {
  public:
    EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvSetting() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowOpenErrorTest, NoDisplayGivesAClearErrorAndNoWindow) {
    // A display number no server listens on, and no display at all.
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X64999"));
    const std::optional<std::string> displays[] = {":64999", std::nullopt};
    for (const auto& display : displays) {
        EnvSetting d("DISPLAY", display);
        EnvSetting w("WAYLAND_DISPLAY", std::nullopt);
        EnvSetting v("SDL_VIDEODRIVER", std::nullopt);
        engine::Runtime rt;
        engine::InputSystem input;
        auto opened = desktop::DesktopShell::Open(rt, input);
        EXPECT_EQ(opened.shell, nullptr) << display.value_or("(unset)");
        EXPECT_NE(opened.error.find("cannot open a window"), std::string::npos) << opened.error;
        EXPECT_NE(opened.error.find("--headless"), std::string::npos) << opened.error;
        EXPECT_NE(opened.error.find(display ? "DISPLAY=" + *display : "DISPLAY is not set"),
                  std::string::npos)
            << opened.error;
    }
}

}  // namespace
#endif  // CLAVORA_HAVE_SDL2
