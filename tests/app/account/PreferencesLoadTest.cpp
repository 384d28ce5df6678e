// LoadPrefs at start-up: every stored key reaches memory, flags are true only for a stored 1,
// an empty store leaves everything empty, a sign-in method counts only with a user id, and a
// second manager removes itself without reloading.
#include <gtest/gtest.h>

#include "app/services/AmplitudeController.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "tests/app/account/PreferencesTestHost.h"

namespace {

using testing_support::PreferencesTestHost;
using PM = PreferencesManager;

// Checks what a PreferencesManager loads when it starts. The usual path is to write keys to the
// host's store, save, restart the host, start a manager and compare the static user record and
// user id as well as the manager's own fields. The save must come before the restart, which drops
// unsaved changes. Two tests add the manager and AmplitudeController to one object by hand to see
// which user id reaches analytics, and the last one starts a second manager beside the first.
TEST(PreferencesLoadTest, EveryStoredKeyReachesMemory) {
    PreferencesTestHost host;
    auto& s = host.Store();
    s.SetString("userId", "uid-7");
    s.SetString("prevSessionPage", "dashboard");
    s.SetString("isLoginWith", "Facebook");
    s.SetString("name", "Clara");
    s.SetString("email", "clara@example.org");
    s.SetInt("keyboardSize", 49);
    s.SetString("pianoType", "Electric keyboard");
    s.SetString("avatar", "Other");
    s.SetString("userBirthMonth", "December");
    s.SetInt("userBirthYear", 1990);
    s.SetInt("yearsPlayPiano", 3);
    s.SetInt("isInterestedInAppBelow13", 1);
    s.SetInt("userWantsToBuyPiano", 1);
    s.SetInt("userIsInterestedGames", 1);
    ASSERT_TRUE(s.Save().ok);
    host.Restart();

    PM& pm = host.StartManager();
    EXPECT_EQ(PM::instance.Get(), &pm);
    EXPECT_EQ(PM::userId, "uid-7");
    EXPECT_TRUE(PM::IsSignedIn());
    EXPECT_EQ(pm.prevSessionPage, "dashboard");
    // Loaded because a user id is stored as well; without one the sign-in method comes out empty.
    EXPECT_EQ(pm.isLoginWith, "Facebook");
    const User& u = PM::user;
    EXPECT_EQ(u.name, "Clara");
    EXPECT_EQ(u.email, "clara@example.org");
    EXPECT_EQ(u.keyboardSize, 49);
    EXPECT_EQ(u.pianoType, "Electric keyboard");
    EXPECT_EQ(u.avatar, "Other");
    EXPECT_EQ(u.birthMonth, "December");
    EXPECT_EQ(u.birthYear, 1990);
    EXPECT_EQ(u.yearsPlayPiano, 3);
    EXPECT_TRUE(u.isInterestedInAppBelow13);
    EXPECT_TRUE(u.wantsToBuyPiano);
    EXPECT_TRUE(u.isInterestedGames);
}

TEST(PreferencesLoadTest, AFlagIsTrueOnlyForAStoredOne) {
    struct FlagCase {
        const char* key;
        // A pointer to member lets one loop set and check a different field of User for each key.
        bool User::*field;
    };
    const FlagCase flags[] = {
        {"isInterestedInAppBelow13", &User::isInterestedInAppBelow13},
        {"userWantsToBuyPiano", &User::wantsToBuyPiano},
        {"userIsInterestedGames", &User::isInterestedGames},
    };
    struct StoredCase {
        int stored;
        bool expected;
    };
    // 2 and -1 would pass a test for nonzero, and 257 would pass one that looks only at the low
    // byte (257 - 256 = 1). Only a comparison with exactly 1 gives these results.
    const StoredCase stored[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {257, false}};
    for (const auto& f : flags) {
        for (const auto& v : stored) {
            // A new host for each pair of key and value: 3 keys times 5 values make 15 starts.
            PreferencesTestHost host;
            host.Store().SetInt(f.key, v.stored);
            ASSERT_TRUE(host.Store().Save().ok);
            host.Restart();
            PM::user.*f.field = !v.expected;  // the load must overwrite whatever was there
            host.StartManager();
            EXPECT_EQ(PM::user.*f.field, v.expected) << f.key << " stored as " << v.stored;
        }
        // A flag written with another type (text "1") is not the integer 1.
        PreferencesTestHost host;
        host.Store().SetString(f.key, "1");
        ASSERT_TRUE(host.Store().Save().ok);
        host.Restart();
        host.StartManager();
        EXPECT_FALSE(PM::user.*f.field) << f.key << " stored as text";
    }
}

TEST(PreferencesLoadTest, FirstStartWithAnEmptyStoreSetsNoUserIdAnywhere) {
    PreferencesTestHost host;
    sdk::RecordingAnalyticsClient client;
    // Installed before the components exist, so the recording client sees whatever they send from
    // their first frame on.
    AmplitudeController::UseClient(&client);
    auto& first = host.Runtime().CreateObject("first scene");
    // The manager is added before the controller here; the next test adds them the other way
    // round.
    first.AddComponent<PreferencesManager>();
    first.AddComponent<AmplitudeController>();
    host.Runtime().Frame(0.02);
    // Sent so that the user id attached to an event can be checked as well as the client's own.
    AmplitudeController::SendEvent("Intro_Video_Start");

    PM* pm = PM::instance.Get();
    // Fatal on failure, since the lines below dereference the pointer.
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(PM::userId.empty());
    EXPECT_FALSE(PM::IsSignedIn());
    EXPECT_EQ(pm->isLoginWith, "");
    EXPECT_EQ(pm->prevSessionPage, "");
    EXPECT_EQ(pm->hash, "");
    const User& u = PM::user;
    EXPECT_EQ(u.name, "");
    EXPECT_EQ(u.email, "");
    EXPECT_EQ(u.avatar, "");
    EXPECT_EQ(u.pianoType, "");
    EXPECT_EQ(u.birthMonth, "");
    EXPECT_EQ(u.birthYear, 0);
    EXPECT_EQ(u.keyboardSize, 0);
    EXPECT_EQ(u.yearsPlayPiano, 0);
    EXPECT_FALSE(u.isInterestedInAppBelow13 || u.wantsToBuyPiano || u.isInterestedGames);
    // nullopt means that no id was ever set. An empty id passed on from the empty userId would not
    // compare equal to it.
    EXPECT_EQ(client.UserId(), std::nullopt);
    ASSERT_EQ(client.Events().size(), 1u);
    EXPECT_EQ(client.Events()[0].userId, std::nullopt);
    EXPECT_FALSE(host.Disk()->HasKey("userId")) << "loading writes nothing";
}

TEST(PreferencesLoadTest, AStoredUserIdBecomesTheAnalyticsUserId) {
    PreferencesTestHost host;
    host.Store().SetString("userId", "uid-9");
    ASSERT_TRUE(host.Store().Save().ok);
    host.Restart();
    sdk::RecordingAnalyticsClient client;
    AmplitudeController::UseClient(&client);
    auto& first = host.Runtime().CreateObject("first scene");
    // Added before the manager, yet the stored id must have reached the client after a single
    // frame.
    first.AddComponent<AmplitudeController>();
    first.AddComponent<PreferencesManager>();
    host.Runtime().Frame(0.02);
    EXPECT_EQ(client.UserId(), "uid-9");
}

TEST(PreferencesLoadTest, ASignInMethodWithoutAUserIdIsNotASignIn) {
    struct Case {
        const char* name;
        const char* storedUserId;  // nullptr: key absent
        const char* expectedLoginWith;
        bool signedIn;
    };
    const Case cases[] = {
        {"user id absent", nullptr, "", false},
        {"user id empty", "", "", false},
        {"user id present", "uid-3", "Google", true},
    };
    for (const auto& c : cases) {
        PreferencesTestHost host;
        host.Store().SetString("isLoginWith", "Google");
        // With nullptr the key is left out, so an absent id and an empty one are tested as
        // separate cases.
        if (c.storedUserId) host.Store().SetString("userId", c.storedUserId);
        ASSERT_TRUE(host.Store().Save().ok);
        host.Restart();
        PM& pm = host.StartManager();
        // The stored method is Google in each case; only the user id decides whether it reaches
        // memory.
        EXPECT_EQ(pm.isLoginWith, c.expectedLoginWith) << c.name;
        EXPECT_EQ(PM::IsSignedIn(), c.signedIn) << c.name;
        EXPECT_TRUE(host.Disk()->HasKey("isLoginWith")) << c.name << ": the key itself stays";
    }
}

TEST(PreferencesLoadTest, ASecondManagerRemovesItselfAndDoesNotReload) {
    PreferencesTestHost host;
    host.Store().SetString("name", "Stored");
    host.Store().SetString("prevSessionPage", "age survey");
    ASSERT_TRUE(host.Store().Save().ok);
    host.Restart();
    auto& rt = host.Runtime();
    rt.RegisterScene("Intro", nullptr);
    rt.RegisterScene("Dashboard", nullptr);
    // The first manager is started in this scene, so that loading the other one shows whether it
    // survives a scene change.
    ASSERT_TRUE(rt.LoadSceneImmediate("Intro"));
    PM& first = host.StartManager("first manager");

    // Memory and store now hold different names. If the second manager reloaded, the name would
    // turn into the store's "Changed on disk".
    PM::user.name = "Changed in memory";
    host.Store().SetString("name", "Changed on disk");
    ASSERT_TRUE(rt.LoadSceneImmediate("Dashboard"));
    ASSERT_EQ(PM::instance.Get(), &first) << "the first manager survives the scene load";
    PM& second = rt.CreateObject("second manager").AddComponent<PreferencesManager>();
    // Taken while the component is alive. The reference turns false once the component is
    // destroyed, whereas the plain C++ reference must not be used after that.
    engine::Ref<PreferencesManager> secondRef(&second);
    // The frames let the second manager start and its removal take effect before the checks.
    rt.Frame(0.02);
    rt.Frame(0.02);

    EXPECT_FALSE(secondRef) << "the second manager is gone";
    EXPECT_EQ(rt.Find("second manager"), nullptr);
    EXPECT_NE(rt.Find("first manager"), nullptr);
    EXPECT_EQ(PM::instance.Get(), &first);
    EXPECT_EQ(PM::user.name, "Changed in memory") << "nothing reloaded";
    // This field belongs to the manager object rather than to the static record, so it shows that
    // the first manager kept its own state too.
    EXPECT_EQ(first.prevSessionPage, "age survey");
}

}  // namespace
