// In-scene panels: only the first shows at start; a button replaces its panel by the next.
#include <gtest/gtest.h>

#include "app/core/audio/AudioManager.h"
#include "app/scenes/PersistentManagers.h"
#include "app/ui/SimplePanelNavigator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"

namespace {

// Builds four panels with one button each and checks which panels SimplePanelNavigator shows at
// start and after a click. An entry of its list holds a current panel, the next panel and the
// button that leads from one to the other. Navigator() sets the list before the first frame,
// because the start-up hiding works from it, and wires the buttons to GotoPanel. Shown() then
// gives the four active flags in panel order, and Sounds() adds the audio manager for tests that
// check the click sound.
class SimplePanelNavigatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::AudioSystem::SetMixer(&mixer);
        for (const char* name : {"Intro", "Rules", "Ready", "Other"}) panels.push_back(&rt.CreateObject(name));
        // buttons[i] is a child of panels[i], so entries can be written by index.
        for (engine::SceneObject* p : panels) buttons.push_back(&rt.CreateObject("Button", &p->transform()).AddComponent<engine::Button>());
    }
    // Clears the global pointer before the fixture's mixer is destroyed.
    void TearDown() override { engine::AudioSystem::SetMixer(nullptr); }

    SimplePanelNavigator& Navigator(std::vector<PanelUI> list) {
        auto& nav = rt.CreateObject("Navigator").AddComponent<SimplePanelNavigator>();
        nav.listPanels = std::move(list);
        // Buttons without an entry are wired too, so a test can click one and see GotoPanel find
        // no match.
        for (engine::Button* b : buttons) b->onClick.AddListener([&nav, b] { nav.GotoPanel(b); });
        return nav;
    }
    AudioManager& Sounds() {
        auto& audio = rt.CreateObject("AudioManager").AddComponent<AudioManager>();
        audio.sounds = scenes::GeneratedUiSounds(48000);
        return audio;
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (engine::SceneObject* p : panels) out.push_back(p->activeSelf());
        return out;
    }

    // Declared before rt, so it is destroyed after the runtime and the audio objects in it.
    engine::AudioMixer mixer{48000};
    engine::Runtime rt;
    std::vector<engine::SceneObject*> panels;
    std::vector<engine::Button*> buttons;
};

TEST_F(SimplePanelNavigatorTest, StartsOnTheFirstPanelAndStepsThroughWithAClick) {
    AudioManager& audio = Sounds();
    // Panel 0 is the first entry's current and is shown; panel 1 is the second's current and is
    // hidden. Panel 2 is just a next panel and panel 3 is in no entry, so both stay as they were.
    Navigator({{panels[0], panels[1], buttons[0]}, {panels[1], panels[2], buttons[1]}});
    rt.Frame(0.02);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, true})) << "next panels that are no entry's current stay";
    engine::AudioSource* clic = audio.sounds[0].source.Get();
    ASSERT_NE(clic, nullptr);
    EXPECT_FALSE(clic->isPlaying());

    buttons[0]->Click();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(clic->isPlaying());
    buttons[1]->Click();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, true}));
}

TEST_F(SimplePanelNavigatorTest, AButtonOfNoEntryChangesNothingAndPlaysNothing) {
    AudioManager& audio = Sounds();
    // The one entry's current panel is also the first, so nothing is hidden at start.
    Navigator({{panels[0], panels[1], buttons[0]}});
    rt.Frame(0.02);
    buttons[3]->Click();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(audio.sounds[0].source->isPlaying());
}

TEST_F(SimplePanelNavigatorTest, EveryEntryOfTheClickedButtonSwitches) {
    // The start hides panel 2, the second entry's current. One click on button 0 then hides 0 and
    // 2 and shows 1 and 3.
    Navigator({{panels[0], panels[1], buttons[0]}, {panels[2], panels[3], buttons[0]}});
    rt.Frame(0.02);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, true}));
    engine::LogCapture log;
    buttons[0]->Click();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, true}))
        << "the second entry hides its panel and shows its next";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "no interface sounds: the click is silent";
}

TEST_F(SimplePanelNavigatorTest, AnEmptyListShowsNothing) {
    // Hidden beforehand, so a panel shown by the navigator would stand out.
    for (engine::SceneObject* p : panels) p->SetActive(false);
    Navigator({});
    rt.Frame(0.02);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
    // The click still reaches GotoPanel, which has to cope with an empty list.
    buttons[0]->Click();
}

}  // namespace
