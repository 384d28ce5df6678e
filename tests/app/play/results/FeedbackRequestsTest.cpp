// The rating request on the 4th play scene and the feedback request on the 6th, shown on the
// results (never while the song plays) and not again once answered or closed, their
// buttons' events, and which links they open: the store page for a rating, the remote "legal"
// links when cached and https, the built-in ones otherwise.
#include <gtest/gtest.h>

#include "app/content/JoystickConfigs.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/app/play/results/ResultsHost.h"

namespace {

using testing_support::ResultsHost;

// Takes the rating and feedback requests from the play scene count to the opened link. Creating a
// host opens a play scene and raises the stored "SC" by one; Results then shows the popup due for
// that number, and a click on it logs an event, closes it and, for the stars and link buttons,
// opens an address. The counter, the dismissed flags and the cached configurations live outside
// the host and outlast it. A test therefore presets them before creating one, storing SC one below
// the scene it wants.
constexpr const char* kStoreLink = "market://details?id=com.clavora.piano";

class FeedbackRequestsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SettingsStore::Current().DeleteAll();
        // The flags are static, so a request closed in one test would otherwise stay closed in the
        // next.
        FeedbackManager::ratingDismissed = FeedbackManager::feedbackDismissed = false;
    }
    // The play's results open.
    static void Results(ResultsHost& host) { host.feedback().ShowRequestOnResults(); }
    void TearDown() override {
        JoystickConfigs::dicoConfigs.clear();
        engine::SettingsStore::Current().DeleteAll();
    }
};

TEST_F(FeedbackRequestsTest, RatingOnTheFourthPlaySceneFeedbackOnTheSixth) {
    ResultsHost host;  // the first play scene
    for (int scene = 1; scene <= 8; ++scene) {
        // The host's construction already counted scene 1; opening another here would put the loop
        // one ahead.
        if (scene > 1) host.OpenPlayScene();
        EXPECT_EQ(engine::SettingsStore::Current().GetInt("SC"), scene);
        EXPECT_EQ(host.feedback().songCount, scene);
        EXPECT_FALSE(host.feedback().ratingPopup->activeSelf()) << "not while the song plays";
        EXPECT_FALSE(host.feedback().feedbackPopup->activeSelf()) << "not while the song plays";
        Results(host);
        // The number has to match exactly: scene 5 shows no rating request although the one on
        // scene 4 was left unanswered.
        EXPECT_EQ(host.feedback().ratingPopup->activeSelf(), scene == 4) << "scene " << scene;
        EXPECT_EQ(host.feedback().feedbackPopup->activeSelf(), scene == 6) << "scene " << scene;
    }
}

TEST_F(FeedbackRequestsTest, CountContinuesFromTheStoredValue) {
    engine::SettingsStore::Current().SetInt("SC", 5);
    ResultsHost host;
    Results(host);
    // The stored 5 becomes 6 with the host's scene, which brings the feedback request; the
    // rating's number, 4, has been passed.
    EXPECT_EQ(host.feedback().songCount, 6);
    EXPECT_TRUE(host.feedback().feedbackPopup->activeSelf());
    EXPECT_FALSE(host.feedback().ratingPopup->activeSelf());
}

TEST_F(FeedbackRequestsTest, EachStarSendsItsEventThenOpensTheStorePage) {
    for (int stars = 1; stars <= 5; ++stars) {
        // Set back on each pass: the previous host raised the count to 4 and its star answered the
        // request, so without both resets the popup would not open again.
        engine::SettingsStore::Current().SetInt("SC", 3);
        FeedbackManager::ratingDismissed = false;
        ResultsHost host;
        Results(host);
        ASSERT_TRUE(host.feedback().ratingPopup->activeSelf());
        // Stars count from 1 and the buttons from 0, so five stars is index 4.
        host.objects.ratingStars[static_cast<size_t>(stars - 1)]->Click();
        EXPECT_EQ(host.EventNames().back(), "Feedback_" + std::to_string(stars) + "star");
        EXPECT_EQ(host.urls.Requests(), std::vector<std::string>{kStoreLink});
        EXPECT_FALSE(host.feedback().ratingPopup->activeSelf());
    }
}

TEST_F(FeedbackRequestsTest, RatingsOutsideOneToFiveDoNothing) {
    ResultsHost host;
    // Taken after the host is up, so events logged while it opened do not matter.
    const size_t before = host.analytics.Events().size();
    for (int val : {0, 6, -1}) host.feedback().GivenRating(val);
    EXPECT_EQ(host.analytics.Events().size(), before);
    EXPECT_EQ(host.urls.Count(), 0);
}

TEST_F(FeedbackRequestsTest, ClosingTheRatingRequest) {
    engine::SettingsStore::Current().SetInt("SC", 3);
    ResultsHost host;
    Results(host);
    host.objects.ratingClose->Click();
    EXPECT_EQ(host.EventNames().back(), "Feedback_RatingCrossBtnPressed");
    EXPECT_FALSE(host.feedback().ratingPopup->activeSelf());
    EXPECT_EQ(host.urls.Count(), 0);
    // The results of a replay in the same run do not ask again.
    Results(host);
    // No scene was opened in between, so the count is still 4 and only the earlier closing keeps
    // the popup away.
    EXPECT_FALSE(host.feedback().ratingPopup->activeSelf());
}

// What the cached "legal" configuration holds for one link, and what opens.
struct LinkCase {
    std::optional<std::string> legal;  // no value: the configuration is not cached
    bool remoteOpens;
};

// Being https is not enough, as the address with a space shows. A market link is refused from the
// configuration too, although the rating opens one that is built in.
const LinkCase kLinks[] = {
    {std::nullopt, false},
    {"https://remote.example/invite", true},
    {"http://remote.example/invite", false},
    {"javascript:alert(1)", false},
    {"market://details?id=x", false},
    {"https://remote.example/a b", false},
    {"", false},
};

TEST_F(FeedbackRequestsTest, FeedbackLinksComeFromTheLegalConfigurationOnlyWhenHttps) {
    struct Button {
        // A pointer to member, so the table can be written before a host exists and applied to
        // each new host's objects.
        engine::Button* scenes::ResultsPopupObjects::*button;
        const char* key;
        const char* event;
        const std::string* fallback;
    };
    const Button buttons[] = {
        {&scenes::ResultsPopupObjects::discord, "discord_url", "Feedback_DiscordBtnPressed", &FeedbackManager::discordUrl},
        {&scenes::ResultsPopupObjects::whatsapp, "whatsapp_url", "Feedback_WhatasppBtnPressed",
         &FeedbackManager::whatsappUrl},
        {&scenes::ResultsPopupObjects::survey, "leave_feedback", "Feedback_SurveyBtnPressed",
         &FeedbackManager::surveyFeedback},
    };
    for (const LinkCase& c : kLinks) {
        for (const Button& b : buttons) {
            engine::SettingsStore::Current().SetInt("SC", 5);
            if (c.legal) {
                // The links sit one level down, inside "data", and just the link of the button
                // under test is given.
                nlohmann::json data = {{"data", {{b.key, *c.legal}, {"about_clavora", "text"}}}};
                // Stored under the name RemoteName makes of "legal", not under "legal" itself, and
                // before the host is created.
                JoystickConfigs::dicoConfigs[JoystickConfigs::RemoteName("legal")] = net::JsonNode(data);
            } else {
                JoystickConfigs::dicoConfigs.clear();
            }
            FeedbackManager::feedbackDismissed = false;
            ResultsHost host;
            Results(host);
            ASSERT_TRUE(host.feedback().feedbackPopup->activeSelf());
            (host.objects.*b.button)->Click();
            const std::string label = b.key + std::string(" = ") + c.legal.value_or("(not cached)");
            EXPECT_EQ(host.EventNames().back(), b.event) << label;
            EXPECT_EQ(host.urls.Last(), c.remoteOpens ? *c.legal : *b.fallback) << label;
            // Exactly one address opens, so a refused remote link is replaced by the built-in one
            // and not tried first.
            EXPECT_EQ(host.urls.Count(), 1) << label;
            EXPECT_FALSE(host.feedback().feedbackPopup->activeSelf()) << label;
        }
    }
}

TEST_F(FeedbackRequestsTest, BuiltInLinksAreHttpsAddresses) {
    // These are what opens when the configured link is refused, so they are held to the https rule
    // themselves.
    for (const std::string* link : {&FeedbackManager::discordUrl, &FeedbackManager::whatsappUrl,
                                    &FeedbackManager::surveyFeedback})
        EXPECT_TRUE(sdk::UrlOpener::IsWebAddress(*link, sdk::WebScheme::HttpsOnly)) << *link;
}

TEST_F(FeedbackRequestsTest, NoThanksClosesTheFeedbackRequest) {
    engine::SettingsStore::Current().SetInt("SC", 5);
    ResultsHost host;
    Results(host);
    host.objects.noThanks->Click();
    EXPECT_EQ(host.EventNames().back(), "Feedback_NoThanks");
    EXPECT_FALSE(host.feedback().feedbackPopup->activeSelf());
    EXPECT_EQ(host.urls.Count(), 0);
}

TEST_F(FeedbackRequestsTest, ASecondFeedbackManagerRemovesItselfAndCountsNothing) {
    ResultsHost host;
    FeedbackManager& first = host.feedback();
    engine::SceneObject& extra = host.rt->CreateObject("Extra");
    // A second component on the object shows that just the manager goes; a surplus
    // SongItemController, by contrast, takes its whole object with it.
    extra.AddComponent<engine::Text>();
    extra.AddComponent<FeedbackManager>();
    host.Frames(2);
    EXPECT_EQ(FeedbackManager::instance.Get(), &first);
    ASSERT_TRUE(host.rt->Find("Extra")) << "its object stays, with what else it carries";
    EXPECT_EQ(extra.GetComponent<FeedbackManager>(), nullptr);
    EXPECT_NE(extra.GetComponent<engine::Text>(), nullptr);
    // The one play scene of the host; had the extra manager counted as well, this would be 2.
    EXPECT_EQ(engine::SettingsStore::Current().GetInt("SC"), 1);
}

}  // namespace
