/*
 * Loads a TrueType font through stb_truetype and blends lines of text onto a canvas from cached
 * glyph bitmaps. Load builds a new Impl and installs it only after every check has passed; until
 * then measuring and drawing do nothing. Measure and DrawCentered round the height to whole
 * pixels, split at newlines and walk each line with Layout, so measured and drawn widths agree.
 * Layout fills the glyph cache as it goes, so even measuring changes shared state.
 */
#include "engine/render/raster/LabelFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <unordered_map>
#include <vector>

// The one definition of stb_truetype in the engine, kept private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

constexpr uintmax_t kMaxFontBytes = uintmax_t{64} << 20;
constexpr size_t kMaxCachedGlyphs = 4096;
// Must stay below 2048, because the glyph cache key reserves 11 bits for the pixel height; larger
// heights would collide with other characters.
constexpr int kMaxPixelHeight = 1024;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields U+FFFD.
char32_t NextCodepoint(std::string_view text, size_t& i) {
    // The unsigned cast keeps bytes from 0x80 up positive for the mask tests. The caller
    // guarantees that i is inside the text.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = 0;
    // min is the smallest code point that needs this many bytes. It exposes overlong forms: C0 80
    // decodes to 0, which is below 0x80, and yields U+FFFD.
    char32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    else
        return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it starts the next sequence: E2 41 gives U+FFFD
        // and then the letter A.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: C3 A9 becomes 3 shifted left by 6, plus 0x29,
        // which is 0xE9.
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

}  // namespace

struct LabelFont::Impl {
    struct Glyph {
        int index = 0;
        int x0 = 0, y0 = 0, w = 0, h = 0;  // bitmap box relative to the pen on the baseline
        float advance = 0;
        // One byte per pixel, w * h in all, row by row from the top; 255 is fully covered.
        std::vector<uint8_t> coverage;
    };

    // stb_truetype keeps a pointer into this buffer inside info, so it must not be resized or
    // freed while info is in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;

    // The returned reference lasts only until a later call clears the cache. Layout therefore
    // finishes with a glyph before fetching the next and carries over just its index.
    const Glyph& Get(char32_t cp, int px, float scale) {
        // A code point takes up to 21 bits above the 11 bits of height: the letter A (65) at 20
        // pixels gives 65 * 2048 + 20 = 133140.
        const uint64_t key = (static_cast<uint64_t>(cp) << 11) | static_cast<uint64_t>(px);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        if (glyphs.size() >= kMaxCachedGlyphs) glyphs.clear();  // sizes that keep changing
        Glyph g;
        // A character the font lacks gets index 0, the font's missing-glyph shape.
        g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g.index, &advance, &lsb);
        g.advance = static_cast<float>(advance) * scale;
        int x1 = 0, y1 = 0;
        // Rows count downwards from the baseline, so y0 is negative for the parts of a glyph above
        // it.
        stbtt_GetGlyphBitmapBox(&info, g.index, scale, scale, &g.x0, &g.y0, &x1, &y1);
        g.w = std::max(0, x1 - g.x0);
        g.h = std::max(0, y1 - g.y0);
        g.coverage.resize(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
        // A space has an empty box and is cached with only its advance.
        if (g.w > 0 && g.h > 0)
            stbtt_MakeGlyphBitmap(&info, g.coverage.data(), g.w, g.h, g.w, scale, scale, g.index);
        return glyphs.emplace(key, std::move(g)).first->second;
    }

    // Walks one line, calling draw(glyph, penX) per glyph; returns the line's width.
    template <class Fn>
    float Layout(std::string_view line, int px, float scale, Fn&& draw) {
        float pen = 0;
        int previous = -1;
        for (size_t i = 0; i < line.size();) {
            // NextCodepoint advances i, which is why the loop header has no step.
            const Glyph& g = Get(NextCodepoint(line, i), px, scale);
            // Kerning belongs to a pair, so it moves the pen before the second glyph is drawn, and
            // the first glyph of a line gets none.
            if (previous >= 0)
                pen +=
                    static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, g.index)) * scale;
            draw(g, pen);
            pen += g.advance;
            previous = g.index;
        }
        return pen;
    }
};

// Defaulted here, after Impl is complete, so that the code destroying impl_ sees the full type.
LabelFont::LabelFont() = default;
LabelFont::~LabelFont() = default;

bool LabelFont::Loaded() const { return impl_ != nullptr; }

// On failure impl_ is left alone, so a font loaded earlier stays usable.
bool LabelFont::Load(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = why + ": " + path.string();
        return false;
    };
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read font");
    // The size is bounded before the buffer is allocated.
    if (size < 12 || size > kMaxFontBytes) return fail("not a font file");
    auto impl = std::make_unique<Impl>();
    impl->data.resize(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(impl->data.data()), static_cast<std::streamsize>(size)))
        return fail("cannot read font");
    // Index 0 selects the first font when the file is a collection; a negative offset means the
    // data was not recognised.
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset))
        return fail("not a TrueType font");
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Descent is normally negative, so this difference is the full height of a line. The pixel
    // scale divides by it, so it must be positive.
    if (impl->ascent - impl->descent <= 0) return fail("font has no vertical metrics");
    impl_ = std::move(impl);
    return true;
}

std::filesystem::path LabelFont::FindDefault() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  // Debian, Ubuntu
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",           // Fedora, Alpine
        "/usr/share/fonts/TTF/DejaVuSans.ttf",              // Arch
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/dejavu/DejaVuSans.ttf",  // FreeBSD
    };
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing; the
    // first match wins.
    for (const char* candidate : kCandidates)
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return {};
}

TextExtent LabelFont::Measure(std::string_view utf8, float pixelHeight) {
    if (!impl_ || !(pixelHeight >= 1)) return {};
    const int px = std::min(kMaxPixelHeight, static_cast<int>(std::lround(pixelHeight)));
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    TextExtent extent;
    int lines = 0;
    // The <= lets an empty string count as one line and a trailing newline add an empty one.
    // Setting start to end + 1 after the last line ends the loop.
    for (size_t start = 0; start <= utf8.size(); ++lines) {
        size_t end = std::min(utf8.find('\n', start), utf8.size());
        extent.width =
            std::max(extent.width, impl_->Layout(utf8.substr(start, end - start), px, scale,
                                                 [](const Impl::Glyph&, float) {}));
        start = end + 1;
    }
    // The gap goes only between lines: three lines at 20 pixels with a gap of 2 are 64 high.
    const float gap = static_cast<float>(impl_->lineGap) * scale;
    extent.height =
        static_cast<float>(px) * static_cast<float>(lines) + gap * static_cast<float>(lines - 1);
    return extent;
}

void LabelFont::DrawCentered(RasterCanvas& canvas, std::string_view utf8, float cx, float cy,
                             float pixelHeight, Rgba8 color, float maxInvDist) {
    // A non-finite centre could not be rounded to a pixel position.
    if (!impl_ || !(pixelHeight >= 1) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    const int px = std::min(kMaxPixelHeight, static_cast<int>(std::lround(pixelHeight)));
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    // Equals the pixel height plus the scaled gap, matching the height Measure reports.
    const float lineHeight =
        static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * scale;
    const TextExtent extent = Measure(utf8, pixelHeight);
    // Half the block's height above cy is its top, and the ascent leads down to the first
    // baseline: cy 100, height 20 and ascent 15 give 105.
    float baseline = cy - extent.height * 0.5f + static_cast<float>(impl_->ascent) * scale;
    for (size_t start = 0; start <= utf8.size(); baseline += lineHeight) {
        const size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string_view line = utf8.substr(start, end - start);
        start = end + 1;
        // Each line is measured by itself so that shorter lines are centred too, not aligned to
        // the widest one.
        const float width = impl_->Layout(line, px, scale, [](const Impl::Glyph&, float) {});
        const float left = cx - width * 0.5f;
        // The baseline is rounded once per line so all its glyphs share a row. Horizontally the
        // exact pen is rounded per glyph, so rounding errors do not add up.
        const int baseRow = static_cast<int>(std::lround(baseline));
        impl_->Layout(line, px, scale, [&](const Impl::Glyph& g, float pen) {
            const int ox = static_cast<int>(std::lround(left + pen)) + g.x0;
            const int oy = baseRow + g.y0;
            // Skips glyphs wholly outside the canvas, for example one 5 pixels wide starting at
            // column -5.
            if (ox >= canvas.width() || oy >= canvas.height() || ox + g.w <= 0 || oy + g.h <= 0)
                return;
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) {
                    const uint8_t c = g.coverage[static_cast<size_t>(y * g.w + x)];
                    if (c) canvas.BlendPixel(ox + x, oy + y, color, c / 255.0f, maxInvDist);
                }
        });
    }
}

}  // namespace engine
