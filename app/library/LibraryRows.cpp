/*
 * Builds the scene objects of a library page: captions, row containers with their scroll buttons,
 * and the controller that fills the rows. AddRow returns a loader that ties a category to its
 * container; the caller collects these loaders and hands them to AddController. The items
 * themselves come later, when the controller's Start runs.
 */
#include "app/library/LibraryRows.h"

#include "app/library/SongItemTemplate.h"
#include "app/library/SongRowLayout.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

SongItemLoader LibraryRows::AddRow(engine::Transform* parent, const std::string& category,
                                   const std::string& caption, float bottom, float top) {
    auto& rt = engine::Runtime::Current();
    // Margins by anchors, not by size: a row's rect must not move when the build sets its pivot.
    float parentWidth = engine::UiLayout::ScreenWidth();
    if (auto* parentRect =
            parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr)
        parentWidth =
            parentRect
                ->LayoutRectOn(engine::UiLayout::ScreenWidth(), engine::UiLayout::ScreenHeight())
                .width;
    // Anchors are fractions of the parent: in a parent 1280 wide, 40 / 1280 = 0.03125 on each side
    // leaves a row of 1200. A parent without width gets no margin, which avoids a division by
    // zero.
    const float side = parentWidth > 0 ? kMargin / parentWidth : 0;

    engine::SceneObject& label = rt.CreateObject("Caption: " + category, parent);
    auto& labelRect = label.AddComponent<engine::RectTransform>();
    labelRect.anchorMin = {side, top};
    labelRect.anchorMax = {1 - side, top};
    labelRect.pivot = {0.5f, 0};
    labelRect.sizeDelta = {0, 32};
    // Both anchors lie on the row's top edge and the pivot on the caption's bottom, so the caption
    // sits 6 pixels above the row.
    labelRect.anchoredPosition = {0, 6};
    auto& text = label.AddComponent<engine::Text>();
    text.text = caption;
    text.fontSize = 18;
    text.raycastTarget = false;

    engine::SceneObject& row = rt.CreateObject("Row: " + category, parent);
    auto& rect = row.AddComponent<engine::RectTransform>();
    rect.anchorMin = {side, bottom};
    rect.anchorMax = {1 - side, top};
    rect.sizeDelta = {0, 0};
    auto& layout = row.AddComponent<SongRowLayout>();
    layout.spacing = kSpacing;
    // The scroll buttons of a row with more songs than fit, in the margins beside it.
    for (const bool on : {false, true}) {
        engine::SceneObject& o = rt.CreateObject(on ? "ScrollOn" : "ScrollBack", &row.transform());
        auto& r = o.AddComponent<engine::RectTransform>();
        // Each button is anchored to one end of the row with its pivot on the facing side, so it
        // extends outwards. Of the 40 pixel margin, 2 separate it from the row, 34 are its width
        // and 4 remain at the page's edge.
        r.anchorMin = r.anchorMax = {on ? 1.0f : 0.0f, 0.5f};
        r.pivot = {on ? 0.0f : 1.0f, 0.5f};
        r.anchoredPosition = {on ? 2.0f : -2.0f, 0};
        r.sizeDelta = {kMargin - 6, 64};
        o.AddComponent<engine::Image>().color = engine::Color::FromBytes(52, 60, 92);
        auto& label = rt.CreateObject("Text", &o.transform());
        auto& lr = label.AddComponent<engine::RectTransform>();
        lr.Stretch();
        auto& t = label.AddComponent<engine::Text>();
        t.text = on ? ">" : "<";
        t.fontSize = 22;
        t.raycastTarget = false;
        auto& button = o.AddComponent<engine::Button>();
        (on ? layout.scrollOn : layout.scrollBack) = &button;
        // Hidden at first; the layout holds both buttons.
        o.SetActive(false);
    }

    SongItemLoader loader;
    loader.loadThisCategory = true;
    loader.songCategory = category;
    loader.itemContainer = &row;
    return loader;
}

SongItemController& LibraryRows::AddController(std::vector<SongItemLoader> rows) {
    auto& controller = engine::Runtime::Current()
                           .CreateObject("SongItemController")
                           .AddComponent<SongItemController>();
    // Template and rows are set after the component exists, so Awake must not depend on them;
    // Start is the first to read the rows.
    controller.itemTemplate = SongItemTemplate::Template();
    controller.listSongLoader = std::move(rows);
    return controller;
}
