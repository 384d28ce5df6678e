/*
 * Builds the dashboard from one table, kPages, whose index ties together a menu entry, its page
 * and the number passed to ClickOnMenu. BuildDashboard places the page area and its three
 * reference points, lets BuildSideMenu fill listPages with the entries, then adds the page tweens
 * to those same slots. Song rows are gathered on the way and given to one controller at the end,
 * while the news and settings pages get their own builders. The marker and the pages slide by a
 * RectFollowsTransform paired with a TweenUI; the click handlers call methods of the shared
 * UI_pageDashboard.
 */
#include "app/scenes/DashboardScene.h"

#include <array>
#include <string>
#include <vector>

#include "app/library/LibraryRows.h"
#include "app/library/RectFollowsTransform.h"
#include "app/library/UI_pageDashboard.h"
#include "app/scenes/UiContent.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;

constexpr float kMenuWidth = 260;
constexpr float kPageHeight = 720;  // a page slides by its own height
// Measured down from the menu's top edge: entry i sits at -120 - 64 * i, so the eighth is at -568,
// still above the profile button, which stands 48 from the bottom of the 720-high menu.
constexpr float kMenuTop = -120, kMenuStep = 64;
// A page's row: 270 pixels high (five items fit across), its foot above the popup layer's
// timed popup, which takes pointers at the bottom centre of the screen.
constexpr float kRowHeight = 270, kRowBottom = 0.29f;

const Color kBackground = Color::FromBytes(18, 20, 32);
const Color kMenu = Color::FromBytes(26, 29, 46);
const Color kMarker = Color::FromBytes(64, 196, 255, 90);
const Color kClear = Color::FromBytes(0, 0, 0, 0);
const Color kFaint = Color::FromBytes(150, 158, 184);

struct PageContent {
    const char* title;
    const char* category;  // the row's category; null for the pages without songs
    const char* caption;
};

// Menu order = page index; the analytics names follow it.
constexpr std::array<PageContent, 8> kPages{{
    {"Welcome", "intro", "Start here: your first songs"},
    {"Classics", "classical", "Classical pieces"},
    {"Reclassics", "reclassical", "Classics reimagined"},
    {"Pop", "pop", "Pop songs"},
    {"Training", "training", "Warm-ups and exercises"},
    {"Children", "children", "Songs for children"},
    {"News", nullptr, nullptr},
    {"Settings", nullptr, nullptr},
}};

// A widget that tweens move: its transform carries its place (see RectFollowsTransform).
RectFollowsTransform& Follow(engine::SceneObject& object, Vector2 position) {
    auto& follow = object.AddComponent<RectFollowsTransform>();
    follow.MoveTo(position);
    return follow;
}

// Sets just the way in: position, an eased curve from 0 to 1 and the duration. The object needs
// its RectFollowsTransform as well, or the moved transform would not carry the widget along.
TweenUI& Slide(engine::SceneObject& object, float seconds) {
    auto& tween = object.AddComponent<TweenUI>();
    tween.tweenPosition = true;
    tween.curveIn = AnimationCurve::EaseInOut(0, 0, 1, 1);
    tween.durationIn = seconds;
    return tween;
}

engine::Text& Faint(engine::Text& text) {
    text.color = kFaint;
    return text;
}

// An e-mail field with its placeholder text, which hides while the field holds text.
engine::InputField& EmailField(const std::string& name, engine::Transform* parent, Vector2 position,
                               engine::Ref<engine::SceneObject>& placeholder) {
    auto& rect = RectObject(name, parent, {0.5f, 0.5f}, position, {460, 52});
    auto& field = rect.gameObject().AddComponent<engine::InputField>();
    field.characterLimit = 254;
    engine::Text& hint = Faint(LabelObject("Placeholder", &rect.transform(), "Your e-mail address",
                                           {0.5f, 0.5f}, {0, 0}, 16));
    hint.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {440, 40};
    placeholder = &hint.gameObject();
    // The listener keeps its own copy of the Ref and tests it, so a change of text after the hint
    // object is gone does nothing. Clearing the field brings the hint back.
    field.onValueChanged.AddListener([ref = placeholder](const std::string& text) {
        if (ref) ref->SetActive(text.empty());
    });
    return field;
}

// The handlers keep a plain reference to the dashboard, which must outlive the buttons;
// BuildDashboard puts it on the canvas they hang under.
void BuildNewsPage(engine::Transform* page, UI_pageDashboard& dashboard) {
    LabelObject("Caption: tutorials", page, "New tutorials", {0.5f, 0.5f}, {0, 220}, 20);
    Faint(LabelObject("About: tutorials", page,
                      "Leave your e-mail and hear first about new tutorials.", {0.5f, 0.5f},
                      {0, 184}, 14));
    // EmailField gives back two things, the field as its result and the placeholder through its
    // last parameter, so one call fills a pair of dashboard members.
    dashboard.inputEmailTutorials =
        &EmailField("EmailTutorials", page, {-100, 124}, dashboard.emailTutorialsPlaceHolder);
    ButtonObject("SignUpTutorials", page, "Sign up", {0.5f, 0.5f}, {240, 124}, {160, 52})
        .onClick.AddListener([&dashboard] { dashboard.SaveIsInterestedInTutorials(); });

    LabelObject("Caption: games", page, "AR games", {0.5f, 0.5f}, {0, 20}, 20);
    Faint(LabelObject("About: games", page,
                      "Piano games in augmented reality are coming. Want to know when?",
                      {0.5f, 0.5f}, {0, -16}, 14));
    // The check box is drawn at the toggle's left end; its label follows it.
    auto& toggleRect =
        RectObject("InterestedInARGames", page, {0.5f, 0.5f}, {-100, -68}, {460, 40});
    dashboard.isInterestedInARGames = &toggleRect.gameObject().AddComponent<engine::Toggle>();
    auto& toggleText = LabelObject("Label", &toggleRect.transform(), "I'm interested in AR games",
                                   {0, 0.5f}, {160, 0}, 16);
    toggleText.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {230, 32};
    dashboard.inputEmailGames =
        &EmailField("EmailGames", page, {-100, -128}, dashboard.emailGamesPlaceHolder);
    ButtonObject("SignUpGames", page, "Sign up", {0.5f, 0.5f}, {240, -128}, {160, 52})
        .onClick.AddListener([&dashboard] {
            dashboard.SaveIsInterestedInGames();
            dashboard.StartTask(dashboard.doWhenSaveUserEmail(), "doWhenSaveUserEmail");
        });
}

void BuildSettingsPage(engine::Transform* page, UI_pageDashboard& dashboard) {
    struct Link {
        const char* label;
        void (UI_pageDashboard::*open)();
    };
    const std::array<Link, 6> links{{
        {"About Clavora", &UI_pageDashboard::LoadAboutClavora},
        {"Terms of Service", &UI_pageDashboard::LoadTOS},
        {"Privacy Policy", &UI_pageDashboard::LoadPP},
        {"Support", &UI_pageDashboard::LoadSupport},
        {"Leave feedback", &UI_pageDashboard::LeaveFeedback},
        {"Report a bug", &UI_pageDashboard::BugReporting},
    }};
    for (size_t i = 0; i < links.size(); ++i) {
        // Two columns, filled row by row: even indexes go left, odd ones right, and the integer
        // division i / 2 gives the row. Index 3 lands at x 170, y 150 - 90 = 60.
        const Vector2 at{i % 2 == 0 ? -170.0f : 170.0f, 150.0f - 90.0f * static_cast<float>(i / 2)};
        // `open` is copied into the handler because `links` is a local array that is gone once the
        // page is built.
        ButtonObject(std::string("Link: ") + links[i].label, page, links[i].label, {0.5f, 0.5f}, at,
                     {300, 60})
            .onClick.AddListener([&dashboard, open = links[i].open] { (dashboard.*open)(); });
    }
}

void BuildSideMenu(engine::Transform* root, UI_pageDashboard& dashboard) {
    auto& menu = RectObject("SideMenu", root, {0, 0.5f}, {kMenuWidth / 2, 0}, {kMenuWidth, 720});
    AddImage(menu.gameObject(), kMenu);
    LabelObject("Logo", &menu.transform(), "Clavora", {0.5f, 1}, {0, -56}, 30)
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->sizeDelta = {kMenuWidth, 60};

    // The marker goes first so the entries are drawn over it.
    auto& marker = RectObject("MenuMarker", &menu.transform(), {0.5f, 1}, {0, kMenuTop},
                              {kMenuWidth - 24, 54});
    AddImage(marker.gameObject(), kMarker).raycastTarget = false;
    Follow(marker.gameObject(), {0, kMenuTop});
    dashboard.tweenui = &Slide(marker.gameObject(), 0.25f);

    for (size_t i = 0; i < kPages.size(); ++i) {
        const Vector2 at{0, kMenuTop - kMenuStep * static_cast<float>(i)};
        engine::Button& entry =
            ButtonObject(std::string("Menu: ") + kPages[i].title, &menu.transform(),
                         kPages[i].title, {0.5f, 1}, at, {kMenuWidth - 24, 54});
        entry.GetComponent<engine::Image>()->color = kClear;  // the marker shows through
        Follow(entry.gameObject(), at);
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time of a click.
        entry.onClick.AddListener([&dashboard, i] { dashboard.ClickOnMenu(static_cast<int>(i)); });
        // The page half stays null until BuildDashboard reaches the same index. Entries must be
        // pushed in kPages order, or an entry would be paired with another one's page.
        dashboard.listPages.push_back({&entry.transform(), nullptr});
    }
    ButtonObject("ProfileButton", &menu.transform(), "Profile", {0.5f, 0}, {0, 48},
                 {kMenuWidth - 24, 54})
        .onClick.AddListener([&dashboard] { dashboard.LoadProfile(); });
}

}  // namespace

void BuildDashboard(engine::Scene&) {
    engine::Canvas& canvas = CanvasObject("Canvas");
    engine::Transform* root = &canvas.transform();
    AddImage(StretchedObject("Background", root).gameObject(), kBackground);
    auto& dashboard = canvas.gameObject().AddComponent<UI_pageDashboard>();

    // The page area right of the menu; pages slide between the three reference places.
    engine::RectTransform& area = StretchedObject("Pages", root);
    // A stretched rectangle's sizeDelta is added to the parent's size: on a 1280-wide canvas the
    // area is 1020 wide, and the shift of 130 moves it to x 260 to 1280, clear of the menu.
    area.sizeDelta = {-kMenuWidth, 0};
    area.anchoredPosition = {kMenuWidth / 2, 0};
    engine::Transform* pages = &area.transform();
    auto place = [&](const char* name, float y) -> engine::Transform* {
        engine::Transform& t = engine::Runtime::Current().CreateObject(name, pages).transform();
        t.localPosition = {0, y, 0};
        return &t;
    };
    dashboard.posUp = place("PosUp", kPageHeight);
    dashboard.posCenter = place("PosCenter", 0);
    dashboard.posDown = place("PosDown", -kPageHeight);

    // Must run before the page loop, which writes to listPages[i] without growing the list; with
    // the list empty that would be out of bounds.
    BuildSideMenu(root, dashboard);

    std::vector<SongItemLoader> rows;
    for (size_t i = 0; i < kPages.size(); ++i) {
        engine::RectTransform& pageRect =
            StretchedObject(std::string("Page: ") + kPages[i].title, pages);
        engine::SceneObject& page = pageRect.gameObject();
        Follow(page,
               {0, i == 0 ? 0 : -kPageHeight});  // the first page shows, the others wait below
        dashboard.listPages[i].page = &Slide(page, 0.35f);
        LabelObject("Title", &page.transform(), kPages[i].title, {0.5f, 1}, {0, -70}, 32);
        if (i == 0)
            Faint(LabelObject("Subtitle", &page.transform(),
                              "Pick a song and play along with the falling notes.", {0.5f, 1},
                              {0, -118}, 16));
        // News and Settings have a null category and get no row, so eight pages give six rows. A
        // row's top anchor is 0.29 + 270 / 720 = 0.665.
        if (kPages[i].category)
            rows.push_back(LibraryRows::AddRow(&page.transform(), kPages[i].category,
                                               kPages[i].caption, kRowBottom,
                                               kRowBottom + kRowHeight / kPageHeight));
    }
    // 6 and 7 are the places of News and Settings in kPages, so a change of the table's order must
    // be carried over here.
    BuildNewsPage(&dashboard.listPages[6].page->transform(), dashboard);
    BuildSettingsPage(&dashboard.listPages[7].page->transform(), dashboard);

    LibraryRows::AddController(std::move(rows));
}

// Reads the same table with the same null test as the builder, so the names match the rows it
// adds, from intro to children.
std::vector<std::string> DashboardRowCategories() {
    std::vector<std::string> rows;
    for (const PageContent& page : kPages)
        if (page.category) rows.emplace_back(page.category);
    return rows;
}

void RegisterDashboard(engine::Runtime& rt) { rt.RegisterScene(kDashboardScene, &BuildDashboard); }

}  // namespace scenes
