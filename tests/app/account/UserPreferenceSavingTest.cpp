// Per-hand display choices of the three play scenes: selections "<prefix>_Lh_On/Off" and
// "<prefix>_Rh_On/Off" become keys "<prefix>_LH_Hand"/"<prefix>_RH_Hand" (2 for On, 1 for Off),
// written without a flush; any other scene does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/account/UserPreferenceSaving.h"
#include "engine/log/Log.h"
#include "tests/app/account/PreferencesTestHost.h"

namespace {

using testing_support::PreferencesTestHost;

// Puts a UserPreferenceSaving component into a named scene and follows a choice from the selection
// string to the settings store. SaveUserPreference keeps a recognized string in the field of its
// hand, and SaveInfo turns the two fields into integer keys, so the tests call them in that order.
// The active scene decides which prefix counts, which is why the scene is loaded before the
// component is created. Each pass of a loop builds a new host, so no stored key carries over from
// one scene to the next.
struct SceneCase {
    const char* scene;
    std::string prefix;
    // The part of the log line before the selection, with its trailing space. For RT the whole
    // text is "Printing selection realpiano RT_Lh_On"; both Calibration scenes share the wording.
    const char* logText;
};

const SceneCase kPlayScenes[] = {
    {"ScreenPiano", "S", "Printing selection screenpiano "},
    {"Calibration + Notefall", "R", "Printing selection realpiano "},
    {"Calibration + Notefall Training", "RT", "Printing selection realpiano "},
};

// The keys of all three scenes, so that a test can also look for writes under a foreign prefix.
const std::vector<std::string> kAllHandKeys = {"S_LH_Hand", "S_RH_Hand",  "R_LH_Hand",
                                               "R_RH_Hand", "RT_LH_Hand", "RT_RH_Hand"};

// A runtime whose active scene is `scene`, with a UserPreferenceSaving in it.
UserPreferenceSaving& InScene(PreferencesTestHost& host, const std::string& scene) {
    auto& rt = host.Runtime();
    // The scene has no builder; only its name matters here. It must be registered before it can be
    // loaded.
    rt.RegisterScene(scene, nullptr);
    EXPECT_TRUE(rt.LoadSceneImmediate(scene));
    auto& saving = rt.CreateObject("Preferences").AddComponent<UserPreferenceSaving>();
    // One frame lets the component start before a test calls it.
    rt.Frame(0.02);
    return saving;
}

TEST(UserPreferenceSavingTest, EachPlaySceneWritesItsOwnKeysWithoutFlushing) {
    for (const auto& c : kPlayScenes) {
        PreferencesTestHost host;
        auto& saving = InScene(host, c.scene);
        engine::LogCapture log;

        saving.SaveUserPreference(c.prefix + "_Lh_On");
        saving.SaveUserPreference(c.prefix + "_Rh_Off");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Log, c.logText + c.prefix + "_Lh_On"))
            << c.scene;
        EXPECT_EQ(saving.LH_selectionInfo, c.prefix + "_Lh_On") << c.scene;
        EXPECT_EQ(saving.RH_selectionInfo, c.prefix + "_Rh_Off") << c.scene;
        // Up to here only the component's fields have changed; this call puts the choices in the
        // store.
        saving.SaveInfo();

        auto& store = host.Store();
        EXPECT_EQ(store.GetInt(c.prefix + "_LH_Hand"), 2) << c.scene << ": _On is 2";
        EXPECT_EQ(store.GetInt(c.prefix + "_RH_Hand"), 1) << c.scene << ": _Off is 1";
        for (const auto& k : kAllHandKeys) {
            // rfind with position 0 is a starts-with test. The underscore matters: with "R" alone,
            // RT_LH_Hand would count as a key of the R scene and go unchecked.
            if (k.rfind(c.prefix + "_", 0) != 0) {
                EXPECT_FALSE(store.HasKey(k)) << c.scene << " wrote " << k;
            }
        }
        EXPECT_TRUE(store.HasUnsavedChanges()) << c.scene << ": no flush";
        // The value is in the host's store but not in the file, which is what a write without a
        // flush looks like.
        EXPECT_FALSE(host.Disk()->HasKey(c.prefix + "_LH_Hand")) << c.scene;

        // The other way round; the next flush takes the keys to disk.
        saving.SaveUserPreference(c.prefix + "_Lh_Off");
        // Both hands flip, so each one is seen with On and with Off: left goes from 2 to 1, right
        // from 1 to 2.
        saving.SaveUserPreference(c.prefix + "_Rh_On");
        saving.SaveInfo();
        // The test does the flush itself, because SaveInfo leaves it to others.
        ASSERT_TRUE(store.Save().ok);
        EXPECT_EQ(host.Disk()->GetInt(c.prefix + "_LH_Hand"), 1) << c.scene;
        EXPECT_EQ(host.Disk()->GetInt(c.prefix + "_RH_Hand"), 2) << c.scene;
    }
}

TEST(UserPreferenceSavingTest, SelectionsOfAnotherCaseOrSceneAreIgnored) {
    for (const auto& c : kPlayScenes) {
        PreferencesTestHost host;
        auto& saving = InScene(host, c.scene);
        // A prefix that belongs to another scene: R while in the S scene, S while in the R or RT
        // scene.
        const std::string other = c.prefix == "S" ? "R" : "S";
        // Matching is exact: another case, a foreign prefix, a trailing space, an empty string or
        // a missing prefix all leave the fields empty.
        const std::vector<std::string> ignored = {
            c.prefix + "_LH_On",  // key spelling, not the selection's
            c.prefix + "_RH_Off",
            c.prefix + "_lh_on",
            other + "_Lh_On",
            other + "_Rh_Off",
            c.prefix + "_Lh_On ",
            "",
            "_Lh_On",
        };
        for (const auto& s : ignored) saving.SaveUserPreference(s);
        EXPECT_EQ(saving.LH_selectionInfo, "") << c.scene;
        EXPECT_EQ(saving.RH_selectionInfo, "") << c.scene;
        // With both fields empty there is nothing to write, so none of the six keys may appear.
        saving.SaveInfo();
        for (const auto& k : kAllHandKeys)
            EXPECT_FALSE(host.Store().HasKey(k)) << c.scene << " wrote " << k;
    }
}

TEST(UserPreferenceSavingTest, AHandWithoutASelectionKeepsItsStoredChoice) {
    for (const auto& c : kPlayScenes) {
        PreferencesTestHost host;
        // Seeded before the component exists. Only the right hand is selected below, so its 1
        // becomes 2 while the left keeps its 2.
        host.Store().SetInt(c.prefix + "_LH_Hand", 2);
        host.Store().SetInt(c.prefix + "_RH_Hand", 1);
        auto& saving = InScene(host, c.scene);

        saving.SaveUserPreference(c.prefix + "_Rh_On");
        saving.SaveInfo();
        EXPECT_EQ(host.Store().GetInt(c.prefix + "_LH_Hand"), 2)
            << c.scene << ": left hand untouched";
        EXPECT_EQ(host.Store().GetInt(c.prefix + "_RH_Hand"), 2) << c.scene;

        // A second component starts with empty fields. Saving from it must not replace the stored
        // values with a default for either hand.
        UserPreferenceSaving& fresh =
            host.Runtime().CreateObject("fresh").AddComponent<UserPreferenceSaving>();
        fresh.SaveInfo();
        EXPECT_EQ(host.Store().GetInt(c.prefix + "_LH_Hand"), 2)
            << c.scene << ": no selection at all";
        EXPECT_EQ(host.Store().GetInt(c.prefix + "_RH_Hand"), 2) << c.scene;
    }
}

TEST(UserPreferenceSavingTest, AnyOtherSceneDoesNothing) {
    // Scene names are compared whole and by case: a lower-case name, a shortened one and one with
    // a suffix all count as other scenes.
    for (const char* scene :
         {"Dashboard", "screenpiano", "Calibration", "Calibration + Notefall Training 2"}) {
        PreferencesTestHost host;
        auto& saving = InScene(host, scene);
        engine::LogCapture log;
        for (const char* s : {"S_Lh_On", "S_Rh_Off", "R_Lh_On", "RT_Rh_On"})
            saving.SaveUserPreference(s);
        EXPECT_EQ(saving.LH_selectionInfo, "") << scene;
        EXPECT_EQ(saving.RH_selectionInfo, "") << scene;
        EXPECT_FALSE(log.Contains("Printing selection")) << scene;

        // Fills the fields directly, past SaveUserPreference, to show that SaveInfo checks the
        // scene too and does not rely on the fields being empty.
        saving.LH_selectionInfo = "S_Lh_On";
        saving.RH_selectionInfo = "R_Rh_Off";
        saving.SaveInfo();
        for (const auto& k : kAllHandKeys)
            EXPECT_FALSE(host.Store().HasKey(k)) << scene << " wrote " << k;
        // Covers keys outside the list as well: a write of any key would leave the store with
        // unsaved changes.
        EXPECT_FALSE(host.Store().HasUnsavedChanges()) << scene;
    }
}

// Called on the class, without a runtime or scene. An unknown scene gives an empty prefix.
TEST(UserPreferenceSavingTest, ScenePrefixes) {
    EXPECT_EQ(UserPreferenceSaving::ScenePrefix("ScreenPiano"), "S");
    EXPECT_EQ(UserPreferenceSaving::ScenePrefix("Calibration + Notefall"), "R");
    EXPECT_EQ(UserPreferenceSaving::ScenePrefix("Calibration + Notefall Training"), "RT");
    EXPECT_EQ(UserPreferenceSaving::ScenePrefix("Untitled"), "");
}

}  // namespace
