// Failures of the remote-configuration client against a real local cloud: every kind of broken
// answer, names that cannot travel in a path, songs and texts that fail, and no network at all.
#include <gtest/gtest.h>

#include "tests/app/content/CloudTestHost.h"

namespace {

using testing_support::CallbackLog;
using testing_support::CloudTestHost;

// Each test sets up a failure in the server, the client or the content folder, starts a request
// and runs frames until the outcome arrives. The outcome is then read from three places: the
// callback log, the analytics events and the server's tally. The tally separates requests refused
// on the device, which leave it at 0, from those the server answered with an error. Callbacks are
// expected only in a later frame, not inside the starting call, so every check of them follows a
// run of the host.
TEST(JoystickControllerTest, FailuresOfEveryKindEndInTheErrorCallbackAndTheReport) {
    struct Case {
        const char* label;
        // Runs after the host is up and a valid "legal" file is written, so the arranged fault is
        // the only reason for the request to fail.
        std::function<void(CloudTestHost&)> arrange;
        // An empty string is found in any text, so those rows only require that Error is not
        // empty.
        const char* errorContains;
    };
    const Case cases[] = {
        {"garbage body", [](CloudTestHost& h) { h.Server().Faults().FailNext("legal", 1, localcloud::Fault::Garbage()); },
         "answer is not JSON"},
        {"server error", [](CloudTestHost& h) { h.Server().Faults().FailNext("legal", 1, localcloud::Fault::WithStatus(500)); },
         "HTTP 500"},
        {"dropped connection", [](CloudTestHost& h) { h.Server().Faults().FailNext("legal", 1, localcloud::Fault::Drop()); },
         ""},
        {"timeout",
         [](CloudTestHost& h) {
             // The client's limit is far shorter than the 3000 ms delay, so it gives up long
             // before the answer would come.
             h.Client().requestTimeout = 0.3;
             h.Server().Faults().DelayAnswers(std::chrono::milliseconds(3000), "legal");
         },
         "timed out"},
        {"wrong key", [](CloudTestHost& h) { h.Client().apiKey = "WrongWrongWrongWrongWrongWrong00"; }, "HTTP 401"},
        {"unknown configuration", [](CloudTestHost& h) { std::filesystem::remove(h.ContentDir() / "legal.json"); },
         "HTTP 404"},
        {"unreadable configuration", [](CloudTestHost& h) { h.WriteConfig("legal", "{broken"); }, "HTTP 500"},
        {"no server", [](CloudTestHost& h) { h.Server().Stop(); }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        CloudTestHost host;
        host.WriteConfig("legal", R"({"about_clavora": "x"})");
        k.arrange(host);
        CallbackLog log;
        JoystickController& c = host.Client();
        auto task = c.StartTask(c.RequireDataLegal("legal", nullptr, log.OnError(), true));
        ASSERT_TRUE(host.RunUntilIdle(task));
        // This has to be an ASSERT, because errors[0] is read right after it.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(log.successes.empty());
        const Joystick::CallBack& cb = log.errors[0];
        EXPECT_FALSE(cb.IsRecall) << "without a success callback the first failure is final";
        EXPECT_FALSE(cb.Error.empty());
        EXPECT_NE(cb.Error.find(k.errorContains), std::string::npos) << cb.Error;
        EXPECT_FALSE(JoystickConfigs::dicoConfigs.contains("legal"));
        EXPECT_TRUE(c.payloads.empty());
        const auto reports = host.Events("Joystick_request_error");
        ASSERT_EQ(reports.size(), 1u);
        const std::string text = reports[0]->properties.GetString("ErrorType");
        // rfind with position 0 matches only at the start, which makes this a prefix check. The
        // rest of the text differs from row to row. "True" stands for the null success callback
        // passed above.
        EXPECT_EQ(text.rfind("OnSuccessCallback is nul: True, config is legal,  error is ", 0), 0u) << text;
        EXPECT_EQ(text.find(CloudTestHost::kKey), std::string::npos);
        host.Server().Faults().Clear();
    }
}

// Names that cannot be one path segment are refused without a request, as a final failure.

TEST(JoystickControllerTest, NamesThatAreNotOnePathSegmentAreRefusedUnsent) {
    // The list covers separators, the empty name, a tab followed by "here", and two dots even in
    // the middle of a name, as in "x..y".
    for (const char* name : {"a/b", "..", "x..y", "x?y=1", "x#y", "", "tab\there"}) {
        SCOPED_TRACE(name);
        CloudTestHost host;
        JoystickController& c = host.Client();
        CallbackLog song, legal;
        // Starting from 0 lets the check below show that a refused name uses up none of the
        // family's attempts.
        c.tempRequireLegalValueAttempts = 0;
        auto t1 = c.StartTask(c.RequireSong(name, song.OnSuccess(), song.OnError(), true));
        auto t2 = c.StartTask(c.RequireDataLegal(name, legal.OnSuccess(), legal.OnError(), true));
        EXPECT_EQ(song.Total() + legal.Total(), 0u) << "not inside the starting call either";
        ASSERT_TRUE(host.RunUntil([&] { return !t1.Running() && !t2.Running(); }));
        ASSERT_EQ(song.errors.size(), 1u);
        ASSERT_EQ(legal.errors.size(), 1u);
        // A success callback was passed here, so the missing recall comes from the refusal itself
        // and not from a null callback.
        EXPECT_FALSE(legal.errors[0].IsRecall) << "asking again cannot help";
        EXPECT_EQ(c.tempRequireLegalValueAttempts, 0);
        EXPECT_EQ(host.Server().Tally().Total(), 0);
    }
}

TEST(JoystickControllerTest, ANameWithOtherCharactersTravelsAsOneEncodedSegment) {
    CloudTestHost host;
    JoystickController& c = host.Client();
    CallbackLog log;
    auto task = c.StartTask(c.RequireSong("Für Elise (easy)", log.OnSuccess(), log.OnError(), false));
    ASSERT_TRUE(host.RunUntilIdle(task));
    EXPECT_EQ(host.Server().Tally().Count("Für Elise (easy)"), 1) << "the server decoded the one segment";
    ASSERT_EQ(log.errors.size(), 1u);
    // The status comes from the server, so the name was sent and not refused on the device like
    // those in the test above.
    EXPECT_EQ(log.errors[0].Error, "HTTP 400") << "the local cloud allows only plain file names";
}

TEST(JoystickControllerTest, ASongThatFailsIsReportedOnceAndNeverAsARecall) {
    CloudTestHost host;
    // More failures are queued than needed, so a hidden repeat would fail too and raise the tally
    // above 1.
    host.Server().Faults().FailNext("ode_to_joy", 10, localcloud::Fault::WithStatus(503));
    JoystickController& c = host.Client();
    CallbackLog log;
    auto task = c.StartTask(c.RequireSong("ode_to_joy", log.OnSuccess(), log.OnError(), true));
    ASSERT_TRUE(host.RunUntilIdle(task));
    ASSERT_EQ(log.errors.size(), 1u);
    // A configuration request with a success callback would mark its first failure as a recall.
    // Songs have no such step, so the caller gets the final result at once.
    EXPECT_FALSE(log.errors[0].IsRecall);
    EXPECT_EQ(log.errors[0].Error, "HTTP 503");
    // Songs report under their own event name, with the song's name and the error joined in
    // ErrorLog.
    const auto reports = host.Events("Requesting Song Joystick_request_error");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->properties.GetString("ErrorLog"), "ode_to_joy HTTP 503");
    EXPECT_EQ(host.Server().Tally().Count("ode_to_joy"), 1);
}

TEST(JoystickControllerTest, LoadTextIntoUIFailureReportsAndLeavesTheLabel) {
    CloudTestHost host;
    host.Server().Faults().FailNext("legal", 1, localcloud::Fault::WithStatus(502));
    auto& label = host.Runtime().CreateObject("Label").AddComponent<engine::Text>();
    // The preset text tells an untouched label from an emptied one. A successful answer without
    // the key empties the label, but a failed request must not.
    label.text = "before";
    auto task = host.Client().StartTask(host.Client().LoadTextIntoUI("legal", "terms_of_services", &label));
    ASSERT_TRUE(host.RunUntilIdle(task));
    EXPECT_EQ(label.text, "before");
    const auto reports = host.Events("Joystick_request_error");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->properties.GetString("ErrorLog"), "legal HTTP 502");
}

TEST(JoystickControllerTest, WithoutAnHttpSystemRequestsFailInALaterFrame) {
    CloudTestHost host;
    // Cleared only after the host is built, so the client is ready but finds nothing to send with.
    sdk::HttpSystem::SetCurrent(nullptr);
    CallbackLog log;
    JoystickController& c = host.Client();
    auto task = c.StartTask(c.RequireDataLegal("legal", nullptr, log.OnError(), true));
    // Even with nothing to wait for, the error is held back to the next frame, so callers never
    // get a callback before StartTask returns.
    EXPECT_EQ(log.Total(), 0u);
    host.Runtime().Frame(CloudTestHost::kFrame);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].Error, "no HTTP system installed");
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(host.Server().Tally().Total(), 0);
}

}  // namespace
