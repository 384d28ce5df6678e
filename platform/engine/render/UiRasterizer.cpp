/*
 * Paints the collected UI nodes one after another, so later nodes cover earlier ones. An ordinary
 * node gets its background first, then the parts of its widget, then its own Text, while a node
 * carrying an option list is painted as rows. Widget parts are sized mostly from the node's pixel
 * rect, so they grow with the canvas. All strings pass through DrawText, which loads the font on
 * first need; without a font the shapes are still drawn.
 */
#include "engine/render/UiRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"

namespace engine {
namespace {

// Fixed colours for the built-in widget looks; Image and Text components bring their own.
constexpr Rgba8 kPanel{224, 224, 224, 255};
constexpr Rgba8 kField{250, 250, 250, 255};
constexpr Rgba8 kBorder{150, 150, 150, 255};
constexpr Rgba8 kInk{30, 30, 30, 255};
constexpr Rgba8 kFaint{140, 140, 140, 255};
constexpr Rgba8 kAccent{66, 133, 244, 255};
constexpr Rgba8 kTrack{170, 170, 170, 255};
constexpr Rgba8 kChosen{205, 222, 250, 255};

// Values from 1 up saturate at 255, and 0.5 rounds to 128.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v >= 1 ? 255 : static_cast<uint8_t>(std::lround(v * 255.0f));
}

Rgba8 ToBytes(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// A widget that cannot be used shows faded.
Rgba8 Dimmed(Rgba8 c) {
    // The product is computed as int, so it cannot wrap in a byte: 250 becomes 200.
    auto fade = [](uint8_t v) { return static_cast<uint8_t>(v * 4 / 5); };
    return {fade(c.r), fade(c.g), fade(c.b), static_cast<uint8_t>(c.a / 2)};
}

// NaN fails the comparison and becomes 0, so it cannot reach a rect edge.
float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

UiRasterizer::UiRasterizer(std::filesystem::path fontPath) : fontPath_(std::move(fontPath)) {}

void UiRasterizer::Draw(const Runtime& runtime, RasterCanvas& canvas) {
    // Cleared before the size check, so a frame on an empty canvas reports zero instead of the
    // previous counts.
    stats_ = {};
    if (canvas.width() <= 0 || canvas.height() <= 0) return;
    // Collect and the painter must get the same screen size: node rects are laid out in those
    // units, and the painter scales them to the canvas.
    UiDrawOrder::Collect(runtime, UiLayout::ScreenWidth(), UiLayout::ScreenHeight(), nodes_);
    UiPainter painter(canvas, UiLayout::ScreenWidth(), UiLayout::ScreenHeight());
    for (const UiNode& node : nodes_) {
        if (node.optionList)
            DrawOptionList(painter, node);
        else
            DrawNode(painter, node);
        ++stats_.nodes;
    }
}

void UiRasterizer::DrawNode(UiPainter& painter, const UiNode& node) {
    SceneObject& object = *node.object;
    const PixelRect r = painter.ToPixels(node.rect);
    const float h = r.height();
    const auto* widget = object.GetComponent<Selectable>();
    // A disabled widget is treated as absent: no panel, parts or dimming, though the object's
    // Image and Text can still show.
    const bool live = widget && widget->isActiveAndEnabled();
    const bool dim = live && !widget->interactable;
    auto shade = [dim](Rgba8 c) { return dim ? Dimmed(c) : c; };
    // For a widget of another kind, such as a button, all four pointers stay null and only the
    // generic panel applies.
    const auto* toggle = live ? dynamic_cast<const Toggle*>(widget) : nullptr;
    const auto* slider = live ? dynamic_cast<const Slider*>(widget) : nullptr;
    const auto* dropdown = live ? dynamic_cast<const Dropdown*>(widget) : nullptr;
    const auto* field = live ? dynamic_cast<const InputField*>(widget) : nullptr;

    // Background: the Image, or the widget's own panel.
    if (const auto* image = object.GetComponent<Image>()) {
        // An Image that is present but disabled draws nothing and still keeps the default panel
        // away, as the else branch tests only for a missing Image.
        if (image->isActiveAndEnabled()) {
            const Rgba8 color = shade(ToBytes(image->color));
            // A fill amount of 0.25 on a 200 pixel wide rect keeps the left 50 pixels. The sprite
            // is still mapped over the full rect; without a usable sprite the same part is filled
            // with the flat colour.
            const PixelRect filled{r.x0, r.y0, r.x0 + r.width() * Clamp01(image->fillAmount), r.y1};
            if (!image->sprite || !painter.FillSprite(r, filled, *image->sprite, color))
                painter.FillRect(filled, color);
        }
    } else if (live && !toggle && !slider) {
        painter.FillRect(r, shade(field ? kField : kPanel));
        painter.StrokeRect(r, std::max(1.0f, painter.scaleY()), shade(kBorder));
    }

    if (toggle) {
        // A check box at the left end, with a tick when on.
        const float side = std::min(h, r.width()) * 0.8f;
        // Centres the box in a square at the left end: a rect 40 high and at least as wide gets a
        // 32 pixel box with a margin of 4.
        const float x0 = r.x0 + (std::min(h, r.width()) - side) * 0.5f, y0 = r.cy() - side * 0.5f;
        const PixelRect box{x0, y0, x0 + side, y0 + side};
        painter.FillRect(box, shade(kField));
        painter.StrokeRect(box, std::max(1.0f, side * 0.08f), shade(kInk));
        if (toggle->isOn()) {
            const float w = std::max(1.5f, side * 0.14f);
            // Tick corners are fractions of the box with y down, so the short stroke descends to
            // the second point and the long one rises from it. The shared point with round line
            // ends closes the joint.
            auto at = [&](float fx, float fy) { return std::pair{x0 + side * fx, y0 + side * fy}; };
            const auto [ax, ay] = at(0.22f, 0.52f);
            const auto [bx, by] = at(0.43f, 0.74f);
            const auto [cx, cy] = at(0.80f, 0.28f);
            painter.Line(ax, ay, bx, by, w, shade(kAccent));
            painter.Line(bx, by, cx, cy, w, shade(kAccent));
        }
    } else if (slider) {
        // Track over the whole width (where a press maps to the value), fill up to the value,
        // a round handle at it.
        const float track = std::max(2.0f, h * 0.25f);
        // The handle is centred on this x, so at either end of the range part of it reaches past
        // the rect.
        const float at = r.x0 + r.width() * Clamp01(slider->normalizedValue());
        painter.FillRect({r.x0, r.cy() - track * 0.5f, r.x1, r.cy() + track * 0.5f}, shade(kTrack));
        painter.FillRect({r.x0, r.cy() - track * 0.5f, at, r.cy() + track * 0.5f}, shade(kAccent));
        const float radius = std::max(2.0f, h * 0.4f);
        // The larger disc shows around the smaller one as a ring: at height 50 the radii are 20
        // and 17.
        painter.FillDisc(at, r.cy(), radius, shade(kBorder));
        painter.FillDisc(at, r.cy(), std::max(1.0f, radius - std::max(1.0f, h * 0.06f)),
                         shade(kField));
    } else if (dropdown) {
        // The caption, and a chevron at the right end.
        const float arrow = std::min(h, r.width() * 0.3f);
        // The caption is centred in the space left of the chevron: for a rect from 0 to 200 with
        // height 40 the centre is at 80.
        DrawText(painter, dropdown->CaptionText(), (r.x0 + r.x1 - arrow) * 0.5f, r.cy(), h * 0.5f,
                 shade(kInk));
        const float ax = r.x1 - arrow * 0.5f, ay = r.cy(), s = arrow * 0.15f;
        const float w = std::max(1.0f, h * 0.07f);
        painter.Line(ax - s, ay - s * 0.5f, ax, ay + s * 0.5f, w, shade(kInk));
        painter.Line(ax, ay + s * 0.5f, ax + s, ay - s * 0.5f, w, shade(kInk));
    } else if (field) {
        // The shown text (masked, or the placeholder) from the left, a blue frame while focused.
        if (field->focused)
            painter.StrokeRect(r, std::max(2.0f, 2 * painter.scaleY()), shade(kAccent));
        const float left = r.x0 + h * 0.25f;
        // The 0 for cx is a placeholder that DrawText replaces because left is given. The colour
        // depends on the real text rather than the displayed string, so a placeholder appears
        // faint.
        DrawText(painter, field->DisplayText(), 0, r.cy(), h * 0.5f,
                 shade(field->text().empty() ? kFaint : kInk), &left);
    }

    if (const auto* text = object.GetComponent<Text>();
        text && text->isActiveAndEnabled() && !text->text.empty() && text->fontSize > 0) {
        // Font sizes are relative to a 720 pixel high picture: size 36 becomes 54 pixels on a 1080
        // pixel high canvas.
        float pixelHeight = text->fontSize * static_cast<float>(painter.canvas().height()) / 720.0f;
        if (text->shrinkToFit && EnsureFont() && r.width() > 0) {
            // Shrinks in proportion to the width: text measuring 300 at height 30 in a 200 wide
            // rect is drawn at 20. The height of the rect is not considered.
            const float wide = font_.Measure(text->text, pixelHeight).width;
            if (wide > r.width()) pixelHeight *= r.width() / wide;
        }
        DrawText(painter, text->text, r.cx(), r.cy(), pixelHeight, ToBytes(text->color));
    }
}

void UiRasterizer::DrawOptionList(UiPainter& painter, const UiNode& node) {
    const Dropdown& dropdown = *node.optionList;
    const bool dim = !dropdown.interactable;
    auto shade = [dim](Rgba8 c) { return dim ? Dimmed(c) : c; };
    const PixelRect whole = painter.ToPixels(node.rect);
    painter.FillRect(whole, shade(kField));
    for (int row = 0; row < static_cast<int>(dropdown.options.size()); ++row) {
        const PixelRect r = painter.ToPixels(UiDrawOrder::OptionRect(node, row));
        // A value outside the list matches no row, so nothing is highlighted.
        if (row == dropdown.value()) painter.FillRect(r, shade(kChosen));
        DrawText(painter, dropdown.options[static_cast<size_t>(row)], r.cx(), r.cy(),
                 r.height() * 0.5f, shade(kInk));
    }
    // The frame comes last so that the row highlight does not cover it.
    painter.StrokeRect(whole, std::max(1.0f, painter.scaleY()), shade(kBorder));
}

void UiRasterizer::DrawText(UiPainter& painter, std::string_view text, float cx, float cy,
                            float pixelHeight, Rgba8 color, const float* left) {
    // EnsureFont is tested last, so the font is looked up only once there is something visible to
    // draw.
    if (text.empty() || !(pixelHeight >= 1) || color.a == 0 || !EnsureFont()) return;
    // DrawCentered knows only centres, so a left edge is converted: left 10 and width 60 give 40.
    if (left) cx = *left + font_.Measure(text, pixelHeight).width * 0.5f;
    font_.DrawCentered(painter.canvas(), text, cx, cy, pixelHeight, color, 0);
    ++stats_.texts;
}

bool UiRasterizer::EnsureFont() {
    // Only one attempt is made; a failure is remembered, so a missing font costs one search and
    // one warning instead of one per string.
    if (fontTried_) return font_.Loaded();
    fontTried_ = true;
    const std::filesystem::path path = fontPath_.empty() ? LabelFont::FindDefault() : fontPath_;
    // This default message survives only when there is no path at all; a failed Load overwrites
    // it.
    std::string error = "no UI font found (install fonts-dejavu-core)";
    if (!path.empty() && font_.Load(path, &error)) return true;
    Log::Warning(error + "; UI texts are not drawn");
    return false;
}

}  // namespace engine
