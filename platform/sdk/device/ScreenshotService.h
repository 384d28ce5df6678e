#pragma once
// A picture of the current frame as a PNG file, as a service. Game code calls
// ScreenshotService::Current().Capture(file); a shell installs its platform's implementation
// with SetCurrent. With none installed, the scene's camera is rendered in software
// (RasterScreenshotService), which works with or without a display.
#include <filesystem>
#include <string>

namespace sdk {

struct ScreenshotResult {
    std::filesystem::path file;  // the PNG written
    std::string error;           // empty on success
    [[nodiscard]] bool Ok() const { return error.empty(); }
};

class ScreenshotService {
  public:
    virtual ~ScreenshotService() = default;
    // Writes the current frame to `file` (its folder is created when missing).
    [[nodiscard]] virtual ScreenshotResult Capture(const std::filesystem::path& file) = 0;

    // The installed service, or the software renderer of the current runtime.
    [[nodiscard]] static ScreenshotService& Current();
    // Installs `service` (not owned; it must outlive its use); null restores the default.
    static void SetCurrent(ScreenshotService* service);
};

}  // namespace sdk
