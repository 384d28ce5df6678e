// The remote-configuration client against a real local cloud: the wire format, what each
// operation stores, the retry counters of the request families and the final reports.
#include <gtest/gtest.h>

#include "app/content/ProjectConstants.h"
#include "engine/log/Log.h"
#include "sdk/device/DeviceIdentity.h"
#include "tests/app/content/CloudTestHost.h"

namespace {

using testing_support::CallbackLog;
using testing_support::CloudTestHost;
using Family = engine::Task (JoystickController::*)(std::string, Joystick::CallBackFn, Joystick::CallBackFn, bool);

// Runs JoystickController against a local server and follows an answer from the request to the
// static maps of JoystickConfigs, the payloads list and the callbacks. Configuration requests fall
// into families, and each row here pairs a family's operation with the attempt counter it uses, as
// member pointers, so one test body can serve them all. With a success callback present, a failure
// is a recall until the counter reaches its limit, and then becomes final and is reported. Nothing
// arrives until frames run, so the tests start a task, run the host and only then look at the
// stores.
struct FamilyCase {
    const char* label;
    Family op;
    int32_t JoystickController::*counter;
};

// The legal and retention rows name the same counter, so failures of one use up the attempts of
// the other.
const FamilyCase kFamilies[] = {
    {"song list", &JoystickController::RequireDataSongList, &JoystickController::tempRequireSongListValueAttempts},
    {"settings", &JoystickController::RequireDataDefaultSettings,
     &JoystickController::tempRequirdefaultSettingsValueAttempts},
    {"legal", &JoystickController::RequireDataLegal, &JoystickController::tempRequireLegalValueAttempts},
    {"retention", &JoystickController::RequireDataRetention, &JoystickController::tempRequireLegalValueAttempts},
};

TEST(JoystickControllerTest, SuccessStoresTheAnswerAndReportsItWithTheDeviceIdBody) {
    CloudTestHost host;
    // The file holds only the inner content. The answer arrives as an envelope with this content
    // under "data" and a hash beside it.
    host.WriteConfig("default_settings", R"({"support_url": "https://help.example/"})");
    JoystickController& c = host.Client();
    EXPECT_EQ(c.baseEndPoint, host.Server().ApiBaseUrl());
    EXPECT_EQ(c.apiKey, CloudTestHost::kKey);

    CallbackLog log;
    auto task = c.StartTask(c.RequireDataDefaultSettings("default_settings", log.OnSuccess(), log.OnError(), true));
    EXPECT_EQ(log.Total(), 0u) << "callbacks never run inside the starting call";
    ASSERT_TRUE(host.RunUntilIdle(task));

    ASSERT_EQ(log.successes.size(), 1u);
    EXPECT_TRUE(log.errors.empty());
    const Joystick::CallBack& cb = log.successes[0];
    EXPECT_TRUE(cb.Success);
    EXPECT_EQ(cb.Config, "default_settings");
    // On a stored payload, URL holds the configuration's name, not the address that was asked.
    EXPECT_EQ(cb.Payload.URL, "default_settings");
    ASSERT_EQ(c.payloads.size(), 1u);
    EXPECT_EQ(c.payloads[0].PAYLOADDATA, cb.Payload.PAYLOADDATA);
    const net::JsonNode stored = JoystickConfigs::dicoConfigs["default_settings"];
    EXPECT_EQ(stored["data"]["support_url"].AsString(), "https://help.example/");
    EXPECT_EQ(stored["hash"].AsString().size(), 16u) << "the envelope is stored whole";

    const auto body = net::JsonNode::Parse(c.body);
    ASSERT_TRUE(body.ok);
    // The exact key list also fails when a further member slips into the body.
    EXPECT_EQ(body.node.Keys(), (std::vector<std::string>{"p", "u"}));
    EXPECT_TRUE(body.node["p"].IsObject());
    // "p" has to be present as an empty object. The type check above rules out a missing member or
    // an array, which could also count 0.
    EXPECT_EQ(body.node["p"].Count(), 0);
    EXPECT_TRUE(sdk::DeviceIdentity::IsValid(body.node["u"].AsString()));
    // The server writes its log line after the answer has gone out.
    ASSERT_TRUE(host.RunUntil([&] { return !host.RequestLog().empty(); }));
    // Comparing the whole list pins the method, path and status, and also shows that one request
    // was enough.
    EXPECT_EQ(host.RequestLog(), (std::vector<std::string>{"POST /api/v1/config/default_settings/dynamic 200"}));
}

TEST(JoystickControllerTest, RetentionAlsoKeepsTheRawText) {
    CloudTestHost host;
    host.WriteConfig("109_retention_rewards", R"({"retention_rewards": [{"day": 1, "amount": 10}]})");
    CallbackLog log;
    auto task = host.Client().StartTask(
        host.Client().RequireDataRetention("109_retention_rewards", log.OnSuccess(), log.OnError(), true));
    ASSERT_TRUE(host.RunUntilIdle(task));
    ASSERT_EQ(log.successes.size(), 1u);
    EXPECT_EQ(host.Client().retentionData, log.successes[0].Payload.PAYLOADDATA);
    // retentionData is the full envelope as text, so a reader has to parse it and step through
    // "data" first.
    EXPECT_EQ(net::JsonNode::Parse(host.Client().retentionData).node["data"]["retention_rewards"][0]["amount"].AsInt(),
              10);
}

// A caller that asks again on every recall: 5 reports with IsRecall, then the final one.

TEST(JoystickControllerTest, AConfigurationThatAlwaysFailsGetsFiveRecallsAndOneFinalReport) {
    for (const FamilyCase& f : kFamilies) {
        SCOPED_TRACE(f.label);
        CloudTestHost host;
        // A hundred failures outlast the six requests expected, so no attempt can succeed and
        // reset the counter.
        host.Server().Faults().FailNext("broken", 100, localcloud::Fault::WithStatus(503));
        JoystickController& c = host.Client();
        engine::LogCapture logs;
        std::vector<Joystick::CallBack> errors;
        // A std::function is used because a lambda cannot call itself by name. It is captured by
        // reference, so it must stay alive until the last callback has run, which the wait for the
        // final report ensures.
        std::function<void()> ask = [&] {
            // The success callback does nothing but must not be null, since without one the first
            // failure would be final and no recall would follow.
            c.StartTask((c.*f.op)("broken", [](const Joystick::CallBack&) {},
                                  [&](const Joystick::CallBack& cb) {
                                      errors.push_back(cb);
                                      // Asking again only on a recall is what ends the chain: the
                                      // final report starts no new request.
                                      if (cb.IsRecall) ask();
                                  },
                                  true));
        };
        ask();
        // The empty check comes first because back() on an empty vector is undefined.
        ASSERT_TRUE(host.RunUntil([&] { return !errors.empty() && !errors.back().IsRecall; }));
        // A further frame gives an extra request or report the chance to show up before the counts
        // are checked.
        host.Runtime().Frame(CloudTestHost::kFrame);

        // The first request and five repeats give six errors: indexes 0 to 4 are recalls and index
        // 5 is the final one. The tally below must show the same six requests.
        ASSERT_EQ(errors.size(), 6u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(errors[i].IsRecall) << i;
            EXPECT_EQ(errors[i].URL, "") << "the URL comes with the final report only";
        }
        EXPECT_EQ(errors[5].URL, host.Server().ApiBaseUrl() + "/config/broken/dynamic");
        EXPECT_EQ(errors[5].Error, "HTTP 503");
        // The final report leaves the counter at its limit instead of resetting it. A later
        // failure in the same family is therefore final at once, until a success resets the
        // counter.
        EXPECT_EQ(c.*f.counter, ProjectConstants::MaxRequestForAPIAttempts);
        EXPECT_EQ(host.Server().Tally().Count("broken"), 6);
        EXPECT_FALSE(JoystickConfigs::dicoConfigs.contains("broken"));
        EXPECT_TRUE(c.payloads.empty());

        const auto reports = host.Events("Joystick_request_error");
        // Five recalls stay silent in analytics, so a configuration that keeps failing gives one
        // event and not six.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0]->properties.GetString("ErrorType"),
                  "OnSuccessCallback is nul: False, config is broken,  error is HTTP 503");
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error,
                                  " config is broken, request.error.ToString(): HTTP 503"));
    }
}

TEST(JoystickControllerTest, TwoFailingConfigurationsOfOneFamilyShareTheCounter) {
    CloudTestHost host;
    host.Server().Faults().FailNext("legal", 100, localcloud::Fault::WithStatus(500));
    host.Server().Faults().FailNext("109_retention_rewards", 100, localcloud::Fault::WithStatus(500));
    JoystickController& c = host.Client();
    std::vector<Joystick::CallBack> errors;
    int finals = 0;
    std::function<void(const std::string&, bool)> ask = [&](const std::string& name, bool retention) {
        // name and retention are copied because they belong to a call that has returned by the
        // time the callback runs. The rest is captured by reference and lives as long as the test.
        auto onError = [&, name, retention](const Joystick::CallBack& cb) {
            errors.push_back(cb);
            if (cb.IsRecall)
                ask(name, retention);
            else
                ++finals;
        };
        auto onSuccess = [](const Joystick::CallBack&) {};
        c.StartTask(retention ? c.RequireDataRetention(name, onSuccess, onError, true)
                              : c.RequireDataLegal(name, onSuccess, onError, true));
    };
    ask("legal", false);
    ask("109_retention_rewards", true);
    // Both chains have to end before counting, and the order in which they reach the limit does
    // not matter.
    ASSERT_TRUE(host.RunUntil([&] { return finals == 2; }));

    const auto recalls = std::count_if(errors.begin(), errors.end(), [](auto& e) { return e.IsRecall; });
    // Five recalls are shared between the two names. Separate counters would give five each, so 10
    // recalls and 12 errors in all.
    EXPECT_EQ(recalls, 5);
    // Five recalls and two final failures make 7, and each one had its own request, hence the
    // tally of 7 below.
    EXPECT_EQ(errors.size(), 7u);
    EXPECT_EQ(host.Server().Tally().Count("legal") + host.Server().Tally().Count("109_retention_rewards"), 7);
    // The counter is shared but the reports are not: each name sends its own final one.
    EXPECT_EQ(host.Events("Joystick_request_error").size(), 2u);
}

TEST(JoystickControllerTest, OnlyASuccessWithASuccessCallbackResetsTheCounter) {
    CloudTestHost host;
    host.WriteConfig("legal", R"({"about_clavora": "We teach piano."})");
    JoystickController& c = host.Client();
    // A start value other than 0 makes a reset visible, and also shows that a quiet success leaves
    // the value alone.
    c.tempRequireLegalValueAttempts = 3;

    CallbackLog log;
    auto quiet = c.StartTask(c.RequireDataLegal("legal", nullptr, log.OnError(), true));
    ASSERT_TRUE(host.RunUntilIdle(quiet));
    EXPECT_EQ(JoystickConfigs::dicoConfigs["legal"]["data"]["about_clavora"].AsString(), "We teach piano.");
    // Without a success callback the answer is still stored in the map and in payloads. Only the
    // reset and the callback are left out.
    EXPECT_EQ(c.payloads.size(), 1u);
    EXPECT_EQ(c.tempRequireLegalValueAttempts, 3) << "no success callback: the counter stays";
    EXPECT_EQ(log.Total(), 0u);

    auto reported = c.StartTask(c.RequireDataLegal("legal", log.OnSuccess(), log.OnError(), true));
    ASSERT_TRUE(host.RunUntilIdle(reported));
    // The same request with a success callback takes the counter from 3 to 0.
    EXPECT_EQ(c.tempRequireLegalValueAttempts, 0);
    EXPECT_EQ(log.successes.size(), 1u);
}

// Every kind of failure ends in the error callback and the final report; nothing is stored.

TEST(JoystickControllerTest, RequireSongAlwaysDownloadsAndStoresTheNotes) {
    CloudTestHost host;
    host.WriteConfig("ode_to_joy", R"({"Items": [{"note": 64}]})");
    JoystickController& c = host.Client();
    CallbackLog log;
    // The second pass asks for a song that is already stored. It must be downloaded again, unlike
    // the start-up configurations, which are skipped once present.
    for (int i = 0; i < 2; ++i) {
        auto task = c.StartTask(c.RequireSong("ode_to_joy", log.OnSuccess(), log.OnError(), true));
        ASSERT_TRUE(host.RunUntilIdle(task));
    }
    EXPECT_EQ(host.Server().Tally().Count("ode_to_joy"), 2);
    ASSERT_EQ(log.successes.size(), 2u);
    EXPECT_EQ(log.successes[1].Config, "ode_to_joy");
    EXPECT_EQ(JoystickConfigs::dicoSongs["ode_to_joy"]["data"]["Items"][0]["note"].AsInt(), 64);
    // Songs go to dicoSongs only, so a song's name cannot take the place of a configuration.
    EXPECT_FALSE(JoystickConfigs::dicoConfigs.contains("ode_to_joy"));
    // payloads grows with each success, even for the same name, while the map keeps one entry per
    // name.
    EXPECT_EQ(c.payloads.size(), 2u);
}

TEST(JoystickControllerTest, LoadTextIntoUISetsTheMemberOrAnEmptyText) {
    struct Case {
        const char* key;
        const char* expected;
    };
    // Both requests succeed. The second asks for a key the answer lacks, and the label must then
    // be emptied instead of keeping "before".
    for (const Case& k : {Case{"terms_of_services", "Be kind."}, Case{"no_such_key", ""}}) {
        SCOPED_TRACE(k.key);
        CloudTestHost host;
        host.WriteConfig("legal", R"({"terms_of_services": "Be kind."})");
        auto& label = host.Runtime().CreateObject("Label").AddComponent<engine::Text>();
        label.text = "before";
        auto task = host.Client().StartTask(host.Client().LoadTextIntoUI("legal", k.key, &label));
        ASSERT_TRUE(host.RunUntilIdle(task));
        EXPECT_EQ(label.text, k.expected);
        EXPECT_FALSE(JoystickConfigs::dicoConfigs.contains("legal")) << "stores nothing";
    }
}

TEST(JoystickControllerTest, LoadNewHashTakesTheCatalogueAndAFailureKeepsThePreviousOne) {
    CloudTestHost host;
    host.WriteConfig("legal", R"({"a": 1})");
    host.WriteConfig("default_settings", R"({"b": 2})");
    JoystickController& c = host.Client();

    // The catalogue has a fault target of its own because it is not asked for by a configuration
    // name. Only the first request is broken, so the next one succeeds.
    host.Server().Faults().FailNext(localcloud::FaultInjector::CatalogTarget(), 1, localcloud::Fault::Garbage());
    auto failed = c.StartTask(c.LoadNewHash());
    ASSERT_TRUE(host.RunUntilIdle(failed));
    EXPECT_FALSE(JoystickConfigs::hashNew.Exists()) << "null at start, and still null";
    const auto reports = host.Events("Joystick_request_error");
    ASSERT_EQ(reports.size(), 1u);
    // This report names its subject in a "config" property, with a fixed text in place of a
    // configuration name.
    EXPECT_EQ(reports[0]->properties.GetString("config"), "hash data");

    auto fetched = c.StartTask(c.LoadNewHash());
    ASSERT_TRUE(host.RunUntilIdle(fetched));
    const net::JsonNode catalog = JoystickConfigs::hashNew["catalog"];
    // Two entries for the two files written above.
    ASSERT_EQ(catalog.Count(), 2);
    // "legal" was written first but comes second, so code that reads the catalogue should search
    // by name and not rely on the order of writing.
    EXPECT_EQ(catalog[0]["n"].AsString(), "default_settings");
    EXPECT_EQ(catalog[1]["h"].AsString().size(), 16u);

    // This failure follows a good answer. CompareHash reads hashNew, so a failed request must not
    // clear the catalogue it needs.
    host.Server().Faults().FailNext(localcloud::FaultInjector::CatalogTarget(), 1, localcloud::Fault::WithStatus(500));
    auto again = c.StartTask(c.LoadNewHash());
    ASSERT_TRUE(host.RunUntilIdle(again));
    EXPECT_EQ(JoystickConfigs::hashNew["catalog"].Count(), 2) << "a failure leaves the last catalogue";
}

TEST(JoystickControllerTest, ParseDataGivesTheNodeOrTheEmptyNode) {
    EXPECT_EQ(JoystickController::ParseData(R"({"data": {"x": 3}})")["data"]["x"].AsInt(), 3);
    // Text that is not JSON, and empty text, give a node that does not exist rather than an error,
    // so callers have to test Exists().
    EXPECT_FALSE(JoystickController::ParseData("<html>").Exists());
    EXPECT_FALSE(JoystickController::ParseData("").Exists());
}

TEST(JoystickControllerTest, ASecondControllerRemovesItself) {
    CloudTestHost host;
    auto& second = host.Runtime().CreateObject("Second").AddComponent<JoystickController>();
    // The duplicate is expected to be gone after one frame, so the reference to it must not be
    // used from here on.
    host.Runtime().Frame(CloudTestHost::kFrame);
    EXPECT_EQ(JoystickController::instance.Get(), &host.Client());
    EXPECT_EQ(host.Runtime().Find("Second"), nullptr);
    (void)second;
}

}  // namespace
