/*
 * Checks how the covers folder is served: images come back byte for byte, typed by their extension
 * and without a key, while other names get a JSON error that shows nothing of the files. Tests put
 * files in place with WriteCover or WriteFile and fetch them through the rig's client.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudRig.h"

namespace cloud_testing {
namespace {

class CoverServiceTest : public CloudRig {};

// Bytes with a NUL, high bytes and line ends, so any text handling on the way would show.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\xff\xfe", 11) + std::string(70000, '\x7f');

TEST_F(CoverServiceTest, ServesCoverImagesWithTheirType) {
    struct CoverCase {
        std::string file;
        std::string type;
    };
    const std::vector<CoverCase> cases = {
        {"song-1.png", "image/png"},
        {"song_2.jpg", "image/jpeg"},
        {"Song.3.JPEG", "image/jpeg"},
    };
    for (const CoverCase& c : cases) {
        // The file name at the end makes each body different, so an answer with the wrong cover
        // would be noticed.
        WriteCover(c.file, kPicture + c.file);
    }
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.file);
        // No key: the covers folder is public storage.
        const httplib::Result result = Client()->Get(server->CoversUrl().substr(server->BaseUrl().size()) + c.file);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), c.type);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of over 70,000
        // bytes.
        EXPECT_TRUE(result->body == kPicture + c.file);
    }
}

TEST_F(CoverServiceTest, RefusesNamesAndFilesOutsideTheCovers) {
    WriteCover("ok.png", kPicture);
    // Every file from here on that must not be served contains the word "secret", and the loop
    // below searches each answer for it.
    WriteCover("notes.json", R"({"secret": 1})");
    WriteCover("anim.gif", "GIF89a secret");
    WriteCover(".hidden.png", "secret");
    WriteFile(ContentDir() / "secret.png", "secret");
    WriteFile(ContentDir() / "covers" / "sub" / "inner.png", "secret");
    struct PathCase {
        std::string path;
        int status;
    };
    // %2F and %2E encode "/" and ".", %5C a backslash and %00 a NUL. A further slash in the path
    // leads to 404, encoded or not, as does an existing file of another type. A single name of a
    // refused form gets 400, even .hidden.png, which exists.
    const std::vector<PathCase> cases = {
        {"/covers/missing.png", 404},
        {"/covers/notes.json", 404},
        {"/covers/anim.gif", 404},
        {"/covers/.hidden.png", 400},
        {"/covers/../secret.png", 404},
        {"/covers/..%2Fsecret.png", 404},
        {"/covers/%2E%2E%2Fsecret.png", 404},
        {"/covers/sub/inner.png", 404},
        {"/covers/sub%2Finner.png", 404},
        {"/covers/..", 400},
        {"/covers/..%5Csecret.png", 400},
        {"/covers/ok.png%00.txt", 400},
        {"/covers/", 400},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result result = Client()->Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << result->body;
        EXPECT_TRUE(BodyJson(result)["error"].is_string()) << result->body;
    }
}

// SetUp creates only the content directory; the covers folder appears with the first WriteCover,
// which this test never calls.
TEST_F(CoverServiceTest, MissingCoversFolderAnswersNotFound) {
    const httplib::Result result = Client()->Get("/covers/song.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

}  // namespace
}  // namespace cloud_testing
