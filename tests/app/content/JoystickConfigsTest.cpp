// The configuration store: its name table, the readers with their fallbacks, the start-up
// downloads that skip what is already stored, and the catalogue comparison.
#include <gtest/gtest.h>

#include "app/ui/LoadingController.h"
#include "tests/app/content/CloudTestHost.h"

namespace {

using testing_support::CloudTestHost;

// Exercises the static stores of JoystickConfigs, which outlive a single test, so the tests rely
// on a new CloudTestHost starting with them empty. JSON is planted directly in dicoConfigs,
// hashOld or hashNew, a reader or task is run, and the result is checked in the maps, a label, the
// server's tally or the saved "hash" key. Work that needs no download is expected to be finished
// when StartTask returns, while the rest needs the host to run frames. Json builds the planted
// nodes and records a failure on bad text without stopping the test.
net::JsonNode Json(const std::string& text) {
    auto parsed = net::JsonNode::Parse(text);
    EXPECT_TRUE(parsed.ok) << text;
    return parsed.node;
}

TEST(JoystickConfigsTest, InitFillsTheNameTableAndTheCoversBase) {
    CloudTestHost host;
    EXPECT_EQ(JoystickConfigs::dicoConfigNames, (std::map<std::string, std::string>{
                                                     {"list songs", "song_library"},
                                                     {"settings", "default_settings"},
                                                     {"legal", "legal"},
                                                     {"retention_reward", "109_retention_rewards"},
                                                 }));
    EXPECT_EQ(JoystickConfigs::assetStorageUrl, host.Server().CoversUrl());
    // An unknown local name gives an empty string instead of being passed through as a remote
    // name.
    EXPECT_EQ(JoystickConfigs::RemoteName("nothing"), "");
}

// What decides is whether the configuration is stored, not whether it has the member. Once "legal"
// is stored with only privacy_policy, TermsLink changes from the fallback address to an empty
// string.
TEST(JoystickConfigsTest, ReadersUseTheFallbackOnlyWhileTheConfigurationIsAbsent) {
    CloudTestHost host;
    EXPECT_EQ(JoystickConfigs::SupportLink(), "https://fallback.example/support");
    EXPECT_EQ(JoystickConfigs::TermsLink(), "https://fallback.example/terms");

    // Planted nodes need the "data" wrapper because the readers look inside the envelope of an
    // answer. WriteConfig takes the bare content instead, and the local cloud adds the envelope.
    JoystickConfigs::dicoConfigs["default_settings"] = Json(R"({"data": {"support_url": "https://help.example"}})");
    JoystickConfigs::dicoConfigs["legal"] = Json(R"({"data": {"privacy_policy": "https://p.example"}})");
    EXPECT_EQ(JoystickConfigs::SupportLink(), "https://help.example");
    EXPECT_EQ(JoystickConfigs::PrivacyLink(), "https://p.example");
    EXPECT_EQ(JoystickConfigs::TermsLink(), "") << "a loaded configuration without the member gives nothing";
    // Even a fallback passed by the caller is ignored here, since "legal" is stored and merely
    // lacks discord_url.
    EXPECT_EQ(JoystickConfigs::ReadConfigText("legal", "discord_url", "https://own.example"), "");
}

TEST(JoystickConfigsTest, ShowLegalTextReadsTheStoreOrFetchesIntoTheLabel) {
    CloudTestHost host;
    host.WriteConfig("legal", R"({"about_clavora": "fetched"})");
    auto& label = host.Runtime().CreateObject("Label").AddComponent<engine::Text>();
    host.Configs().ShowLegalText("about_clavora", &label);
    ASSERT_TRUE(host.RunUntil([&] { return label.text == "fetched"; }));
    EXPECT_EQ(host.Server().Tally().Count("legal"), 1);

    // The server still holds "fetched", so "stored" can only come from the map. The label is
    // checked without running a frame, which shows that this route does not wait.
    JoystickConfigs::dicoConfigs["legal"] = Json(R"({"data": {"about_clavora": "stored"}})");
    host.Configs().ShowLegalText("about_clavora", &label);
    EXPECT_EQ(label.text, "stored");
    EXPECT_EQ(host.Server().Tally().Count("legal"), 1);
}

TEST(JoystickConfigsTest, DoAPISkipsAStoredConfigurationAndCountsNothing) {
    CloudTestHost host;
    auto& bar = host.Runtime().CreateObject("Loading").AddComponent<LoadingController>();
    bar.totalRequestCount = 4;
    host.Runtime().Frame(CloudTestHost::kFrame);
    // An empty data object is enough for the skip: presence in the map counts, not content.
    JoystickConfigs::dicoConfigs["legal"] = Json(R"({"data": {}})");
    auto task = host.Configs().StartTask(host.Configs().DoAPILegal("legal"));
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(host.Server().Tally().Total(), 0);
    // A skipped configuration does not move the loading bar, so only the real download below
    // brings the count to 1.
    EXPECT_EQ(bar.successRequestCount(), 0);

    host.WriteConfig("default_settings", R"({"support_url": "s"})");
    // The argument is the local name "settings", while the server file and the map key are
    // "default_settings". The name table links the two.
    auto fetch = host.Configs().StartTask(host.Configs().DoAPISettings("settings"));
    ASSERT_TRUE(host.RunUntilIdle(fetch));
    EXPECT_EQ(bar.successRequestCount(), 1);
    EXPECT_TRUE(JoystickConfigs::dicoConfigs.contains("default_settings"));
}

TEST(JoystickConfigsTest, AStartUpConfigurationThatFailsIsReportedOnceAndNotAskedAgain) {
    CloudTestHost host;
    // Ten failures are queued though one request is expected, so an unwanted second attempt would
    // fail as well and show up in the tally.
    host.Server().Faults().FailNext("109_retention_rewards", 10, localcloud::Fault::WithStatus(503));
    auto task = host.Configs().StartTask(host.Configs().DoAPIRetention("retention_reward"));
    ASSERT_TRUE(host.RunUntilIdle(task));
    // One more frame gives a repeated request the chance to start before the tally is read.
    host.Runtime().Frame(CloudTestHost::kFrame);
    EXPECT_EQ(host.Server().Tally().Count("109_retention_rewards"), 1);
    // Retention requests count on the legal counter, so this is the field that the single failure
    // leaves at 1.
    EXPECT_EQ(host.Client().tempRequireLegalValueAttempts, 1);
    const auto reports = host.Events("Joystick_request_error");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->properties.GetString("ErrorType"),
              "URL is , HandleError is config is 109_retention_rewards,  error is HTTP 503");
}

// CompareHash on every combination of stored and fresh catalogue.
TEST(JoystickConfigsTest, CompareHashWritesOnlyARealChange) {
    struct Case {
        const char* label;
        const char* stored;  // hashOld
        const char* fresh;   // hashNew; "" = never fetched
        const char* savedLegalHash;  // "" = nothing written
    };
    // Three rows expect a write: the hash differs (aa against bb saves bb), the stored catalogue
    // lacks the entry, or it has no catalog at all. In the other four the fresh side is equal or
    // has nothing usable, and the stored side must survive.
    const Case cases[] = {
        {"equal", R"({"catalog":[{"n":"legal","h":"aa"}]})", R"({"catalog":[{"n":"legal","h":"aa"}]})", ""},
        {"changed", R"({"catalog":[{"n":"legal","h":"aa"}]})", R"({"catalog":[{"n":"legal","h":"bb"}]})", "bb"},
        {"catalogue request failed", R"({"catalog":[{"n":"legal","h":"aa"}]})", "", ""},
        {"answer without catalog", R"({"catalog":[{"n":"legal","h":"aa"}]})", R"({"error":"x"})", ""},
        {"fresh lacks the entry", R"({"catalog":[{"n":"legal","h":"aa"}]})", R"({"catalog":[{"n":"x","h":"cc"}]})", ""},
        {"stored lacks the entry", R"({"catalog":[{"n":"x","h":"cc"}]})", R"({"catalog":[{"n":"legal","h":"bb"}]})",
         "bb"},
        {"stored without catalog", R"({"old":"format"})", R"({"catalog":[{"n":"legal","h":"bb"}]})", "bb"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // A new host for each row keeps a saved "hash" key or a fresh catalogue from reaching the
        // next row.
        CloudTestHost host;
        JoystickConfigs::hashOld = Json(k.stored);
        // The empty string is not parsed. hashNew then stays as the new host left it, which is the
        // state after a catalogue request that failed.
        if (*k.fresh) JoystickConfigs::hashNew = Json(k.fresh);
        auto task = host.Configs().StartTask(host.Configs().CompareHash("legal"));
        EXPECT_FALSE(task.Running());
        // With no write expected, neither the saved key nor the catalogue in memory may change.
        // Both sides go through ToJson, so formatting of the literals does not matter.
        if (!*k.savedLegalHash) {
            EXPECT_FALSE(host.Store().HasKey("hash"));
            EXPECT_EQ(JoystickConfigs::hashOld.ToJson(), Json(k.stored).ToJson());
            continue;
        }
        ASSERT_TRUE(host.Store().HasKey("hash"));
        const net::JsonNode saved = Json(host.Store().GetString("hash"));
        std::string legal;
        // The entry is looked up by name because the place of an added entry is not part of the
        // rule. If it is missing, legal stays empty and the comparison below fails.
        for (int i = 0; i < saved["catalog"].Count(); ++i)
            if (saved["catalog"][i]["n"].AsString() == "legal") legal = saved["catalog"][i]["h"].AsString();
        EXPECT_EQ(legal, k.savedLegalHash);
        // The saved text and hashOld must stay the same catalogue, or later comparisons would
        // depend on which copy is read.
        EXPECT_EQ(saved.ToJson(), JoystickConfigs::hashOld.ToJson());
    }
}

TEST(JoystickConfigsTest, CompareHashKeepsTheOtherEntries) {
    CloudTestHost host;
    JoystickConfigs::hashOld = Json(R"({"catalog":[{"n":"default_settings","h":"s1"},{"n":"legal","h":"l1"}]})");
    // Both hashes are new here, but only the compared name may be taken over. default_settings
    // stays at s1, so a later comparison for it can still see the change to s2.
    JoystickConfigs::hashNew = Json(R"({"catalog":[{"n":"default_settings","h":"s2"},{"n":"legal","h":"l2"}]})");
    auto task = host.Configs().StartTask(host.Configs().CompareHash("legal"));
    EXPECT_EQ(JoystickConfigs::hashOld.ToJson(),
              Json(R"({"catalog":[{"n":"default_settings","h":"s1"},{"n":"legal","h":"l2"}]})").ToJson());
}

TEST(JoystickConfigsTest, ASecondStoreRemovesItself) {
    CloudTestHost host;
    host.Runtime().CreateObject("Second").AddComponent<JoystickConfigs>();
    // The duplicate is expected to be gone after one frame, with the instance pointer still on the
    // first store.
    host.Runtime().Frame(CloudTestHost::kFrame);
    EXPECT_EQ(JoystickConfigs::instance.Get(), &host.Configs());
    EXPECT_EQ(host.Runtime().Find("Second"), nullptr);
}

}  // namespace
