// Pressing where the picture says: a learner who presses each note's key at the moment the song
// says it is due (counted from the Start click, as a person counts along with the 3-2-1) and
// holds it for the note's length scores nearly everything, and pressing late loses points. The
// same through the PC keyboard and through a MIDI keyboard on a FIFO.
//
// With CLAVORA_TIMING_SWEEP=1 the sweep test plays the whole first song once per press offset
// (-300 .. +900 ms) and prints the score of each:
//   CLAVORA_TIMING_SWEEP=1 build/rel/tests/test_app --gtest_filter='HitLineTiming*Sweep*'
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "DesktopAppFixture.h"
#include "DocumentLearner.h"
#include "app/core/session/GameManager.h"
#include "app/video/YTControl.h"
#include "engine/core/Time.h"

namespace desktop_app_test {
namespace {

using namespace std::chrono_literals;

constexpr double kFrame = 1.0 / 60;
// A short song of the first page whose notes all lie on the PC keys: C4, D4 and E4.
constexpr const char* kSong = "hot_cross_buns";

// The PC key (position name) that plays `note` at `octave`, or empty.
std::string PhysicalFor(const std::string& note, int octave) {
    for (const auto& m : PcKeyboardPiano::kLayout)
        if (PcKeyboardPiano::NoteName(octave, m.semitone) == note) return std::string(m.physical);
    return {};
}

class HitLineTiming : public DesktopAppTest {
  protected:
    enum class Via { PcKeys, Midi };

    struct Outcome {
        double accuracy = -1;  // score / reachable score when the play stopped, 0..1
        int pressed = 0;        // notes pressed
        int skipped = 0;        // notes whose key was not on the PC keys then
    };

    void SetUp() override {
        DesktopAppTest::SetUp();
        windowSize_ = {800, 600};
    }

    // Opens the app (with a MIDI keyboard on a FIFO for Via::Midi), goes to the on-screen
    // piano's song popup by clicks, clicks Start and plays the song's notes at their due
    // moments plus `offset`, until `seconds` after Start (0: to the song's end). The accuracy is
    // read from the score when the play stops.
    void Play(Via via, double offset, double seconds, Outcome& out) {
        std::filesystem::path fifo;
        if (via == Via::Midi) {
            fifo = data_ / "keyboard";
            std::filesystem::remove(fifo);
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
            ASSERT_NO_FATAL_FAILURE(Open("raw:" + fifo.string()));
            ASSERT_NE(app_->MidiIn(), nullptr) << messages_.str();
            OpenKeyboardEnd(fifo);
        } else {
            ASSERT_NO_FATAL_FAILURE(Open());
        }
        ASSERT_NO_FATAL_FAILURE(OpenOnScreenPiano(kSong));
        GameManager* game = GameManager::Instance();
        ASSERT_NE(game, nullptr);
        const SongPlan plan = PlanSong(game->CurrentSelectedSong.id, YTControl{}.clavora321,
                                       scenes::ScreenPianoSettings{}.distAtStart);
        ASSERT_FALSE(plan.notes.empty()) << "no plan for " << game->CurrentSelectedSong.id;
        const double until = seconds > 0 ? seconds : plan.end + 0.5;
        const std::vector<KeyMove> moves = KeyMoves(plan, offset);

        // The bars move once a physics step and frames fall between steps; the first-press
        // point needs the bar seen in the zone before the press, so whether a press at the
        // very moment it is due scores depends on where frames fall between steps. Each play
        // starts on a step, as the same run always does, so the figures do not depend on how
        // many frames the way here took.
        ASSERT_TRUE(StepUntil([] { return std::fabs(engine::Time::time - engine::Time::fixedTime) < 1e-6; }, 1));
        // The Start click: the frame that takes the button's release is moment 0.
        ASSERT_NO_FATAL_FAILURE(PushClick(*UI_PopUpScreenManager::Instance()->_startBtn.Get(), true));
        StepFrames(2);
        ASSERT_NO_FATAL_FAILURE(PushClick(*UI_PopUpScreenManager::Instance()->_startBtn.Get(), false));

        std::map<std::string, SDL_Scancode> held;  // note -> PC key holding it
        size_t next = 0;
        for (long frame = 0; frame * kFrame < until; ++frame) {
            const double now = static_cast<double>(frame) * kFrame;
            // A key moved at some moment is taken by the next frame, as the window system
            // hands it over: every move due by this frame's moment goes before it.
            while (next < moves.size() && moves[next].at <= now + 1e-9) {
                const KeyMove& m = moves[next++];
                if (via == Via::Midi) {
                    const int number =
                        engine::PianoSampleBank::MidiNumber(engine::PianoSampleBank::KeyIndex(m.note));
                    SendMidi({static_cast<uint8_t>(m.down ? 0x90 : 0x80), static_cast<uint8_t>(number),
                              static_cast<uint8_t>(m.down ? 90 : 0)});
                    if (m.down) ++out.pressed;
                    continue;
                }
                if (m.down) {
                    const std::string physical = PhysicalFor(m.note, app_->Keyboard().Octave());
                    if (physical.empty() || held.count(m.note)) {
                        ++out.skipped;
                        continue;
                    }
                    const SDL_Scancode code = SDL_GetScancodeFromName(physical.c_str());
                    held[m.note] = code;
                    PushKey(code, true);
                    ++out.pressed;
                } else if (auto it = held.find(m.note); it != held.end()) {
                    PushKey(it->second, false);
                    held.erase(it);
                }
            }
            if (via == Via::Midi) WaitForReader();
            if (!app_->Step(kFrame)) break;
        }
        const float got = Score();
        const float total = ScreenPiano_ScoreManager::Instance ? ScreenPiano_ScoreManager::Instance->TotalScore : 0;
        out.accuracy = total > 0 ? got / total : -1;
        if (keyboard_ >= 0) ::close(keyboard_);
        keyboard_ = -1;
    }

    // The button's press or release at its centre, as the window system reports it.
    void PushClick(const engine::Component& widget, bool down) {
        const auto centre = engine::UiTestDriver::CenterOf(widget);
        ASSERT_TRUE(centre);
        const desktop::ScreenMapping& m = app_->Shell().Window().Mapping();
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = app_->Shell().Window().Id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(centre->x / m.ScaleX());
        e.button.y = static_cast<int>((static_cast<float>(m.drawableHeight) - centre->y) / m.ScaleY());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void OpenKeyboardEnd(const std::filesystem::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((keyboard_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(keyboard_, 0) << std::strerror(errno);
    }
    void SendMidi(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::write(keyboard_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        sent_ = true;
    }
    // The source's reader thread takes the bytes on its own; give it a moment before the frame
    // that should see them, as a keyboard's bytes arrive a little before the frame does.
    void WaitForReader() {
        if (sent_) std::this_thread::sleep_for(3ms);
        sent_ = false;
    }

    int keyboard_ = -1;
    bool sent_ = false;
};

// Long enough for the first phrase of the song: the count-in and half a dozen notes.
constexpr double kPlaySeconds = 10;

TEST_F(HitLineTiming, PcKeysPressedWhenTheirNotesAreDueScoreNearlyAllAndLatePressesLose) {
    Outcome onTime;
    ASSERT_NO_FATAL_FAILURE(Play(Via::PcKeys, 0, kPlaySeconds, onTime));
    EXPECT_EQ(onTime.skipped, 0);
    EXPECT_GE(onTime.pressed, 6);
    EXPECT_GE(onTime.accuracy, 0.95) << "pressing at the due moments";
    const double onTimeAccuracy = onTime.accuracy;
    TearDown();
    SetUp();
    Outcome late;
    ASSERT_NO_FATAL_FAILURE(Play(Via::PcKeys, 0.15, kPlaySeconds, late));
    std::printf("PC keys: on time %.1f %%, 150 ms late %.1f %%\n", onTimeAccuracy * 100, late.accuracy * 100);
    EXPECT_LE(late.accuracy, onTimeAccuracy - 0.08) << "pressing 150 ms late";
}

TEST_F(HitLineTiming, MidiNotesPlayedWhenTheyAreDueScoreNearlyAllAndLateOnesLose) {
    Outcome onTime;
    ASSERT_NO_FATAL_FAILURE(Play(Via::Midi, 0, kPlaySeconds, onTime));
    EXPECT_GE(onTime.pressed, 6);
    EXPECT_GE(onTime.accuracy, 0.95) << "playing at the due moments";
    const double onTimeAccuracy = onTime.accuracy;
    TearDown();
    SetUp();
    Outcome late;
    ASSERT_NO_FATAL_FAILURE(Play(Via::Midi, 0.15, kPlaySeconds, late));
    std::printf("MIDI: on time %.1f %%, 150 ms late %.1f %%\n", onTimeAccuracy * 100, late.accuracy * 100);
    EXPECT_LE(late.accuracy, onTimeAccuracy - 0.08) << "playing 150 ms late";
}

TEST_F(HitLineTiming, SweepOfPressOffsetsOverTheWholeSong) {
    const char* sweep = std::getenv("CLAVORA_TIMING_SWEEP");
    if (!sweep || !*sweep) GTEST_SKIP() << "set CLAVORA_TIMING_SWEEP=1 to print the sweep";
    std::printf("offset_ms  accuracy_%%\n");
    for (int ms = -300; ms <= 900; ms += 100) {
        Outcome o;
        ASSERT_NO_FATAL_FAILURE(Play(Via::PcKeys, ms / 1000.0, 0, o));
        std::printf("%9d  %6.1f\n", ms, o.accuracy * 100);
        std::fflush(stdout);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace desktop_app_test
