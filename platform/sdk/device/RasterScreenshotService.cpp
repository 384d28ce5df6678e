/*
 * Takes a software-rendered picture of the current scene and saves it as a PNG. Capture needs a
 * current runtime and a camera, then a file name; if one is missing, the error is set and nothing
 * is rendered. Failures found along the way end in one shared warning and are returned in the
 * result, which names the requested file either way.
 */
#include "sdk/device/RasterScreenshotService.h"

#include <system_error>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SceneRasterizer.h"

namespace sdk {

ScreenshotResult RasterScreenshotService::Capture(const std::filesystem::path& file) {
    ScreenshotResult result{file, {}};
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    engine::Camera* camera = engine::Camera::main.Get();
    // The main camera wins; the search runs only when none is set and a runtime exists to search.
    if (!camera && rt) camera = rt->FindObjectOfType<engine::Camera>();
    if (!rt || !camera) {
        result.error = "no camera to take a screenshot with";
    } else if (file.empty()) {
        result.error = "no file given for the screenshot";
    } else {
        engine::SceneRasterizer rasterizer;
        const engine::RasterImage image =
            rasterizer.Render(*rt, *camera, options_.width, options_.height);
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (image.Empty())
            result.error = "screenshot size out of range";
        else if (auto written = engine::PngWriter::Write(file, image); !written.Ok())
            result.error = written.error;
    }
    if (!result.Ok()) engine::Log::Warning("Screenshot not taken: " + result.error);
    return result;
}

}  // namespace sdk
