// A MIDI keyboard on the app in its window: a note-on presses the on-screen key of its pitch (on
// the real piano, the scene's heard key) and scores like a touch, its note-off lifts it, the
// velocity sets the note's loudness, the sustain pedal holds the sound of released notes (never
// the key), and the keyboard can go and come back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "DesktopAppFixture.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/desktop/MidiSettingsPanel.h"
#include "app/play/RealPianoKeys.h"
#include "app/scenes/RealPianoScene.h"
#include "engine/settings/SettingsStore.h"

#ifdef CLAVORA_HAVE_RTMIDI
#include <rtmidi/RtMidi.h>
#endif

namespace desktop_app_test {
namespace {

using namespace std::chrono_literals;
using Send = std::function<void(std::vector<uint8_t>)>;

// The keyboard's end of a FIFO, as a MIDI bridge program would hold it.
class FifoKeyboard {
  public:
    // A non-blocking open for writing fails with ENXIO while nobody has the FIFO open for reading,
    // so it is tried again every 5 ms until the app's reader is there, for at most 10 s. Build
    // this after the app has been opened on the path; on timeout the failure is recorded and fd_
    // stays -1.
    explicit FifoKeyboard(const std::filesystem::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_GE(fd_, 0) << std::strerror(errno);
    }
    // Closing the only writing end gives the reader an end of file, so leaving the object's scope
    // stands for the keyboard going away.
    ~FifoKeyboard() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The whole vector goes out in one write, and a FIFO takes a write this short in one piece, so
    // messages that belong together arrive together. A failed ASSERT returns from this method
    // alone; the calling test runs on.
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

  private:
    int fd_ = -1;
};

// Looks the note up afresh on each call, so no pointer outlives a scene change. Null while there
// is no audio instance, or when the note has no sound or the sound no source; callers check that
// once before they dereference.
engine::AudioSource* SourceOf(const std::string& note) {
    Sound* s = NotefallAudio::instance ? FindSound(NotefallAudio::instance->sounds, note) : nullptr;
    return s ? s->source.Get() : nullptr;
}

// The tests share one order: make the FIFO, open the app on "raw:<path>" so that it reads from it,
// and then attach a FifoKeyboard as the writer. What was sent takes effect some frames later,
// since a separate thread reads the bytes, so results are awaited with StepUntil or KeyBecomes and
// not read straight after a Send.
class MidiKeyboardTest : public DesktopAppTest {
  protected:
    // mkfifo fails if the path exists, so a test that wants a second FIFO under this name has to
    // remove the first one.
    std::filesystem::path MakeFifo() {
        const auto path = data_ / "keyboard";
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
        return path;
    }

    // Waits (stepping frames, the reader thread runs on its own) for the key's state.
    bool KeyBecomes(const std::string& note, bool pressed) {
        // The key is looked up again on every frame. A key that does not exist satisfies neither
        // state, so waiting for a release cannot pass just because the key is missing.
        return StepUntil([&] {
            ::Key* k = OnScreenKeyPress::KeyNamed(note);
            return k && k->IsKeyPresed == pressed;
        });
    }

    // A bar reaches the keyboard; its note is played from the MIDI keyboard at velocity 64,
    // scores, sounds at that velocity, and comes up on the note-off.
    void PlaysAndScores(const Send& send, std::string& note) {
        // Any bar will do. The note goes back through the reference parameter because ASSERT
        // macros need a function that returns void.
        note = WaitForBarOn([](const std::string&) { return true; });
        ASSERT_FALSE(note.empty()) << "no bar reached the keyboard";
        const int number =
            engine::PianoSampleBank::MidiNumber(engine::PianoSampleBank::KeyIndex(note));
        // Read before the press, so that the later comparison sees just what was gained from here
        // on.
        const float before = Score();
        // 0x90 is a note-on on the first MIDI channel, followed by the key number and the
        // velocity.
        send({0x90, static_cast<uint8_t>(number), 64});
        ASSERT_TRUE(KeyBecomes(note, true)) << note << " was not pressed";
        StepFrames(2);
        EXPECT_GT(Score(), before) << "the MIDI press of " << note << " scores like a touch";
        ASSERT_NE(SourceOf(note), nullptr);
        // 64 / 127 is about 0.504. One velocity step is about 0.008, so the tolerance of 0.001
        // would not let 63 or 65 pass.
        EXPECT_NEAR(SourceOf(note)->volume(), 64 / 127.0f, 1e-3f)
            << "the note sounds at its velocity";
        send({0x80, static_cast<uint8_t>(number), 0});
        ASSERT_TRUE(KeyBecomes(note, false)) << note << " was not released";
        // The press is counted once and the note-off adds nothing. This holds for a freshly opened
        // app that has had no other note.
        EXPECT_EQ(app_->Midi().Presses(), 1);
    }
};

TEST_F(MidiKeyboardTest, ANoteFromAFifoPressesItsKeyScoresAndComesUp) {
    const auto fifo = MakeFifo();
    ASSERT_NO_FATAL_FAILURE(Open("raw:" + fifo.string()));
    ASSERT_NE(app_->MidiIn(), nullptr) << messages_.str();
    FifoKeyboard keyboard(fifo);
    ASSERT_NO_FATAL_FAILURE(PlayOnScreenPiano());
    std::string note;
    ASSERT_NO_FATAL_FAILURE(
        PlaysAndScores([&](std::vector<uint8_t> bytes) { keyboard.Send(bytes); }, note));
    // Released without the pedal, the note is damped to silence (its tone would ring for 1 s).
    EXPECT_TRUE(app_->Midi().Damping().count(note));
    // The limit of 0.3 s is well below the second the tone would ring, so a source that stops in
    // time was damped and did not just run out.
    EXPECT_TRUE(StepUntil([&] { return !SourceOf(note)->isPlaying(); }, 0.3))
        << note << " rings on";
}

// On the real piano (no on-screen keys) the MIDI keyboard plays the scene's heard keys: a note
// played as its bar reaches the keyboard scores, and the play counts as listened to.
TEST_F(MidiKeyboardTest, InTheRealPianoPlayANoteIsHeardAndScores) {
    const auto fifo = MakeFifo();
    ASSERT_NO_FATAL_FAILURE(Open("raw:" + fifo.string()));
    FifoKeyboard keyboard(fifo);
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    ASSERT_NO_FATAL_FAILURE(TapFirstSong());
    ASSERT_NO_FATAL_FAILURE(Click("Style: Performance"));
    ASSERT_NO_FATAL_FAILURE(Click("Link: Real piano"));
    ASSERT_TRUE(OpenScene(scenes::kRealPianoScene)) << SceneName();
    // The scene's objects may appear some frames after the scene itself, and the lines below
    // dereference all of them, so each one is awaited here.
    ASSERT_TRUE(StepUntil([] {
        return NotefallPlayer::instance && RealPianoKeys::instance &&
               UI_PopUpScreenManager::Instance() && UI_PopUpScreenManager::Instance()->_startBtn;
    }));
    StepFrames(12);
    ASSERT_NO_FATAL_FAILURE(ClickWidget(*UI_PopUpScreenManager::Instance()->_startBtn.Get()));
    ASSERT_TRUE(StepUntil([] { return NotefallPlayer::instance->isPlaying; }))
        << "the song did not start";
    RealPianoKeys& heard = *RealPianoKeys::instance;
    // No byte has been sent yet at this point: the connection alone has to make the play count as
    // listened to.
    EXPECT_TRUE(StepUntil([&] { return heard.Listened(); }))
        << "a connected keyboard is listened to";

    std::string note;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Scans the 88 keys by index and keeps the first with a bar in its hit zone, so the
            // lowest index wins when several bars arrive together. The scan repeats on each frame,
            // and the press follows as soon as it finds one, while the bar is still there to
            // score.
            for (int i = 0; i < engine::PianoSampleBank::kKeyCount && note.empty(); ++i)
                if (::Key* k = heard.KeyNamed(engine::PianoSampleBank::KeyName(i));
                    k && k->IsHitZoneEntered)
                    note = k->keyName;
            return !note.empty();
        },
        30))
        << "no bar reached the keyboard";
    const uint8_t number = static_cast<uint8_t>(
        engine::PianoSampleBank::MidiNumber(engine::PianoSampleBank::KeyIndex(note)));
    const float before = Score();
    keyboard.Send({0x90, number, 64});
    // Asks the scene's own keys, since KeyBecomes looks at on-screen keys, which this scene does
    // not have.
    ASSERT_TRUE(StepUntil([&] { return heard.KeyNamed(note)->IsKeyPresed; }))
        << note << " was not pressed";
    StepFrames(2);
    EXPECT_GT(Score(), before) << "the note played on the real piano scores";
    engine::SceneObject* hud = app_->Runtime().Find("HudScore");
    ASSERT_NE(hud, nullptr) << "the real piano has the score overlay";
    // The expected text goes through the score manager's rounding, so a score with a fraction
    // still matches the whole number on the overlay.
    EXPECT_EQ(hud->GetComponent<engine::Text>()->text,
              "Score " + std::to_string(ScreenPiano_ScoreManager::RoundHalfEven(Score())));
    ASSERT_NE(SourceOf(note), nullptr);
    EXPECT_NEAR(SourceOf(note)->volume(), 64 / 127.0f, 1e-3f) << "the note sounds at its velocity";
    keyboard.Send({0x80, number, 0});
    EXPECT_TRUE(StepUntil([&] { return !heard.KeyNamed(note)->IsKeyPresed; }))
        << note << " was not released";
    EXPECT_EQ(app_->Midi().Presses(), 1);
}

TEST_F(MidiKeyboardTest, ThePedalHoldsTheSoundButNotTheKey) {
    const auto fifo = MakeFifo();
    ASSERT_NO_FATAL_FAILURE(Open("raw:" + fifo.string()));
    FifoKeyboard keyboard(fifo);
    ASSERT_NO_FATAL_FAILURE(PlayOnScreenPiano());
    const std::string note = "C4";
    const uint8_t n = 60;
    // Two messages in one write: controller 64, the sustain pedal, at 127 (down), then the note-on
    // for 60, which is C4. The pedal has to be down before the note-off further on, or the note
    // would be damped on release.
    keyboard.Send({0xB0, 64, 127, 0x90, n, 90});
    ASSERT_TRUE(KeyBecomes(note, true));
    ASSERT_TRUE(app_->Midi().SustainDown());
    keyboard.Send({0x80, n, 0});
    ASSERT_TRUE(KeyBecomes(note, false)) << "the key is up for scoring as soon as it is released";
    StepFrames(18);  // 0.3 s: longer than the damping
    EXPECT_TRUE(app_->Midi().Sustained().count(note));
    ASSERT_NE(SourceOf(note), nullptr);
    EXPECT_TRUE(SourceOf(note)->isPlaying()) << "the pedal holds the released note's sound";
    keyboard.Send({0xB0, 64, 0});
    ASSERT_TRUE(StepUntil([&] { return !app_->Midi().SustainDown(); }));
    // The set must be empty as soon as the pedal reads as up, while the sound itself may take some
    // frames to fade, hence the wait of up to 0.5 s below.
    EXPECT_TRUE(app_->Midi().Sustained().empty());
    EXPECT_TRUE(StepUntil([&] { return !SourceOf(note)->isPlaying(); }, 0.5))
        << "pedal up damps the note";
}

TEST_F(MidiKeyboardTest, ANoteThatCannotPressItsKeyIsStillHeardButScoresNothing) {
    const auto fifo = MakeFifo();
    ASSERT_NO_FATAL_FAILURE(Open("raw:" + fifo.string()));
    FifoKeyboard keyboard(fifo);
    ASSERT_NO_FATAL_FAILURE(OpenOnScreenPiano());  // the song has not started: no key takes presses
    // Waits for the connection and for C4's source together, because the checks below dereference
    // the source without testing it.
    ASSERT_TRUE(StepUntil([&] { return app_->MidiIn()->IsConnected() && SourceOf("C4"); }));
    keyboard.Send({0x90, 60, 100});
    ASSERT_TRUE(StepUntil([&] { return SourceOf("C4")->isPlaying(); })) << "the note is heard";
    EXPECT_NEAR(SourceOf("C4")->volume(), 100 / 127.0f, 1e-3f);
    EXPECT_FALSE(OnScreenKeyPress::KeyNamed("C4")->IsKeyPresed);
    EXPECT_EQ(app_->Midi().Presses(), 0);
    // A note that sounds without pressing a key is kept in a set of its own, apart from Presses(),
    // and leaves it on the note-off.
    EXPECT_EQ(app_->Midi().SoundOnly(), (std::set<std::string>{"C4"}));
    keyboard.Send({0x80, 60, 0});
    EXPECT_TRUE(StepUntil([&] { return !SourceOf("C4")->isPlaying(); }, 1)) << "note-off damps it";
    EXPECT_TRUE(app_->Midi().SoundOnly().empty());
}

TEST_F(MidiKeyboardTest, AKeyboardThatGoesAwayReleasesItsKeysAndIsTakenBackWhenItReturns) {
    const auto fifo = MakeFifo();
    ASSERT_NO_FATAL_FAILURE(Open("raw:" + fifo.string()));
    ASSERT_NO_FATAL_FAILURE(PlayOnScreenPiano());
    {
        // The inner scope ends the keyboard's life while D4 (number 62) is still down: no note-off
        // is ever sent, so the release awaited below can come only from the lost connection.
        FifoKeyboard keyboard(fifo);
        keyboard.Send({0x90, 62, 80});
        ASSERT_TRUE(KeyBecomes("D4", true));
    }
    std::filesystem::remove(fifo);  // unplugged with D4 held
    ASSERT_TRUE(StepUntil([&] { return !app_->MidiIn()->IsConnected(); }));
    ASSERT_TRUE(KeyBecomes("D4", false)) << "a key held on a keyboard that went away comes up";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The source has to find the new FIFO under the old path by itself; the app is not reopened.
    // E4 is played next, a different key from the one that was held.
    ASSERT_TRUE(StepUntil([&] { return app_->MidiIn()->IsConnected(); }));
    FifoKeyboard again(fifo);
    again.Send({0x90, 64, 80});
    EXPECT_TRUE(KeyBecomes("E4", true)) << "the keyboard plays again once it is back";
    again.Send({0x80, 64, 0});
    EXPECT_TRUE(KeyBecomes("E4", false));
}

TEST_F(MidiKeyboardTest, TheSavedChoiceIsUsedAndAMissingDeviceIsAMessage) {
    const auto fifo = MakeFifo();
    {
        // Saved and closed before the app starts, so the app finds the choice in the settings file
        // as it would after an earlier run.
        engine::SettingsStore store;
        ASSERT_TRUE(store.Open(engine::DataDirectory::SettingsFile()).ok);
        store.SetString(DesktopApp::kMidiInputKey, "raw:" + fifo.string());
        ASSERT_TRUE(store.Save().ok);
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(app_->MidiIn(), nullptr) << messages_.str();
    EXPECT_EQ(app_->MidiIn()->Name(), "raw:" + fifo.string());
    app_.reset();

    // The saved FIFO still exists, yet no input is opened: a device named at the start takes
    // precedence over the saved choice, and a failure does not fall back to it.
    ASSERT_NO_FATAL_FAILURE(Open("raw:" + (data_ / "no-such-device").string()));
    EXPECT_EQ(app_->MidiIn(), nullptr);
    EXPECT_NE(messages_.str().find("MIDI keyboard"), std::string::npos) << messages_.str();
    EXPECT_NE(messages_.str().find("playing without it"), std::string::npos) << messages_.str();
    ASSERT_NO_FATAL_FAILURE(OpenDashboard()) << "the app runs on without the device";
}

// The settings page lists the keyboard in use and "None"; choosing takes effect at once and is
// kept for the next start.
TEST_F(MidiKeyboardTest, TheSettingsPageChoosesTheKeyboardAndKeepsTheChoice) {
    const auto fifo = MakeFifo();
    const std::string input = "raw:" + fifo.string();
    ASSERT_NO_FATAL_FAILURE(Open(input));
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    ASSERT_NO_FATAL_FAILURE(Click("Menu: Settings"));
    StepFrames(40);  // the page slides in
    MidiSettingsPanel* panel = app_->MidiPanel();
    ASSERT_NE(panel, nullptr);
    engine::Dropdown& list = *panel->dropdown.Get();
    ASSERT_TRUE(engine::UiTestDriver::IsReachable(list));
    const auto& choices = panel->Choices();
    ASSERT_GE(choices.size(), 2u);
    EXPECT_EQ(choices.front().label, MidiSettingsPanel::kNone);
    // Gives the list row of an input, or -1 when it is not listed. Rows and choices share their
    // indices, which is why the result can be compared with list.value().
    const auto row = [&](const std::string& wanted) {
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].input == wanted) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(row(input), 0) << "the keyboard in use is listed";
    EXPECT_EQ(list.value(), row(input));
    ASSERT_TRUE(StepUntil([&] { return app_->MidiIn() && app_->MidiIn()->IsConnected(); }));
    StepFrames(1);
    // rfind with position 0 matches only at the beginning, so this checks the prefix and leaves
    // the rest of the status text open.
    EXPECT_EQ(panel->status->text.rfind("Playing with " + input, 0), 0u) << panel->status->text;

    // A click opens the list, a click on a row chooses it.
    const auto choose = [&](int index) {
        ASSERT_NO_FATAL_FAILURE(ClickWidget(list));
        ASSERT_TRUE(list.expanded);
        // The point is in units of the closed dropdown's size, with the rows hanging below it at
        // the same height: row 0 has its middle at -0.5, row 1 at -1.5.
        const auto point = engine::UiTestDriver::PointIn(list, {0.5f, -0.5f - static_cast<float>(index)});
        ASSERT_NO_FATAL_FAILURE(ClickAt(*point));
        EXPECT_FALSE(list.expanded);
        EXPECT_EQ(list.value(), index);
    };
    ASSERT_NO_FATAL_FAILURE(choose(0));
    EXPECT_EQ(app_->MidiIn(), nullptr);
    // The fallback "unset" shows that choosing "None" is itself stored, which a missing setting
    // would not be.
    EXPECT_EQ(app_->Settings().GetString(DesktopApp::kMidiInputKey, "unset"), "");
    EXPECT_EQ(panel->status->text.rfind("No MIDI keyboard", 0), 0u) << panel->status->text;

    ASSERT_NO_FATAL_FAILURE(choose(row(input)));
    ASSERT_NE(app_->MidiIn(), nullptr) << messages_.str();
    EXPECT_TRUE(StepUntil([&] { return app_->MidiIn()->IsConnected(); }));
    EXPECT_EQ(app_->Settings().GetString(DesktopApp::kMidiInputKey), input);

    // The next start without --midi-in plays with the kept choice.
    app_.reset();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(app_->MidiIn(), nullptr);
    EXPECT_EQ(app_->MidiIn()->Name(), input);
}

#ifdef CLAVORA_HAVE_RTMIDI
TEST_F(MidiKeyboardTest, ANoteFromAMidiPortPressesItsKeyAndScores) {
    if (!std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq missing)";
    // The virtual port has to exist before the app opens, since the app looks for it by name. The
    // name passed to Open is in lower case, so the match must ignore case.
    RtMidiOut keyboard(RtMidi::LINUX_ALSA, "Clavora Desktop Test");
    keyboard.openVirtualPort("Desktop Test Keys");
    ASSERT_NO_FATAL_FAILURE(Open("desktop test keys"));
    ASSERT_NE(app_->MidiIn(), nullptr) << messages_.str();
    ASSERT_NO_FATAL_FAILURE(PlayOnScreenPiano());
    ASSERT_TRUE(StepUntil([&] { return app_->MidiIn()->IsConnected(); }));
    std::string note;
    PlaysAndScores(
        [&](std::vector<uint8_t> bytes) {
            const std::vector<unsigned char> message(bytes.begin(), bytes.end());
            keyboard.sendMessage(&message);
        },
        note);
}
#endif

}  // namespace
}  // namespace desktop_app_test
