// A real piano heard in the real-piano scenes, through the interfaces the window feeds: MIDI
// bytes (the MIDI parser, then the MIDI key press) and PC key events (the PC keyboard piano)
// play the song's notes at their due times, taken from the song document and the Start press.
// The results score what was played by the on-screen piano's rules; with no keyboard they keep
// the length-and-speed score and say that nothing was listened to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/MidiKeyPress.h"
#include "app/desktop/OnScreenKeyPress.h"
#include "app/desktop/PcKeyboardPiano.h"
#include "app/library/PlayfabManager.h"
#include "app/play/Key.h"
#include "app/play/RealPianoKeys.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "desktop/midi/MidiParser.h"
#include "tests/app/play/training/RealPianoSceneFixture.h"

namespace real_piano_test {
namespace {

using scenario::Note;

// Single notes, a repeated key and a two-key chord, in the PC keys' default octaves.
std::vector<Note> Song() {
    return {{0, 1, "C4", 0.5f},    {240, 1, "E4", 0.5f}, {480, 1, "G4", 0.4f},
            {720, 2, "C4", 0.25f}, {960, 1, "C5", 0.6f}, {960, 2, "E4", 0.6f}};
}

// A song target far above what it shows keeps the adaptive tempo at normal speed.
Joystick::PianoSong SteadyTraining() {
    Joystick::PianoSong entry;
    entry.norm_tile_per_second_easy = 50;
    entry.slider_value_set_by_joystick_easy = 0.5f;
    return entry;
}

enum class Keyboard { Midi, PcKeys, None };

struct Outcome {
    float score = 0, reachable = 0;  // what the results were computed from
    std::string percentage, line;
    std::vector<int32_t> credits;
    int resultsOpened = 0;
    int presses = 0;
};

class RealPianoHeardTest : public training_test::RealPianoSceneFixture {
  protected:
    static constexpr double kCountIn = 3;  // the scene's count-in, before the clock starts

    struct Action {
        double at;  // seconds after the Start press
        std::string note;
        bool down;
    };

    // Each note pressed when its bar's near end reaches the keyboard (`late` seconds after),
    // released when its length has passed: the container starts distAtStart (1) ahead and
    // moves tempo / stretch factor (1) units a second.
    static std::vector<Action> Script(const std::vector<Note>& song, double late) {
        std::vector<Action> out;
        for (const Note& n : song) {
            const double due = kCountIn + (1.0 * 480 + n.start) / n.tempo + late;
            out.push_back({due, n.name, true});
            out.push_back({due + n.length, n.name, false});
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Action& a, const Action& b) { return a.at < b.at; });
        return out;
    }

    static std::string PcKeyFor(const PcKeyboardPiano& pc, const std::string& note) {
        for (const auto& m : PcKeyboardPiano::kLayout)
            if (pc.NoteFor(m.physical) == note) return std::string(m.physical);
        ADD_FAILURE() << note << " is not on the PC keys";
        return {};
    }

    // Opens the scene, presses Start and plays the script on the keyboard until the results
    // have credited their score.
    Outcome Play(const char* scene, Keyboard keyboard, const std::vector<Action>& script) {
        TearDown();
        BuildRealPiano(Song(), scene, GameDiff::Easy, SteadyTraining());
        PlayfabManager::ClearCredits();
        OnScreenKeyPress keys(*input);
        MidiKeyPress midi(keys);
        PcKeyboardPiano pc(keys);
        desktop::MidiParser parser;
        StartButton().onClick.Invoke();
        const double t0 = Now();
        size_t next = 0;
        for (int i = 0; i < 60 * 40 && PlayfabManager::Credits().empty(); ++i) {
            // What is due before this frame ends reaches the app before the frame, as input does.
            const double until = Now() - t0 + kFrame;
            std::vector<uint8_t> bytes;
            for (; next < script.size() && script[next].at <= until; ++next) {
                const Action& a = script[next];
                if (keyboard == Keyboard::Midi) {
                    const int number = engine::PianoSampleBank::MidiNumber(
                        engine::PianoSampleBank::KeyIndex(a.note));
                    const uint8_t status = a.down ? 0x90 : 0x80;
                    bytes.insert(bytes.end(), {status, static_cast<uint8_t>(number),
                                               static_cast<uint8_t>(a.down ? 90 : 0)});
                } else if (keyboard == Keyboard::PcKeys) {
                    desktop::KeyEvent e;
                    e.physical = e.key = PcKeyFor(pc, a.note);
                    e.down = a.down;
                    pc.OnKey(e);
                }
            }
            std::vector<desktop::MidiEvent> events;
            parser.Feed(bytes, desktop::MidiEvent::Clock::now(), events);
            midi.OnFrame(kFrame, events, keyboard == Keyboard::Midi);
            pc.FollowView();
            rt->Frame(kFrame);
        }
        EXPECT_EQ(next, script.size()) << "the song ended before the script";
        UI_PopUpScreenManager& popup = *UI_PopUpScreenManager::instance;
        Outcome out;
        out.score = popup.currentAbsoluteScore;
        out.reachable = popup.currentTotalScore;
        out.percentage = popup._progressBarPercentageTxt->text;
        out.line = popup._listeningTxt->text;
        out.credits = PlayfabManager::Credits();
        out.resultsOpened = popup.resultsOpened;
        out.presses = midi.Presses() + pc.Presses();
        return out;
    }
};

TEST_F(RealPianoHeardTest, EveryNotePlayedOnTimeScoresFromTheKeyboardInBothModes) {
    struct Case {
        const char* scene;
        Keyboard keyboard;
    };
    const Case cases[] = {
        {scenes::kRealPianoScene, Keyboard::Midi},
        {scenes::kRealPianoScene, Keyboard::PcKeys},
        {scenes::kRealPianoTrainingScene, Keyboard::Midi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) +
                     (c.keyboard == Keyboard::Midi ? " / MIDI" : " / PC keys"));
        const Outcome o = Play(c.scene, c.keyboard, Script(Song(), 0));
        EXPECT_EQ(o.presses, static_cast<int>(Song().size()));
        ASSERT_GT(o.reachable, static_cast<float>(Song().size()))
            << "the total grows with the notes as they pass";
        EXPECT_GE(o.score / o.reachable, 0.95f) << o.score << " of " << o.reachable;
        EXPECT_GE(std::stoi(o.percentage), 95);
        EXPECT_EQ(o.line, "")
            << "a play that was heard needs no word on where its score comes from";
        ASSERT_EQ(o.credits.size(), 1u);
        EXPECT_EQ(o.credits[0], ScreenPiano_ScoreManager::RoundHalfEven(o.score));
        if (std::string(c.scene) == scenes::kRealPianoTrainingScene) {
            EXPECT_EQ(o.resultsOpened, 1) << "only the training average opens the results";
        }
    }
}

TEST_F(RealPianoHeardTest, PlayingLateLosesPoints) {
    const Outcome onTime = Play(scenes::kRealPianoScene, Keyboard::Midi, Script(Song(), 0));
    const Outcome late = Play(scenes::kRealPianoScene, Keyboard::Midi, Script(Song(), 0.15));
    ASSERT_GT(late.reachable, 0);
    EXPECT_LT(late.score / late.reachable, onTime.score / onTime.reachable - 0.1f)
        << late.score << " of " << late.reachable;
    EXPECT_GT(late.score, 0) << "the held part of each note still counts";
}

TEST_F(RealPianoHeardTest, AConnectedKeyboardThatPlaysNothingScoresZeroAndSaysSo) {
    const Outcome o = Play(scenes::kRealPianoScene, Keyboard::Midi, {});
    EXPECT_EQ(o.score, 0);
    EXPECT_GT(o.reachable, 0) << "every note passed and could have been played";
    EXPECT_EQ(o.percentage, "0");
    EXPECT_EQ(o.credits, std::vector<int32_t>{0});
    EXPECT_EQ(o.line, RealPianoKeys::kNothingHeardText);
}

TEST_F(RealPianoHeardTest, WithNoKeyboardTheResultsKeepLengthAndSpeedAndSayNothingWasListenedTo) {
    for (const char* scene : {scenes::kRealPianoScene, scenes::kRealPianoTrainingScene}) {
        SCOPED_TRACE(scene);
        const Outcome o = Play(scene, Keyboard::None, Script(Song(), 0));
        const double minutes = GameManager::Instance()->CurrentSelectedSong.timeTotal / 60;
        ASSERT_GT(minutes, 0);
        EXPECT_FLOAT_EQ(o.reachable, static_cast<float>(minutes * 100));
        EXPECT_NEAR(o.score, 0.9 * minutes * 100, 1e-3) << "90 % at normal speed";
        EXPECT_EQ(o.percentage, "90");
        EXPECT_EQ(o.line, RealPianoKeys::kNotListenedText);
        EXPECT_EQ(o.presses, 0);
    }
}

// One note from the MIDI keyboard and the PC keys at once stays down until both let go; a tap
// shorter than a frame, while the note's bar is at the keyboard, still earns its first press.
TEST_F(RealPianoHeardTest, KeysHeldOnTwoKeyboardsAndTapsShorterThanAFrame) {
    BuildRealPiano(Song(), scenes::kRealPianoScene, GameDiff::Real);
    OnScreenKeyPress keys(*input);
    MidiKeyPress midi(keys);
    PcKeyboardPiano pc(keys);
    using T = desktop::MidiEventType;
    const auto frame = [&](std::vector<desktop::MidiEvent> events) {
        midi.OnFrame(kFrame, events, true);
        rt->Frame(kFrame);
    };
    const auto pcKey = [&](bool down) {
        desktop::KeyEvent e;
        e.physical = e.key = "q";  // C4 at the first octave
        e.down = down;
        pc.OnKey(e);
    };
    StartButton().onClick.Invoke();
    for (int i = 0; i < 60 * 10 && !player().isPlaying; ++i) frame({});
    ASSERT_TRUE(player().isPlaying);
    RealPianoKeys& heard = *RealPianoKeys::instance;
    ::Key& c4 = *heard.KeyNamed("C4");
    for (int i = 0; i < 60 * 5 && !c4.IsHitZoneEntered; ++i) frame({});
    ASSERT_TRUE(c4.IsHitZoneEntered) << "the first C4 reached the keyboard";

    ScreenPiano_ScoreManager& score = *ScreenPiano_ScoreManager::Instance;
    frame({{T::NoteOn, 0, 60, 90, {}}, {T::NoteOff, 0, 60, 0, {}}});
    EXPECT_FALSE(c4.IsKeyPresed);
    EXPECT_FLOAT_EQ(score.CurrentScore, 1) << "the tap earned the first press";

    frame({{T::NoteOn, 0, 60, 90, {}}});
    ASSERT_TRUE(c4.IsKeyPresed);
    pcKey(true);
    frame({});
    frame({{T::NoteOff, 0, 60, 0, {}}});
    EXPECT_TRUE(c4.IsKeyPresed) << "the PC key still holds C4";
    EXPECT_TRUE(c4.IskeyOnHold);
    pcKey(false);
    frame({});
    EXPECT_FALSE(c4.IsKeyPresed);
    EXPECT_FALSE(heard.IsDown("C4"));
}

// The score starts from zero at each Start; a keyboard held across the end is not heard in the
// next play unless it plays or is connected there.
TEST_F(RealPianoHeardTest, ListeningIsCountedPerPlay) {
    Play(scenes::kRealPianoScene, Keyboard::Midi, Script(Song(), 0));
    RealPianoKeys& heard = *RealPianoKeys::instance;
    ASSERT_TRUE(heard.Listened());
    ASSERT_GT(ScreenPiano_ScoreManager::Instance->CurrentScore, 0);
    UI_PopUpScreenManager::instance->handleStartBtnClick();
    EXPECT_FALSE(heard.Listened());
    EXPECT_EQ(ScreenPiano_ScoreManager::Instance->CurrentScore, 0);
    EXPECT_EQ(ScreenPiano_ScoreManager::Instance->TotalScore, 0);
    heard.KeyboardConnected();
    EXPECT_FALSE(heard.Listened()) << "a keyboard counts only while the song plays";
    EXPECT_FALSE(heard.Press("C4")) << "no press is taken while no song plays";
}

}  // namespace
}  // namespace real_piano_test
