/*
 * Lays the popups out with a few widget helpers and hands the results to two managers.
 * AddResultsPopup finds or adds the managers, creates one canvas, and passes both to a builder for
 * each popup, which fills the manager's fields with the objects it makes. Clicks reach the
 * managers through listeners attached here, or are left to whoever takes the button from a field.
 * The real-piano popup stands apart, with its own canvas and screen component.
 */
#include "app/scenes/ResultsPopupContent.h"

#include "app/scenes/UiContent.h"
#include "app/ui/StarSprite.h"

#include <string>

#include "app/play/FeedbackManager.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/play/UI_RealPianoPopUpScreen.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;

const Color kPanel = Color::FromBytes(24, 28, 44, 252);
const Color kAccent = Color::FromBytes(64, 196, 255);
const Color kGold = Color::FromBytes(255, 200, 40);
const Color kButton = Color::FromBytes(52, 60, 92);

// A widget object placed at `position` (pixels from its parent's centre) with a size.
engine::SceneObject& Widget(const std::string& name, engine::SceneObject& parent, Vector2 position,
                            Vector2 size) {
    engine::SceneObject& o = engine::Runtime::Current().CreateObject(name, &parent.transform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

engine::SceneObject& Panel(const std::string& name, engine::SceneObject& parent, Vector2 position,
                           Vector2 size) {
    engine::SceneObject& o = Widget(name, parent, position, size);
    o.AddComponent<engine::Image>().color = kPanel;
    return o;
}

engine::Text& Label(const std::string& name, engine::SceneObject& parent, const std::string& text,
                    Vector2 position, float fontSize, Color color = Color::White()) {
    // The box grows with the font, not with the text: size 22 gives 352 by 35.2 pixels whatever
    // the words, so a long line needs its box widened afterwards, as ResultsPopup does for
    // Listening.
    engine::SceneObject& o = Widget(name, parent, position, {fontSize * 16, fontSize * 1.6f});
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    // Captions lie over button images, so they must let the pointer through or they would take the
    // click meant for the button.
    label.raycastTarget = false;
    return label;
}

engine::Image& Picture(const std::string& name, engine::SceneObject& parent, Vector2 position,
                       Vector2 size, Color color) {
    auto& image = Widget(name, parent, position, size).AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Button& ButtonWidget(const std::string& name, engine::SceneObject& parent,
                             const std::string& caption, Vector2 position,
                             Vector2 size = {150, 44}) {
    engine::SceneObject& o = Widget(name, parent, position, size);
    o.AddComponent<engine::Image>().color = kButton;
    Label(name + "Label", o, caption, {0, 0}, 16);
    return o.AddComponent<engine::Button>();
}

void SongPopup(UI_PopUpScreenManager& popup, engine::SceneObject& canvas) {
    engine::SceneObject& panel = Panel("StartSongListContainer", canvas, {0, 0}, {640, 120});
    auto& rect = *panel.GetComponent<engine::RectTransform>();
    // Anchors and pivot at the top centre make the offset below run from the canvas's top edge to
    // the panel's. The option menu reaches 16 + 56 = 72 pixels down, so -84 leaves 12 pixels
    // between them.
    rect.anchorMin = rect.anchorMax = {0.5f, 1};
    rect.pivot = {0.5f, 1};
    // Below the option menu's corner, so on a narrow window nothing covers its buttons.
    rect.anchoredPosition = {0, -84};
    popup.StartSongListContainer = &panel;
    popup.songLogoStart = &Picture("SongLogoStart", panel, {-260, 0}, {96, 96}, Color::White());
    popup._songNameStartTxt = &Label("SongNameStart", panel, "", {-40, 30}, 22);
    popup._songArtistStartTxt = &Label("SongArtistStart", panel, "", {-40, 0}, 16, kAccent);
    popup._timeStartTxt = &Label("TimeStart", panel, "", {-40, -30}, 14);
    // Start gets no listener here: the real-piano scene passes this button on to AddGameStart. The
    // pause button is wired at once, to the popup manager.
    popup._startBtn = &ButtonWidget("StartButton", panel, "Start", {230, 20}, {120, 40});
    popup._playPauseBtn = &ButtonWidget("PlayPauseButton", panel, "Pause", {230, -30}, {120, 36});
    popup._playPauseBtn->onClick.AddListener([&popup] { popup.handlePlayPauseClick(); });
}

void ResultsPopup(UI_PopUpScreenManager& popup, engine::SceneObject& canvas) {
    engine::SceneObject& panel = Panel("ResultsPopup", canvas, {0, 0}, {640, 500});
    popup.resultsPopup = &panel;
    popup.songLogo = &Picture("SongLogo", panel, {-220, 170}, {120, 120}, Color::White());
    popup._songNameTxt = &Label("SongName", panel, "", {40, 200}, 24);
    popup._songArtistTxt = &Label("SongArtist", panel, "", {40, 160}, 18, kAccent);
    Picture("ProgressBarBack", panel, {0, 70}, {520, 26}, kButton);
    auto& bar = Picture("ProgressBar", panel, {0, 70}, {520, 26}, kAccent);
    bar.fillAmount = 0;
    popup._progressBarImg = &bar;
    popup._progressBarPercentageTxt = &Label("Percentage", panel, "0", {0, 30}, 22);
    // Addresses of the manager's five fields, so the loop can assign them by index; their order is
    // the stars' order from left to right.
    engine::Ref<engine::Image>* stars[] = {&popup._star1, &popup._star2, &popup._star3,
                                           &popup._star4, &popup._star5};
    for (int i = 0; i < 5; ++i) {
        // With i from 0 to 4 the middle star lands at x = 0 and the row's centres run from -140 to
        // 140; 56-pixel stars every 70 leave gaps of 14.
        engine::Image& star =
            Picture("Star" + std::to_string(i + 1), panel, {(i - 2) * 70.0f, -30}, {56, 56}, kGold);
        star.sprite = StarSprite();
        star.gameObject().SetActive(false);
        *stars[i] = &star;
    }
    Label("ScoreCaption", panel, "Score", {-60, -95}, 18);
    popup._scoreTxt = &Label("Score", panel, "0", {40, -95}, 24, kGold);
    engine::Text& listening = Label("Listening", panel, "", {0, -140}, 15, kAccent);
    // Label gave this text 15 * 16 = 240 by 24 pixels; only the width changes, to 600 inside a
    // panel 640 wide.
    listening.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {600, 24};
    popup._listeningTxt = &listening;
    // The four buttons are 140 wide at steps of 150, which leaves 10 between them. They get no
    // listener here; the manager receives them through its fields.
    popup._shareBtn = &ButtonWidget("ShareButton", panel, "Share", {-225, -190}, {140, 44});
    popup._replayBtn = &ButtonWidget("ReplayButton", panel, "Replay", {-75, -190}, {140, 44});
    popup._playNextBtn = &ButtonWidget("PlayNextButton", panel, "Play next", {75, -190}, {140, 44});
    popup._mainMenuBtn =
        &ButtonWidget("MainMenuButton", panel, "Main menu", {225, -190}, {140, 44});
    panel.SetActive(false);
}

void OptionMenu(UI_PopUpScreenManager& popup, engine::SceneObject& canvas) {
    engine::SceneObject& menu = Panel("OptionMenu", canvas, {0, 0}, {180, 56});
    auto& rect = *menu.GetComponent<engine::RectTransform>();
    // The top right corner serves as both anchor and pivot, so the offset pulls the menu 16 pixels
    // in from both edges whatever the window's width.
    rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
    rect.anchoredPosition = {-16, -16};
    Label("OptionMenuLabel", menu, "Options", {0, 0}, 16);
    popup.optionMenu = &menu;
}

// Splits what it builds: the feedback manager gets the two panels, `out` gets the buttons for the
// caller, and each click calls back into the manager.
void Requests(ResultsPopupObjects& out, FeedbackManager& feedback, engine::SceneObject& canvas) {
    engine::SceneObject& rating = Panel("RatingPopup", canvas, {0, 0}, {520, 260});
    Label("RatingTitle", rating, "Enjoying Clavora? Rate us!", {0, 80}, 22);
    for (int stars = 1; stars <= 5; ++stars) {
        // One to five stars map to x = -180 to 180 around the third button. ratingStars is filled
        // in the same order, so its index 0 is the one-star button.
        engine::Button& b =
            ButtonWidget("Rate" + std::to_string(stars), rating, std::to_string(stars) + " *",
                         {(stars - 3) * 90.0f, 0}, {76, 56});
        // The count is copied into the listener because the loop variable is gone by the time of a
        // click; the manager is held by reference and must outlive the button's use.
        b.onClick.AddListener([&feedback, stars] { feedback.GivenRating(stars); });
        out.ratingStars.push_back(&b);
    }
    out.ratingClose = &ButtonWidget("RatingClose", rating, "X", {230, 100}, {40, 40});
    out.ratingClose->onClick.AddListener([&feedback] { feedback.RatingCrossBtn(); });
    rating.SetActive(false);
    feedback.ratingPopup = &rating;

    engine::SceneObject& request = Panel("FeedbackPopup", canvas, {0, 0}, {520, 300});
    Label("FeedbackTitle", request, "Tell us what you think", {0, 110}, 22);
    out.discord = &ButtonWidget("DiscordButton", request, "Discord", {-150, 30});
    out.discord->onClick.AddListener([&feedback] { feedback.OpenDiscord(); });
    out.whatsapp = &ButtonWidget("WhatsappButton", request, "WhatsApp", {0, 30});
    out.whatsapp->onClick.AddListener([&feedback] { feedback.OpenWhatsapp(); });
    out.survey = &ButtonWidget("SurveyButton", request, "Survey", {150, 30});
    out.survey->onClick.AddListener([&feedback] { feedback.OpenSurvey(); });
    out.noThanks = &ButtonWidget("NoThanksButton", request, "No thanks", {0, -90});
    out.noThanks->onClick.AddListener([&feedback] { feedback.NoThanks(); });
    request.SetActive(false);
    feedback.feedbackPopup = &request;
}

void Words(FeedbackManager& feedback, engine::SceneObject& canvas) {
    // All the words share the centre of this holder, so two of them active at once would overlap.
    // The manager gets the objects, not the texts, in two separate lists.
    engine::SceneObject& words = Widget("Words", canvas, {0, 180}, {600, 80});
    for (const char* word : {"Great!", "Awesome!", "Brilliant!", "Superb!", "Fantastic!"}) {
        engine::Text& t = Label(std::string("Word ") + word, words, word, {0, 0}, 40, kGold);
        feedback.PositiveWords.push_back(&t.gameObject());
    }
    for (const char* word : {"Keep going!", "Try again!"}) {
        engine::Text& t = Label(std::string("Word ") + word, words, word, {0, 0}, 40, kAccent);
        feedback.NeagativeWords.push_back(&t.gameObject());
    }
}

engine::SceneObject& ScreenCanvas(const std::string& name, int sortingOrder) {
    engine::SceneObject& canvas = engine::Runtime::Current().CreateObject(name);
    auto& c = canvas.AddComponent<engine::Canvas>();
    c.sortingOrder = sortingOrder;
    c.referenceHeight = kReferenceHeight;
    canvas.AddComponent<engine::RectTransform>().Stretch();
    return canvas;
}

template <class T>
T& Ensure(engine::SceneObject& o) {
    // Reuses the component when the object already has one, so a manager added earlier keeps its
    // state and no second one appears beside it.
    if (T* c = o.GetComponent<T>()) return *c;
    return o.AddComponent<T>();
}

}  // namespace

ResultsPopupObjects AddResultsPopup(engine::SceneObject& managers) {
    ResultsPopupObjects out;
    out.popup = &Ensure<UI_PopUpScreenManager>(managers);
    out.feedback = &Ensure<FeedbackManager>(managers);
    out.canvas = &ScreenCanvas("PopupCanvas", 10);
    SongPopup(*out.popup, *out.canvas);
    OptionMenu(*out.popup, *out.canvas);
    Words(*out.feedback, *out.canvas);
    ResultsPopup(*out.popup, *out.canvas);
    Requests(out, *out.feedback, *out.canvas);
    return out;
}

UI_RealPianoPopUpScreen& AddRealPianoResultsPopup() {
    engine::SceneObject& canvas = ScreenCanvas("RealPianoPopupCanvas", 10);
    engine::SceneObject& panel = Panel("RealPianoResultsPopup", canvas, {0, 0}, {520, 240});
    Label("Finished", panel, "Song finished!", {0, 60}, 26);
    engine::Button& replay = ButtonWidget("ReplayButton", panel, "Replay", {-90, -50});
    engine::Button& menu = ButtonWidget("MenuButton", panel, "Main menu", {90, -50});
    panel.SetActive(false);
    // The panel is already switched off when the component joins it, so both button fields are
    // filled before the popup can be shown.
    auto& screen = panel.AddComponent<UI_RealPianoPopUpScreen>();
    screen._replayBtn = &replay;
    screen._menuBtn = &menu;
    return screen;
}

}  // namespace scenes
