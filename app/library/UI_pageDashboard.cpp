/*
 * Runs the dashboard as a set of pages moved by tweens, with currentPageId naming the one in the
 * centre. Start prepares the marker, the e-mail fields and the pages through Init, then replays a
 * menu click if a page other than the first was asked for. ClickOnMenu moves the marker, the
 * incoming page and the outgoing page, and records the new index. The link methods share OpenLink
 * and the two sign-ups share SignUp, which pair the analytics event with the action.
 */
#include "app/library/UI_pageDashboard.h"

#include <array>

#include "app/account/PreferencesManager.h"
#include "app/content/JoystickConfigs.h"
#include "app/services/AmplitudeController.h"
#include "app/ui/NavigationController.h"
#include "app/ui/PopupController.h"
#include "sdk/device/UrlOpener.h"

namespace {

// "side_name" of the menu entries 1 to 7; entry 6 sends no event.
constexpr std::array<const char*, 8> kSideNames{nullptr,    "classics", "reclassics", "pop",
                                                "training", "Children", nullptr,      "settings"};

// The placeholder is an object of its own, so it has to be hidden along with filling the field.
void PutEmail(const engine::Ref<engine::InputField>& field,
              const engine::Ref<engine::SceneObject>& placeholder, const std::string& email) {
    if (field) field->SetText(email);
    if (placeholder) placeholder->SetActive(false);
}

std::string TextOf(const engine::Ref<engine::InputField>& field) {
    return field ? field->text() : std::string();
}

}  // namespace

void UI_pageDashboard::Start() {
    Init();
    // Taken and reset before use, so a request holds for one visit and the next dashboard opens on
    // the first page again. Page 0 needs no click, as currentPageId already starts there.
    const int32_t page = pageToReopen;
    pageToReopen = -1;
    lastPageShown = 0;
    if (page > 0) ClickOnMenu(page);
}

void UI_pageDashboard::OnDestroy() {
    // A message of this page goes with it.
    if (PopupController* popups = PopupController::instance.Get()) popups->DismissPopup(kInvalidEmailMessage);
}

void UI_pageDashboard::Init() {
    if (PreferencesManager* prefs = PreferencesManager::instance.Get())
        prefs->SavePreviousSessionPage("dashboard");
    if (TweenUI* marker = tweenui.Get()) {
        marker->toggleUI(true);
        // The marker goes to the first entry, in step with currentPageId's initial 0.
        if (!listPages.empty()) MoveMarkerTo(listPages[0].button);
    }
    const User& user = PreferencesManager::user;
    // Without a stored address the fields and their placeholders stay as the scene has them.
    if (!user.email.empty()) {
        PutEmail(inputEmailTutorials, emailTutorialsPlaceHolder, user.email);
        PutEmail(inputEmailGames, emailGamesPlaceHolder, user.email);
    }
    if (isInterestedInARGames) isInterestedInARGames->SetIsOn(user.isInterestedGames);
    for (const dashboardPage& entry : listPages)
        if (entry.page) entry.page->gameObject().SetActive(true);
}

void UI_pageDashboard::MoveMarkerTo(const engine::Ref<engine::Transform>& button) {
    TweenUI* marker = tweenui.Get();
    if (!marker || !button) return;
    // With its own transform as the start, the marker sets off from where it stands, so the
    // previous entry need not be known.
    marker->start = &marker->transform();
    marker->end = button;
    marker->TweenIn();
}

void UI_pageDashboard::SendSideswitch(int i) {
    // Entry 0 is reported under "category", the others under "side_name". An entry with a null
    // name, or one beyond the table, sends nothing.
    if (i == 0) {
        AmplitudeController::SendStringProperty("Sideswitch", "category", "welcome");
    } else if (i > 0 && static_cast<size_t>(i) < kSideNames.size() &&
               kSideNames[static_cast<size_t>(i)]) {
        AmplitudeController::SendStringProperty("Sideswitch", "side_name",
                                                kSideNames[static_cast<size_t>(i)]);
    }
}

void UI_pageDashboard::ClickOnMenu(int i) {
    // A click on the current page is dropped here; otherwise the same page would be told to slide
    // in and out at once, and the event would be sent again.
    if (i == currentPageId || i < 0 || static_cast<size_t>(i) >= listPages.size()) return;
    SendSideswitch(i);
    MoveMarkerTo(listPages[static_cast<size_t>(i)].button);
    // Must be read before currentPageId changes below. Going from 2 to 5, page 5 comes in from
    // posDown and page 2 leaves to posUp; going back from 5 to 2, page 2 comes from posUp and page
    // 5 leaves to posDown.
    const bool forward = i > currentPageId;
    if (TweenUI* next = listPages[static_cast<size_t>(i)].page.Get()) {
        next->start = forward ? posDown : posUp;
        next->end = posCenter;
        next->TweenIn();
    }
    if (currentPageId >= 0 && static_cast<size_t>(currentPageId) < listPages.size()) {
        if (TweenUI* current = listPages[static_cast<size_t>(currentPageId)].page.Get()) {
            current->start = posCenter;
            current->end = forward ? posUp : posDown;
            current->TweenIn();
        }
    }
    currentPageId = i;
    lastPageShown = i;
    // A message of the page left goes with it.
    if (PopupController* popups = PopupController::instance.Get()) popups->DismissPopup(kInvalidEmailMessage);
}

void UI_pageDashboard::LoadScene(const std::string& scene) {
    NavigationController::LoadScene(scene);
}

void UI_pageDashboard::LoadProfile() {
    AmplitudeController::SendEvent("20_View_Profile");
    const PreferencesManager* prefs = PreferencesManager::instance.Get();
    // Without a manager, or with no recorded sign-in, the button leads to the login scene.
    NavigationController::LoadScene(prefs && !prefs->isLoginWith.empty() ? "profile" : "login");
}

void UI_pageDashboard::OpenLink(const char* eventName, const std::string& url) {
    // Sent before the link is checked, so the press is recorded whether or not a page opens.
    AmplitudeController::SendEvent(eventName);
    // A configuration without the link gives an empty one, which opens nothing.
    if (!url.empty()) (void)sdk::UrlOpener::Current().Open(url);
}

void UI_pageDashboard::LoadAboutClavora() {
    OpenLink("25_Curious_about_Clavora", JoystickConfigs::AboutLink());
}
void UI_pageDashboard::LoadTOS() { OpenLink("03_View_Services", JoystickConfigs::TermsLink()); }
void UI_pageDashboard::LoadPP() { OpenLink("03_View_Privacy", JoystickConfigs::PrivacyLink()); }
void UI_pageDashboard::LoadSupport() {
    OpenLink("03_View_Support", JoystickConfigs::SupportLink());
}
void UI_pageDashboard::LeaveFeedback() {
    OpenLink("22_Long_survey", JoystickConfigs::FeedbackLink());
}
void UI_pageDashboard::BugReporting() {
    OpenLink("24_Report_Issues", JoystickConfigs::BugReportLink());
}

void UI_pageDashboard::SignUp(const engine::Ref<engine::InputField>& field, const char* eventName) {
    const std::string email = TextOf(field);
    // Nothing is stored here: a valid address goes out with the event, any other text brings up
    // the message instead.
    if (PreferencesManager::IsValidEmail(email)) {
        AmplitudeController::SendStringProperty(eventName, "email", email);
    } else if (PopupController* popups = PopupController::instance.Get()) {
        popups->ShowPopup(kInvalidEmailMessage);
    }
}

void UI_pageDashboard::SaveIsInterestedInTutorials() {
    SignUp(inputEmailTutorials, "interested_Email_Tutorials");
}
void UI_pageDashboard::SaveIsInterestedInGames() {
    SignUp(inputEmailGames, "interested_Email_AR_Games");
}

engine::Task UI_pageDashboard::doWhenSaveUserEmail() {
    if (PreferencesManager* prefs = PreferencesManager::instance.Get()) {
        // The interest is saved whatever the e-mail field holds. The address below is read from
        // the games field; the tutorials field plays no part.
        if (isInterestedInARGames) prefs->SaveUserIsInterestedGames(isInterestedInARGames->isOn());
        // Only an address replaces the learner's e-mail: an empty or mistyped field must not
        // erase the one they signed in with.
        const std::string email = TextOf(inputEmailGames);
        if (PreferencesManager::IsValidEmail(email)) prefs->SaveUserEmail(email);
    }
    // The wait also runs when nothing was saved, so a caller awaiting this task goes on after the
    // same three seconds either way.
    co_await engine::Seconds(kSaveEmailWaitSeconds);
}
