/*
 * Notes each requested path, then either returns the preset error or writes a tiny real PNG.
 */
#include "sdk/device/RecordingScreenshotService.h"

#include <system_error>

#include "engine/render/PngWriter.h"

namespace sdk {

ScreenshotResult RecordingScreenshotService::Capture(const std::filesystem::path& file) {
    // Recorded before the failure check, so failed captures count too.
    requests_.push_back(file);
    if (!failWith.empty()) return {file, failWith};
    engine::RasterImage image;
    image.Resize(4, 4);
    // Every fourth byte is alpha, so the 16 pixels are opaque mid grey.
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = i % 4 == 3 ? 255 : 128;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto written = engine::PngWriter::Write(file, image);
    return {file, written.error};
}

}  // namespace sdk
