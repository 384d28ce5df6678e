// Decoding cover images: pixels and orientation of PNG and JPEG files, and bytes from outside
// that are not a sound image of a sane size.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/PngReader.h"
#include "engine/render/PngWriter.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// A picture whose every pixel says where it is: red = column, green = row from the top.
engine::RasterImage Gradient(int w, int h) {
    engine::RasterImage image;
    image.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.rgba.data() + image.Offset(x, y);
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 200;
            p[3] = static_cast<uint8_t>(x == 0 ? 128 : 255);
        }
    return image;
}

std::vector<uint8_t> Png(int w, int h) { return engine::PngWriter::Encode(Gradient(w, h)); }

std::vector<uint8_t> Jpeg(int w, int h) {
    const engine::RasterImage image = Gradient(w, h);
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, image.rgba.data(), 95);
    return out;
}

const uint8_t* TexelAt(const engine::Texture2D& t, int x, int row) {
    return t.rgba.data() + (static_cast<size_t>(row) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
}

TEST(PngReaderTest, PngDecodesEveryPixelWithTheBottomRowFirst) {
    const engine::PngReadResult r = engine::PngReader::Decode(Png(9, 5));
    ASSERT_TRUE(r.Ok()) << r.error;
    const engine::Texture2D& t = *r.texture;
    ASSERT_EQ(t.width, 9);
    ASSERT_EQ(t.height, 5);
    ASSERT_EQ(t.rgba.size(), 9u * 5 * 4);
    for (int row = 0; row < 5; ++row)
        for (int x = 0; x < 9; ++x) {
            const uint8_t* p = TexelAt(t, x, row);
            EXPECT_EQ(p[0], x * 16) << x << "," << row;
            EXPECT_EQ(p[1], (4 - row) * 16) << "texture row 0 is the picture's bottom row";
            EXPECT_EQ(p[2], 200);
            EXPECT_EQ(p[3], x == 0 ? 128 : 255) << "alpha kept";
        }
}

TEST(PngReaderTest, JpegDecodesToOpaqueRgbaOfItsSize) {
    const engine::PngReadResult r = engine::PngReader::Decode(Jpeg(32, 16));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.texture->width, 32);
    EXPECT_EQ(r.texture->height, 16);
    // Lossy: the blue channel stays near 200, the top row (last texture row) near green 0.
    EXPECT_NEAR(TexelAt(*r.texture, 16, 15)[2], 200, 12);
    EXPECT_NEAR(TexelAt(*r.texture, 16, 15)[1], 0, 12);
    EXPECT_EQ(TexelAt(*r.texture, 16, 8)[3], 255);
}

TEST(PngReaderTest, BytesThatAreNoImageGiveAnError) {
    const std::vector<std::string> cases = {
        "",
        "not an image at all",
        std::string("\x89PNG\r\n\x1a\n", 8),  // signature only
        R"({"error": "unknown cover", "status": 404})",
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13),  // a format not taken
    };
    for (const std::string& bytes : cases) {
        const engine::PngReadResult r = engine::PngReader::Decode(bytes);
        EXPECT_FALSE(r.Ok()) << bytes;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(PngReaderTest, AHeaderClaimingAHugeImageIsRefusedBeforeDecoding) {
    struct Case {
        uint32_t width, height;
    } cases[] = {{100000, 4}, {4, 100000}, {8192, 8192}, {0, 5}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        std::vector<uint8_t> png = Png(4, 4);
        // IHDR: width and height big-endian right after the chunk type (the CRC is not checked).
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<uint8_t>(c.width >> (24 - 8 * i));
            png[20 + i] = static_cast<uint8_t>(c.height >> (24 - 8 * i));
        }
        const engine::PngReadResult r = engine::PngReader::Decode(png);
        EXPECT_FALSE(r.Ok()) << c.width << " x " << c.height;
    }
}

TEST(PngReaderTest, TruncatedAndCorruptedFilesNeverCrash) {
    for (const std::vector<uint8_t>& good : {Png(24, 12), Jpeg(24, 12)}) {
        for (size_t n = 0; n < good.size(); ++n) {
            const engine::PngReadResult r =
                engine::PngReader::Decode(std::span<const uint8_t>(good.data(), n));
            if (r.Ok()) {
                EXPECT_EQ(r.texture->rgba.size(), static_cast<size_t>(r.texture->width) * r.texture->height * 4);
            }
        }
        std::mt19937 random(7);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bad = good;
            for (int flips = 0; flips < 1 + round % 8; ++flips)
                bad[random() % bad.size()] = static_cast<uint8_t>(random());
            const engine::PngReadResult r = engine::PngReader::Decode(bad);
            if (r.Ok()) {
                EXPECT_LE(r.texture->width, engine::PngReader::kMaxSide);
                EXPECT_EQ(r.texture->rgba.size(), static_cast<size_t>(r.texture->width) * r.texture->height * 4);
            }
        }
    }
}

}  // namespace
