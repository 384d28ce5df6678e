// PNG output of rendered images: exact round trip through a decoder, atomic replacement and
// errors for images and paths that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/PngWriter.h"
#include "support/TempDir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace engine;

namespace {

// Gives the four channels different patterns, so swapped channels, rows or columns change the
// bytes. Pixel (1, 2) holds 7, 26, 9, 254. The casts wrap modulo 256: at x = 37 red is 259, stored
// as 3. Alpha varies too, which shows whether it is kept.
RasterImage Gradient(int w, int h) {
    RasterImage img;
    img.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.rgba.data() + img.Offset(x, y);
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 13);
            p[2] = uint8_t((x ^ y) * 3);
            p[3] = uint8_t(255 - x);
        }
    return img;
}

// Binary mode keeps the bytes untranslated. The empty braces are the end-of-stream iterator, and a
// file that cannot be opened yields an empty vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngWriterTest, WrittenFileDecodesToTheSamePixels) {
    testing_support::TempDir dir;
    for (auto [w, h] : {std::pair{1, 1}, {37, 5}, {200, 120}}) {
        const RasterImage img = Gradient(w, h);
        const auto path = dir / ("img" + std::to_string(w) + ".png");
        PngWriteResult r = PngWriter::Write(path, img);
        ASSERT_TRUE(r.Ok()) << r.error;

        const std::vector<uint8_t> bytes = ReadAll(path);
        // Guards the slice below, which reads bytes 1 to 3.
        ASSERT_GT(bytes.size(), 24u);
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
        EXPECT_EQ(bytes, PngWriter::Encode(img)) << "file holds the encoded bytes";

        int dw = 0, dh = 0, channels = 0;
        // The final 4 asks for four channels per pixel in the output, while `channels` reports
        // what the file itself stores. Checking it separately shows that alpha was written and not
        // filled in by the decoder.
        stbi_uc* decoded =
            stbi_load_from_memory(bytes.data(), int(bytes.size()), &dw, &dh, &channels, 4);
        ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(channels, 4);
        EXPECT_TRUE(std::equal(img.rgba.begin(), img.rgba.end(), decoded)) << w << "x" << h;
        stbi_image_free(decoded);
    }
}

TEST(PngWriterTest, ReplacesAnExistingFileAndLeavesNoTemporaries) {
    testing_support::TempDir dir;
    const auto path = dir / "frame.png";
    ASSERT_TRUE(PngWriter::Write(path, Gradient(10, 10)).Ok());
    // The second image has other dimensions, 320 raw bytes after 400, so anything left of the
    // first file would break the byte comparison.
    ASSERT_TRUE(PngWriter::Write(path, Gradient(20, 4)).Ok());
    EXPECT_EQ(ReadAll(path), PngWriter::Encode(Gradient(20, 4)));
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PngWriterTest, ReportsWhatCannotBeWritten) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "taken");
    RasterImage mismatched = Gradient(4, 4);
    // Leaves 63 bytes where 4 x 4 pixels need 64, with width and height unchanged.
    mismatched.rgba.pop_back();
    struct Case {
        const char* name;
        std::filesystem::path path;
        RasterImage image;
        const char* error;
    } cases[] = {
        {"missing folder", dir / "no" / "such" / "frame.png", Gradient(4, 4), "cannot create"},
        {"path is a folder", dir / "taken", Gradient(4, 4), "is a directory, not a regular file"},
        {"empty image", dir / "empty.png", RasterImage{}, "cannot encode"},
        {"buffer shorter than the size", dir / "short.png", mismatched, "cannot encode"},
    };
    for (const Case& c : cases) {
        PngWriteResult r = PngWriter::Write(c.path, c.image);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    // The count also fails if the writer creates the folder "no" for the first case.
    EXPECT_EQ(entries, 1) << "only the folder that was there; no temporaries, no partial files";
}

}  // namespace
