/*
 * Renders the scene as it stands through one camera and writes the image as a PNG; a missing
 * camera or a failed write is explained on `err` and gives false.
 */
#include "app/jobs/Screenshot.h"

#include <ostream>

#include "engine/io/TerminalText.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SceneRasterizer.h"

bool WriteScreenshot(engine::Runtime& rt, const std::filesystem::path& path, std::ostream& err, int width, int height) {
    engine::Camera* cam = engine::Camera::main.Get();
    // Without a main camera, one found among the scene's objects is used.
    if (!cam) cam = rt.FindObjectOfType<engine::Camera>();
    if (!cam) {
        err << "clavora: no camera in the scene for " << path.string() << "\n";
        return false;
    }
    engine::SceneRasterizer rasterizer;
    engine::RasterImage image = rasterizer.Render(rt, *cam, width, height);
    auto written = engine::PngWriter::Write(path, image);
    if (!written.Ok()) {
        err << "clavora: cannot write the screenshot: " << engine::TerminalText::Escape(written.error) << "\n";
        return false;
    }
    return true;
}
