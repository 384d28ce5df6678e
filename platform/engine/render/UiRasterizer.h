#pragma once
// Draws the screen-space UI over a rendered frame: every active canvas in UiDrawOrder (the
// order the pointer pass hits in, so what shows on top is what takes a press), the UiLayout
// screen scaled to the image. Images are filled rects in their colour (a sprite's texture
// region when it has a usable one), cut from the left by a fill amount below 1; texts are
// centred in their rect. Widgets have simple looks: a panel for buttons, dropdowns and input
// fields without an Image, a check box for toggles, track, fill and handle for sliders, the
// caption of a dropdown (and its open option list), the shown text of an input field; a widget
// that is not interactable is drawn dimmed. Not thread-safe.
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/render/UiPainter.h"
#include "engine/render/raster/LabelFont.h"
#include "engine/render/raster/RasterCanvas.h"
#include "engine/ui/UiDrawOrder.h"

namespace engine {

class Runtime;

class UiRasterizer {
  public:
    struct Stats {
        int nodes = 0;  // UI objects and option lists drawn
        int texts = 0;  // strings drawn
    };

    // Empty path: DejaVu Sans from the usual font folders.
    explicit UiRasterizer(std::filesystem::path fontPath = {});

    // Draws over what the canvas holds (it must have been begun on its target).
    void Draw(const Runtime& runtime, RasterCanvas& canvas);
    [[nodiscard]] const Stats& LastStats() const { return stats_; }

  private:
    void DrawNode(UiPainter& painter, const UiNode& node);
    void DrawOptionList(UiPainter& painter, const UiNode& node);
    // Text centred on (cx, cy), or starting at `left` when `left` is set; pixel height in the
    // canvas's pixels.
    void DrawText(UiPainter& painter, std::string_view text, float cx, float cy, float pixelHeight,
                  Rgba8 color, const float* left = nullptr);
    [[nodiscard]] bool EnsureFont();

    std::filesystem::path fontPath_;
    LabelFont font_;
    bool fontTried_ = false;
    Stats stats_;
    std::vector<UiNode> nodes_;
};

}  // namespace engine
