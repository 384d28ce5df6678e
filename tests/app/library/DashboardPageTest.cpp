// The dashboard page on its real layout: the side menu and its analytics, pages sliding in and
// out, the profile button, the web links (remote or built-in), and the e-mail sign-ups.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LibraryTestHost.h"
#include "app/library/UI_pageDashboard.h"
#include "app/scenes/DashboardScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace {

// Drives the dashboard on its built scene the way a learner would, and watches what leaves the
// page. Open() builds the scene and finds the page component, Tap() presses buttons with the test
// finger, and Settle() runs frames until the slides are over. The effects are then read from the
// host: analytics events, opened links, the popup label and the stored preferences. Preferences a
// test wants shown on opening must be set before Open(), and a page reached through the menu needs
// Settle() before its widgets are tapped.
class DashboardPageTest : public ::testing::Test {
  protected:
    // An ASSERT in a helper leaves only the helper, so the test itself goes on after a failure
    // here.
    void Open() {
        host.OpenScene(scenes::kDashboardScene,
                       [] { scenes::BuildDashboard(engine::Runtime::Current().ActiveScene()); });
        dashboard = host.rt->FindObjectOfType<UI_pageDashboard>();
        ASSERT_NE(dashboard, nullptr);
    }
    // Looks a widget up by its object name in the running scene. The name must exist there and
    // carry a T, and the failure message gives the name that did not.
    template <class T>
    T& Widget(const std::string& name) {
        engine::SceneObject* o = host.rt->Find(name);
        EXPECT_NE(o, nullptr) << name;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    // Goes through the finger and not straight to the button's handler, so a button that cannot be
    // pressed fails the test.
    void Tap(const std::string& buttonName) {
        ASSERT_TRUE(host.finger.Click(*host.rt, Widget<engine::Button>(buttonName))) << buttonName;
    }
    // Lets the slides end.
    void Settle() { host.Frames(40); }
    // The height tells where a page is: 0 is on screen, -720 is waiting below and 720 has gone out
    // above.
    [[nodiscard]] float PageY(int i) const {
        return dashboard->listPages[static_cast<size_t>(i)]
            .page->GetComponent<engine::RectTransform>()
            ->anchoredPosition.y;
    }
    [[nodiscard]] std::string PopupText() const { return host.popups->label->text; }
    // A finger can press it: reachable at its centre, and that centre is on the screen.
    [[nodiscard]] static bool Pressable(const engine::Component& widget) {
        // The centre is optional, so it is tested before its coordinates are read. The bounds are
        // those of a 1280 x 720 screen.
        const std::optional<engine::Vector2> c = engine::UiTestDriver::CenterOf(widget);
        return c && c->x >= 0 && c->x <= 1280 && c->y >= 0 && c->y <= 720 &&
               engine::UiTestDriver::IsReachable(widget);
    }

    library_testing::LibraryTestHost host;
    // Points into the scene that Open() loaded. After another scene has replaced it, Open() has to
    // find it again.
    UI_pageDashboard* dashboard = nullptr;
};

// The rows form one sequence, because whether a switch counts depends on the page the row before
// left open. Page 0 is silent in the first row but sends category "welcome" when reached from page
// 6. Page 6 sends no Sideswitch at all.
TEST_F(DashboardPageTest, EachMenuSwitchSendsItsSideswitchEventAndTheShownPageSendsNothing) {
    Open();
    struct Case {
        int page;
        const char* key;  // null: no event
        const char* value;
    } cases[] = {
        {0, nullptr, nullptr},  // the page already shown
        {1, "side_name", "classics"}, {2, "side_name", "reclassics"}, {3, "side_name", "pop"},
        {4, "side_name", "training"}, {5, "side_name", "Children"},   {7, "side_name", "settings"},
        {6, nullptr, nullptr},        {0, "category", "welcome"},     {0, nullptr, nullptr},
        {3, "side_name", "pop"},      {3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the count below belongs to this one switch.
        host.analytics.Clear();
        dashboard->ClickOnMenu(c.page);
        const auto sent = host.analytics.EventsNamed("Sideswitch");
        // Stops the test before sent[0] is read from an empty list.
        ASSERT_EQ(sent.size(), c.key ? 1u : 0u) << c.page;
        if (c.key) {
            EXPECT_EQ(sent[0]->properties.GetString(c.key), c.value) << c.page;
            // The event carries one of the two keys, so the other one must be absent.
            EXPECT_FALSE(sent[0]->properties.Has(std::string(c.key) == "category" ? "side_name"
                                                                                  : "category"));
        }
        EXPECT_EQ(dashboard->currentPageId, c.page);
    }
    EXPECT_TRUE(host.opener.Requests().empty());
}

TEST_F(DashboardPageTest, PagesSlideUpGoingDownTheMenuAndDownGoingUpIt) {
    Open();
    Settle();
    EXPECT_EQ(PageY(0), 0);
    EXPECT_EQ(PageY(3), -720) << "waiting below";
    EXPECT_FALSE(Pressable(Widget<engine::Button>("Link: Support")));

    Tap("Menu: Settings");
    const dashboardPage& settings = dashboard->listPages[7];
    // The direction follows the order of the menu. Going from 0 to 7, the new page runs from
    // posDown to the centre and the old one from the centre to posUp. Going back from 7 to 3 swaps
    // the two ends. The tween's ends are read before Settle(), while both pages are still moving.
    EXPECT_EQ(settings.page->start.Get(), dashboard->posDown.Get())
        << "a later entry comes from below";
    EXPECT_EQ(settings.page->end.Get(), dashboard->posCenter.Get());
    EXPECT_EQ(dashboard->listPages[0].page->start.Get(), dashboard->posCenter.Get());
    EXPECT_EQ(dashboard->listPages[0].page->end.Get(), dashboard->posUp.Get())
        << "and pushes the shown one up";
    EXPECT_TRUE(settings.page->isTween);
    EXPECT_TRUE(dashboard->listPages[0].page->isTween) << "both start at once";
    Settle();
    EXPECT_NEAR(PageY(7), 0, 1e-3);
    EXPECT_NEAR(PageY(0), 720, 1e-3);
    EXPECT_TRUE(Pressable(Widget<engine::Button>("Link: Support")));
    const engine::Vector3 marker = dashboard->tweenui->transform().position();
    const engine::Vector3 entry = settings.button->position();
    EXPECT_NEAR(marker.y, entry.y, 1e-3) << "the marker sits on the chosen entry";
    EXPECT_NEAR(
        dashboard->tweenui->GetComponent<engine::RectTransform>()->anchoredPosition.y,
        settings.button->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.y,
        1e-3);

    Tap("Menu: Pop");
    EXPECT_EQ(dashboard->listPages[3].page->start.Get(), dashboard->posUp.Get())
        << "an earlier entry comes from above";
    EXPECT_EQ(dashboard->listPages[7].page->end.Get(), dashboard->posDown.Get());
    Settle();
    EXPECT_NEAR(PageY(3), 0, 1e-3);
    EXPECT_NEAR(PageY(7), -720, 1e-3);
    EXPECT_EQ(dashboard->currentPageId, 3);
    // Two menu taps give two events, so opening the dashboard sent none.
    EXPECT_EQ(host.Count("Sideswitch"), 2);
}

TEST_F(DashboardPageTest, OpeningSavesTheResumePageAndFillsTheSignUpsFromTheLearnersRecord) {
    // Set before Open(), because the page copies the learner's record into its fields as it opens.
    PreferencesManager::user.email = "learner@example.com";
    PreferencesManager::user.isInterestedGames = true;
    Open();
    EXPECT_EQ(host.prefs->prevSessionPage, "dashboard");
    // The resume page has to be in the store as well as in memory, for a later start to find it.
    EXPECT_EQ(host.store.GetString("prevSessionPage"), "dashboard");
    EXPECT_EQ(dashboard->inputEmailTutorials->text(), "learner@example.com");
    EXPECT_EQ(dashboard->inputEmailGames->text(), "learner@example.com");
    EXPECT_FALSE(dashboard->emailTutorialsPlaceHolder->activeSelf());
    EXPECT_FALSE(dashboard->emailGamesPlaceHolder->activeSelf());
    EXPECT_TRUE(dashboard->isInterestedInARGames->isOn());
    EXPECT_EQ(dashboard->currentPageId, 0);
    // Pages off screen stay active too. They are hidden by position alone.
    for (const dashboardPage& p : dashboard->listPages)
        EXPECT_TRUE(p.page->gameObject().activeSelf());
}

TEST_F(DashboardPageTest, WithoutAnAddressTheSignUpsStayEmptyWithTheirPlaceholders) {
    Open();
    EXPECT_TRUE(dashboard->inputEmailGames->text().empty());
    EXPECT_TRUE(dashboard->emailGamesPlaceHolder->activeSelf());
    EXPECT_TRUE(dashboard->emailTutorialsPlaceHolder->activeSelf());
    EXPECT_FALSE(dashboard->isInterestedInARGames->isOn());
    // Setting the text from code must hide the placeholder just as typing does.
    dashboard->inputEmailGames->SetText("x");
    EXPECT_FALSE(dashboard->emailGamesPlaceHolder->activeSelf()) << "typing hides the placeholder";
}

TEST_F(DashboardPageTest, TheProfileButtonOpensTheSignInUntilTheLearnerHasSignedIn) {
    Open();
    Tap("ProfileButton");
    // The new scene is checked after two frames, not in the same moment as the tap.
    host.Frames(2);
    EXPECT_EQ(NavigationController::listPrevScenes.back(), "login");
    EXPECT_EQ(host.rt->ActiveScene().name(), "Login");

    // A sign-in method in the preferences is what sends the same button to the profile instead of
    // the sign-in page.
    host.prefs->isLoginWith = "email";
    dashboard = nullptr;
    Open();
    dashboard->LoadProfile();
    host.Frames(2);
    EXPECT_EQ(NavigationController::listPrevScenes.back(), "profile");
    EXPECT_EQ(host.rt->ActiveScene().name(), "Profile");
    // One event per visit, so it is sent on the way to the sign-in page as well as to the profile.
    EXPECT_EQ(host.Count("20_View_Profile"), 2);
}

TEST_F(DashboardPageTest, LinksUseTheRemoteConfigurationWhenLoadedAndTheBuiltInOnesOtherwise) {
    Open();
    struct Case {
        const char* button;
        const char* event;
        const char* fallback;
        const char* remote;
    } cases[] = {
        {"Link: About Clavora", "25_Curious_about_Clavora", "https://fallback.example/about",
         "https://remote.example/about"},
        {"Link: Terms of Service", "03_View_Services", "https://fallback.example/terms",
         "https://remote.example/terms"},
        {"Link: Privacy Policy", "03_View_Privacy", "https://fallback.example/privacy",
         "https://remote.example/privacy"},
        {"Link: Support", "03_View_Support", "https://fallback.example/support",
         "https://remote.example/support"},
        {"Link: Leave feedback", "22_Long_survey", "https://fallback.example/feedback",
         "https://remote.example/feedback"},
        {"Link: Report a bug", "24_Report_Issues", "https://fallback.example/bugs",
         "https://remote.example/bugs"},
    };
    // The links are on the settings page, which has to finish sliding in before the finger can
    // reach them.
    dashboard->ClickOnMenu(7);
    Settle();
    for (const Case& c : cases) {
        host.opener.Clear();
        Tap(c.button);
        // Compares the whole list, so a tap must open exactly one address.
        EXPECT_EQ(host.opener.Requests(), std::vector<std::string>{c.fallback}) << c.button;
        EXPECT_EQ(host.Count(c.event), 1) << c.button;
    }

    JoystickConfigs::dicoConfigs["legal"] = net::JsonNode(nlohmann::json::parse(R"({"data": {
        "about_clavora": "https://remote.example/about", "terms_of_services": "https://remote.example/terms",
        "privacy_policy": "https://remote.example/privacy", "leave_feedback": "https://remote.example/feedback",
        "bug_reporting": "https://remote.example/bugs"}})"));
    // The support address comes from "default_settings", while the other five come from "legal".
    JoystickConfigs::dicoConfigs["default_settings"] = net::JsonNode(
        nlohmann::json::parse(R"({"data": {"support_url": "https://remote.example/support"}})"));
    // The page is not opened again in between, so a link's address is looked up when it is tapped.
    // Event counts are not cleared either, so they reach 2 here and 3 in the last round.
    for (const Case& c : cases) {
        host.opener.Clear();
        Tap(c.button);
        EXPECT_EQ(host.opener.Requests(), std::vector<std::string>{c.remote}) << c.button;
        EXPECT_EQ(host.Count(c.event), 2) << c.button;
    }

    // Loaded configurations without the links: nothing opens, the events still go.
    JoystickConfigs::dicoConfigs["legal"] = net::JsonNode(nlohmann::json::parse(R"({"data": {}})"));
    // Once a configuration is loaded, a missing link does not fall back to the built-in address.
    JoystickConfigs::dicoConfigs["default_settings"] =
        net::JsonNode(nlohmann::json::parse(R"({"data": {}})"));
    host.opener.Clear();
    for (const Case& c : cases) Tap(c.button);
    EXPECT_TRUE(host.opener.Requests().empty());
    EXPECT_EQ(host.Count("03_View_Support"), 3);
}

TEST_F(DashboardPageTest, ASignUpSendsAValidAddressAndAsksAgainForAnythingElse) {
    Open();
    dashboard->ClickOnMenu(6);
    Settle();
    struct Case {
        const char* field;
        const char* button;
        const char* event;
    } fields[] = {{"EmailTutorials", "SignUpTutorials", "interested_Email_Tutorials"},
                  {"EmailGames", "SignUpGames", "interested_Email_AR_Games"}};
    for (const Case& f : fields) {
        // Covers an empty field, no @ sign, nothing after it, nothing before it, and a leading
        // space, which must not be trimmed away.
        for (const char* bad : {"", "not an address", "me@", "@example.com", " me@example.com"}) {
            host.analytics.Clear();
            // The label keeps its text between attempts, so without clearing it an earlier message
            // would satisfy the check below.
            host.popups->label->text.clear();
            Widget<engine::InputField>(f.field).SetText(bad);
            Tap(f.button);
            EXPECT_EQ(host.Count(f.event), 0) << f.field << " '" << bad << "'";
            EXPECT_EQ(PopupText(), UI_pageDashboard::kInvalidEmailMessage)
                << f.field << " '" << bad << "'";
        }
        host.analytics.Clear();
        host.popups->label->text.clear();
        Widget<engine::InputField>(f.field).SetText("new.learner@example.com");
        Tap(f.button);
        const auto sent = host.analytics.EventsNamed(f.event);
        ASSERT_EQ(sent.size(), 1u) << f.field;
        EXPECT_EQ(sent[0]->properties.GetString("email"), "new.learner@example.com");
        EXPECT_TRUE(PopupText().empty()) << "no popup for a valid address";
    }
}

TEST_F(DashboardPageTest, TheMessageOfAPageGoesWhenThePageIsLeftOtherPopupsStay) {
    Open();
    dashboard->ClickOnMenu(6);
    Settle();
    Widget<engine::InputField>("EmailTutorials").SetText("not an address");
    Tap("SignUpTutorials");
    ASSERT_EQ(PopupText(), UI_pageDashboard::kInvalidEmailMessage);
    // Leaves page 6 for page 2 while the message about the address is still showing.
    dashboard->ClickOnMenu(2);
    EXPECT_TRUE(PopupText().empty()) << "the News page's message stays behind with it";
    EXPECT_EQ(UI_pageDashboard::lastPageShown, 2);
    // Raised from outside the page, so leaving page 2 for page 3 must not clear it.
    host.popups->ShowPopup("Welcome back");
    dashboard->ClickOnMenu(3);
    EXPECT_EQ(PopupText(), "Welcome back") << "a message of no page runs on";
}

TEST_F(DashboardPageTest, SavingTheGamesSignUpKeepsTheSignedInAddressUnlessANewValidOneIsGiven) {
    PreferencesManager::user.email = "signed.in@example.com";
    Open();
    dashboard->ClickOnMenu(6);
    Settle();
    struct Case {
        const char* typed;
        bool interested;
        const char* stored;
    } cases[] = {
        {"", true, "signed.in@example.com"},  // an emptied field must not erase the address
        {"typo@", false, "signed.in@example.com"},
        {"other@example.com", true, "other@example.com"},
    };
    // The rows share one record. After "typo@" the record still holds the signed-in address, and
    // the toggle is saved as 0. Only the third row replaces the address.
    for (const Case& c : cases) {
        Widget<engine::InputField>("EmailGames").SetText(c.typed);
        dashboard->isInterestedInARGames->SetIsOn(c.interested);
        Tap("SignUpGames");
        EXPECT_EQ(PreferencesManager::user.email, c.stored) << "'" << c.typed << "'";
        // The signed-in address was put straight into the record and never saved, so the store has
        // no address until the third row. The comparison goes through std::string to compare text
        // and not pointers.
        EXPECT_EQ(host.store.GetString("email", ""),
                  c.typed == std::string("other@example.com") ? c.stored : "")
            << "only a valid address is written";
        EXPECT_EQ(PreferencesManager::user.isInterestedGames, c.interested);
        EXPECT_EQ(host.store.GetInt("userIsInterestedGames"), c.interested ? 1 : 0)
            << "the toggle is always saved";
    }
}

}  // namespace
