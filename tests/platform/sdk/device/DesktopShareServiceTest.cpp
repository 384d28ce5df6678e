// The desktop share: the picture and a text with the title, subject, text and link land in the
// share folder under fixed names; odd names and missing pictures are refused, not crashed on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/settings/DataDirectory.h"
#include "sdk/device/DesktopShareService.h"
#include "sdk/device/RecordingShareService.h"
#include "tests/support/TempDir.h"

namespace {

using sdk::DesktopShareService;
using sdk::ShareRequest;

// Shares a small picture through the desktop service and compares the files it leaves on disk with
// what was asked for. The fixture writes the picture into a temporary folder and builds the
// request, and each test picks the target folder either directly or through the data directory.
// The data directory override and the current share service are process-wide, so the fixture
// resets both after each test. The refusal tests check the result and also that no text file was
// written.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopShareServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        picture = dir / "cache/score.png";
        std::filesystem::create_directories(picture.parent_path());
        // The length 14 is the 8-byte PNG signature plus the 6 characters of "-bytes". The
        // temporary stream closes at the end of the statement, so the file is complete before a
        // test reads it.
        std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n-bytes", 14);
    }
    // Runs after a failed assertion too, so neither the override nor a recorder local to a test
    // stays installed for the next one.
    void TearDown() override {
        engine::DataDirectory::Override({});
        sdk::ShareService::SetCurrent(nullptr);
    }

    // Subject and text are the same sentence on purpose of the expected file, where both lines
    // appear. The path is taken by value and moved into the request.
    ShareRequest Request(std::filesystem::path file) {
        return {std::move(file), "Clavora", "Can you beat my score?", "Can you beat my score?",
                "https://store.example/clavora"};
    }

    testing_support::TempDir dir;
    std::filesystem::path picture;
};

TEST_F(DesktopShareServiceTest, WritesPictureAndTextIntoTheShareFolder) {
    DesktopShareService share(dir / "shared");
    const sdk::ShareResult r = share.Share(Request(picture));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.imageFile, dir / "shared/score.png");
    EXPECT_EQ(r.textFile, dir / "shared/share.txt");
    // Compares the content byte for byte, so the picture must be copied unchanged.
    EXPECT_EQ(ReadAll(r.imageFile), ReadAll(picture));
    EXPECT_EQ(ReadAll(r.textFile),
              "title: Clavora\nsubject: Can you beat my score?\ntext: Can you beat my score?\n"
              "link: https://store.example/clavora\n");
}

TEST_F(DesktopShareServiceTest, DefaultFolderIsInTheDataDirectory) {
    // Must come before the share, because the current service is given no folder and takes it from
    // the data directory.
    engine::DataDirectory::Override(dir / "data");
    const sdk::ShareResult r = sdk::ShareService::Current().Share(Request(picture));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.imageFile, dir / "data/shared/score.png");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/shared/share.txt"));
}

TEST_F(DesktopShareServiceTest, LineBreaksInTheTextCannotAddLines) {
    DesktopShareService share(dir / "shared");
    ShareRequest req = Request(picture);
    // The line feed and the carriage return each become one space. The second is why the expected
    // line ends in a space before its line break; without the replacement the text would add a
    // second "link:" line.
    req.text = "line one\nlink: https://evil.example\r";
    ASSERT_TRUE(share.Share(req).Ok());
    EXPECT_NE(
        ReadAll(dir / "shared/share.txt").find("text: line one link: https://evil.example \n"),
        std::string::npos);
}

TEST_F(DesktopShareServiceTest, RefusesOddNamesAndMissingPictures) {
    DesktopShareService share(dir / "shared");
    for (const char* name :
         {".png", ".hidden.png", "score.txt", "sc ore.png", "score.png.sh", "sc\nore.png"}) {
        std::filesystem::path p = dir / name;
        // The file really exists, so the refusal comes from its name and not from a missing
        // picture.
        std::ofstream(p) << "x";
        const sdk::ShareResult r = share.Share(Request(p));
        EXPECT_FALSE(r.Ok()) << name;
    }
    EXPECT_FALSE(share.Share(Request(dir / "missing.png")).Ok());
    EXPECT_FALSE(share.Share(Request(dir.Path())).Ok()) << "a folder is not a picture";
    // A refused request must stop before the text is written, or a share.txt without its picture
    // would remain.
    EXPECT_FALSE(std::filesystem::exists(dir / "shared/share.txt"));
}

TEST_F(DesktopShareServiceTest, PlainPictureNames) {
    EXPECT_TRUE(DesktopShareService::IsPlainPictureName("score.png"));
    EXPECT_TRUE(DesktopShareService::IsPlainPictureName("Score_2-b.png"));
    EXPECT_FALSE(DesktopShareService::IsPlainPictureName("../score.png"));
    EXPECT_FALSE(DesktopShareService::IsPlainPictureName("a/score.png"));
    // The name uses only permitted characters, so its length of 204 is what gets it refused.
    EXPECT_FALSE(DesktopShareService::IsPlainPictureName(std::string(200, 'a') + ".png"));
}

TEST_F(DesktopShareServiceTest, RecorderKeepsRequestsInstead) {
    sdk::RecordingShareService recorder;
    sdk::ShareService::SetCurrent(&recorder);
    EXPECT_TRUE(sdk::ShareService::Current().Share(Request(picture)).Ok());
    // Unlike the desktop service, the recorder accepts a missing picture and notes its absence in
    // pictureExisted.
    EXPECT_TRUE(sdk::ShareService::Current().Share(Request(dir / "gone.png")).Ok());
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_TRUE(recorder.Requests()[0].pictureExisted);
    EXPECT_FALSE(recorder.Requests()[1].pictureExisted);
    EXPECT_EQ(recorder.Requests()[0].request.url, "https://store.example/clavora");
}

}  // namespace
