// Decoding cover images: pixels and orientation of PNG files, and bytes from outside that are
// not a sound PNG of a sane size (other formats, corrupt or truncated files, huge sizes and
// data that inflates without end).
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
    return t.rgba.data() +
           (static_cast<size_t>(row) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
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

TEST(PngReaderTest, BytesThatAreNoImageGiveAnError) {
    const std::vector<std::string> cases = {
        "",
        "not an image at all",
        std::string("\x89PNG\r\n\x1a\n", 8),  // signature only
        R"({"error": "unknown cover", "status": 404})",
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13),  // a format not taken
    };
    std::vector<std::string> all = cases;
    const std::vector<uint8_t> jpeg = Jpeg(8, 8);  // JPEG is not taken either
    all.emplace_back(jpeg.begin(), jpeg.end());
    for (const std::string& bytes : all) {
        const engine::PngReadResult r = engine::PngReader::Decode(bytes);
        EXPECT_FALSE(r.Ok()) << bytes;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(PngReaderTest, AHeaderClaimingAHugeImageIsRefusedBeforeDecoding) {
    struct Case {
        uint32_t width, height;
    } cases[] = {{100000, 4},  {4, 100000}, {4097, 1},
                 {4096, 4096}, {0, 5},      {0xFFFFFFFFu, 0xFFFFFFFFu}};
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

// Chunks: a 4-byte big-endian length, the type, the data and a check value (not read here).
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
                 uint32_t length) {
    for (int i = 0; i < 4; ++i) png.push_back(static_cast<uint8_t>(length >> (24 - 8 * i)));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.insert(png.end(), 4, 0);
}

// A 64 x 64 RGBA interlaced PNG (where data beyond the pixels is ignored) whose image data
// inflates to `megabytes` of zeros: a zlib stream of fixed codes repeating "258 bytes at
// distance 1".
std::vector<uint8_t> InflatingPng(int megabytes) {
    std::vector<uint8_t> z{0x78, 0x01};
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t value, int n) {  // least significant bit first
        for (int i = 0; i < n; ++i) {
            bits |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                z.push_back(static_cast<uint8_t>(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    auto code = [&](uint32_t value, int n) {  // Huffman codes go most significant bit first
        for (int i = n - 1; i >= 0; --i) put((value >> i) & 1u, 1);
    };
    put(1, 1);      // last block
    put(1, 2);      // fixed codes
    code(0x30, 8);  // one literal 0
    const long repeats = (static_cast<long>(megabytes) << 20) / 258;
    for (long i = 0; i < repeats; ++i) {
        code(0xC5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    code(0, 7);  // end of block
    put(0, 7);
    z.insert(z.end(), 4, 0);  // the checksum's place (not checked by the decoder)
    std::vector<uint8_t> png = Png(64, 64);
    png.resize(33);  // signature and IHDR
    png[28] = 1;     // interlaced (the check value is not read)
    AppendChunk(png, "IDAT", z, static_cast<uint32_t>(z.size()));
    AppendChunk(png, "IEND", {}, 0);
    return png;
}

TEST(PngReaderTest, BrokenChunksAndEndlessDataAreRefused) {
    std::vector<uint8_t> head = Png(4, 4);
    head.resize(33);
    std::vector<uint8_t> longChunk = head;
    AppendChunk(longChunk, "IDAT", {1, 2, 3}, 0x7FFFFFF0);  // claims 2 GiB, holds 3 bytes
    std::vector<uint8_t> emptyFirst = head;
    AppendChunk(emptyFirst, "IDAT", {}, 0);
    const std::vector<uint8_t> full = Png(4, 4);
    emptyFirst.insert(emptyFirst.end(), full.begin() + 33, full.end());  // then the real data
    for (const std::vector<uint8_t>* bytes : {&longChunk, &emptyFirst}) {
        const engine::PngReadResult r = engine::PngReader::Decode(*bytes);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find("chunk"), std::string::npos) << r.error;
    }
    // The stream of a sane length is a picture; inflating to 96 MiB for a picture of 16 KiB is
    // stopped at the decoder's memory cap.
    const engine::PngReadResult sane = engine::PngReader::Decode(InflatingPng(1));
    EXPECT_TRUE(sane.Ok()) << sane.error;
    const engine::PngReadResult endless = engine::PngReader::Decode(InflatingPng(96));
    EXPECT_FALSE(endless.Ok());
}

TEST(PngReaderTest, TruncatedAndCorruptedFilesNeverCrash) {
    for (const std::vector<uint8_t>& good : {Png(24, 12), Jpeg(24, 12)}) {
        for (size_t n = 0; n < good.size(); ++n) {
            const engine::PngReadResult r =
                engine::PngReader::Decode(std::span<const uint8_t>(good.data(), n));
            if (r.Ok()) {
                EXPECT_EQ(r.texture->rgba.size(),
                          static_cast<size_t>(r.texture->width) * r.texture->height * 4);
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
                EXPECT_EQ(r.texture->rgba.size(),
                          static_cast<size_t>(r.texture->width) * r.texture->height * 4);
            }
        }
    }
}

}  // namespace
