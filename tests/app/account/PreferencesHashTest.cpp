// The previous catalogue hash: SaveHash stores the JSON text of JoystickConfigs::hashOld,
// LoadOldHash (a frame task) reads it back into hashOld and lets its caller resume a frame later.
#include <gtest/gtest.h>

#include "app/content/JoystickConfigs.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "tests/app/account/PreferencesTestHost.h"

namespace {

using testing_support::PreferencesTestHost;
using PM = PreferencesManager;

// Checks how the previous catalogue's hash moves between JoystickConfigs::hashOld, the manager's
// hash text and the stored key. hashOld is static and outlives a manager, so tests that depend on
// its earlier content set it first. The load tests start LoadOldHash from an outer task and run
// one frame to see when that caller resumes.
net::JsonNode ParseOrFail(const std::string& text) {
    auto parsed = net::JsonNode::Parse(text);
    EXPECT_TRUE(parsed.ok) << text;
    return parsed.node;
}

// Starts LoadOldHash the way the start-up check does: from a task that waits for it.
engine::Task WaitForLoadOldHash(PM& pm, int64_t& resumedAtFrame) {
    // Waits for LoadOldHash to end, so the frame number below is that of the caller's own
    // resumption.
    co_await pm.StartTask(pm.LoadOldHash());
    resumedAtFrame = engine::Time::frameCount;
}

TEST(PreferencesHashTest, SaveHashStoresTheJsonTextOfThePreviousHashAndFlushes) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    JoystickConfigs::hashOld = ParseOrFail(R"({"songs":"a1b2","settings":"c3","legal":7})");
    pm.SaveHash();
    EXPECT_EQ(pm.hash, JoystickConfigs::hashOld.ToJson());
    EXPECT_EQ(host.Disk()->GetString("hash"), pm.hash);
    EXPECT_EQ(ParseOrFail(host.Disk()->GetString("hash"))["songs"].AsString(), "a1b2");
}

TEST(PreferencesHashTest, LoadOldHashReadsTheStoredHashAndEndsAFrameLater) {
    PreferencesTestHost host;
    const std::string text = R"({"legal":"x9","songs":"a1b2"})";
    host.Store().SetString("hash", text);
    // A restart drops unsaved changes, so the text must be on disk before it.
    ASSERT_TRUE(host.Store().Save().ok);
    host.Restart();
    PM& pm = host.StartManager();
    EXPECT_EQ(pm.hash, "") << "the hash is read by LoadOldHash, not at start-up";

    engine::LogCapture log;
    int64_t resumedAt = -1;
    // Taken before the task starts; if this is frame 10, the caller must resume in frame 11.
    const int64_t startedAt = engine::Time::frameCount;
    auto caller = pm.StartTask(WaitForLoadOldHash(pm, resumedAt));
    EXPECT_EQ(pm.hash, text) << "read at once, before the wait";
    EXPECT_EQ(JoystickConfigs::hashOld["songs"].AsString(), "a1b2");
    EXPECT_EQ(JoystickConfigs::hashOld["legal"].AsString(), "x9");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "LoadOldHash : " + text));
    EXPECT_TRUE(caller.Running());

    host.Runtime().Frame(0.02);
    EXPECT_EQ(resumedAt, startedAt + 1) << "the caller resumes one frame later";
    EXPECT_FALSE(caller.Running());
}

TEST(PreferencesHashTest, LoadOldHashWithoutAStoredHashStillWaitsOneFrame) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    // This marker tells a node left alone from one replaced by an empty node, which is what a
    // damaged hash gives.
    JoystickConfigs::hashOld = ParseOrFail(R"({"kept":true})");

    engine::LogCapture log;
    int64_t resumedAt = -1;
    const int64_t startedAt = engine::Time::frameCount;
    auto caller = pm.StartTask(WaitForLoadOldHash(pm, resumedAt));
    EXPECT_TRUE(caller.Running());
    host.Runtime().Frame(0.02);
    EXPECT_EQ(resumedAt, startedAt + 1);
    EXPECT_EQ(pm.hash, "");
    EXPECT_TRUE(JoystickConfigs::hashOld["kept"].AsBool()) << "the previous node is left alone";
    EXPECT_FALSE(log.Contains("LoadOldHash"));
}

TEST(PreferencesHashTest, ADamagedStoredHashLoadsAsAnEmptyNode) {
    for (const std::string& stored :
         {std::string("{\"songs\":"), std::string(""), std::string("\xff\xfe")}) {
        PreferencesTestHost host;
        // The manager started below reads this same store, so no save or restart is needed.
        host.Store().SetString("hash", stored);
        PM& pm = host.StartManager();
        // The node exists beforehand, so the Exists check below shows that the load replaced it.
        JoystickConfigs::hashOld = ParseOrFail(R"({"old":1})");
        int64_t resumedAt = -1;
        auto caller = pm.StartTask(WaitForLoadOldHash(pm, resumedAt));
        host.Runtime().Frame(0.02);
        EXPECT_FALSE(caller.Running());
        // The raw text is kept in hash even when it cannot be parsed; only hashOld becomes empty.
        EXPECT_EQ(pm.hash, stored);
        EXPECT_FALSE(JoystickConfigs::hashOld.Exists()) << "'" << stored << "'";
    }
}

TEST(PreferencesHashTest, SavedHashRoundTripsThroughARestart) {
    PreferencesTestHost host;
    PM& pm = host.StartManager();
    JoystickConfigs::hashOld = ParseOrFail(R"({"songs":"s","nested":{"a":[1,2,3]}})");
    const std::string saved = JoystickConfigs::hashOld.ToJson();
    pm.SaveHash();

    host.Restart();
    // Being static, hashOld would keep its value across the restart. It is emptied so that the
    // final match can come only from the stored text.
    JoystickConfigs::hashOld = net::JsonNode();
    PM& next = host.StartManager();
    int64_t resumedAt = -1;
    auto caller = next.StartTask(WaitForLoadOldHash(next, resumedAt));
    host.Runtime().Frame(0.02);
    EXPECT_EQ(JoystickConfigs::hashOld.ToJson(), saved);
}

}  // namespace
