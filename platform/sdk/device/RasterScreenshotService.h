#pragma once
// Desktop and headless screenshots: renders what the scene's main camera (or else its first
// camera) sees with the software rasterizer and writes it as a PNG, atomically.
#include "sdk/device/ScreenshotService.h"

namespace sdk {

class RasterScreenshotService : public ScreenshotService {
  public:
    struct Options {
        int width = 1280;
        int height = 720;
    };

    RasterScreenshotService() = default;
    explicit RasterScreenshotService(Options options) : options_(options) {}

    [[nodiscard]] ScreenshotResult Capture(const std::filesystem::path& file) override;

  private:
    Options options_;
};

}  // namespace sdk
