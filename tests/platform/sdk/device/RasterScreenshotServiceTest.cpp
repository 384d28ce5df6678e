// Screenshots: the software renderer draws the scene's camera view into a PNG; without a camera
// or with an unusable size the capture fails with a reason; the recorder writes a stand-in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "sdk/device/RasterScreenshotService.h"
#include "sdk/device/RecordingScreenshotService.h"
#include "tests/support/TempDir.h"

namespace {

// Captures small scenes to PNG files and checks the result and the file's first bytes, not the
// drawn pixels. The fixture owns a runtime and a temporary folder, and the scene stays empty until
// a test asks for the camera and box. The capture calls take no runtime, so the services find the
// fixture's one themselves. The current service is process-wide and is reset after each test.
std::string Head(const std::filesystem::path& p, size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    // Cuts the buffer to what was really read. A missing or short file then gives a shorter string
    // that cannot equal the signature.
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

class ScreenshotTest : public ::testing::Test {
  protected:
    void TearDown() override { sdk::ScreenshotService::SetCurrent(nullptr); }

    // Builds the smallest scene with something to draw, a tagged camera and a red box placed at z
    // = 3, and then runs one frame of 0.02 seconds.
    void AddCameraAndBox() {
        auto& cam = rt.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<engine::Camera>();
        auto& box = rt.CreateObject("Box");
        box.transform().SetPosition({0, 0, 3});
        box.AddComponent<engine::MeshFilter>().mesh = engine::Mesh::Box({1, 1, 1});
        auto material = std::make_shared<engine::Material>();
        material->SetColor("_Color", engine::Color::FromBytes(255, 0, 0));
        box.AddComponent<engine::MeshRenderer>().SetMaterial(material);
        rt.Frame(0.02);
    }

    engine::Runtime rt;
    testing_support::TempDir dir;
};

TEST_F(ScreenshotTest, CameraViewBecomesAPngInANewFolder) {
    AddCameraAndBox();
    sdk::RasterScreenshotService shots({64, 36});
    // Neither "new" nor "folder" exists yet, so the capture has to create both.
    const sdk::ScreenshotResult r = shots.Capture(dir / "new/folder/score.png");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(Head(r.file, 8), kPngSignature);
    EXPECT_EQ(r.file, dir / "new/folder/score.png");
}

TEST_F(ScreenshotTest, DefaultServiceRendersTheCurrentRuntime) {
    AddCameraAndBox();
    const sdk::ScreenshotResult r = sdk::ScreenshotService::Current().Capture(dir / "score.png");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(Head(r.file, 8), kPngSignature);
}

TEST_F(ScreenshotTest, FailuresComeBackWithAReason) {
    sdk::RasterScreenshotService shots({64, 36});
    // Must run before the camera is added. From then on the scene can be captured, so each later
    // failure has its own cause: a width of 0, an empty path, or a parent that is a plain file.
    EXPECT_FALSE(shots.Capture(dir / "a.png").Ok()) << "no camera";
    AddCameraAndBox();
    EXPECT_FALSE(sdk::RasterScreenshotService({0, 36}).Capture(dir / "b.png").Ok());
    EXPECT_FALSE(shots.Capture({}).Ok());
    std::ofstream(dir / "plain") << "a file, not a folder";
    EXPECT_FALSE(shots.Capture(dir / "plain" / "c.png").Ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "b.png"));
}

TEST_F(ScreenshotTest, RecorderWritesAStandInAndCanFail) {
    sdk::RecordingScreenshotService recorder;
    sdk::ScreenshotService::SetCurrent(&recorder);
    ASSERT_TRUE(sdk::ScreenshotService::Current().Capture(dir / "x/score.png").Ok());
    EXPECT_EQ(Head(dir / "x/score.png", 8), kPngSignature);
    recorder.failWith = "no screen";
    const sdk::ScreenshotResult r = sdk::ScreenshotService::Current().Capture(dir / "y.png");
    EXPECT_EQ(r.error, "no screen");
    // The failed capture counts as well, so the recorder tracks requests and not only successes.
    EXPECT_EQ(recorder.Count(), 2);
}

}  // namespace
