// Note sounds on the recorded mixer output: loudness from velocity, restart, mute, faults.
#include <gtest/gtest.h>

#include "app/core/audio/AudioManager.h"
#include "app/core/audio/NotefallAudio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecorderOutput.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// Notes are played through a real mixer whose output is recorded, so the tests can check the state
// of a source and also the samples that came out. Each Frame call moves the runtime on and renders
// the same span of audio, which makes positions in the recording the sum of the frames so far. The
// 0.01 s frame in SetUp counts as well: it fills the first 480 samples at this rate with silence.
constexpr int kRate = 48000;

// A clip of constant level 1, so the recorded level is the source volume.
AudioClipPtr FlatClip(const std::string& name, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = kRate;
    c->channels = 1;
    c->samples.assign(static_cast<size_t>(seconds * kRate), 1.0f);
    return c;
}

Sound Named(const std::string& name, AudioClipPtr clip) {
    Sound s;
    s.name = name;
    s.clip = std::move(clip);
    return s;
}

struct AudioFixture : ::testing::Test {
    // The audio system takes this mixer in its initialiser, so the mixer must stay declared before
    // it.
    AudioMixer mixer{kRate};
    RecorderOutput recorder;
    AudioSystem audio{mixer};
    Runtime rt;
    NotefallAudio* notes = nullptr;

    void SetUp() override {
        // The mixer has to be set before the frame at the end of SetUp, which creates the sources.
        AudioSystem::SetMixer(&mixer);
        mixer.AddOutput(&recorder);
        rt.AddSystem(&audio);
        auto& obj = rt.CreateObject("audio");
        notes = &obj.AddComponent<NotefallAudio>();
        for (const char* n : {"C4", "C#4", "D4"}) notes->sounds.push_back(Named(n, FlatClip(n, 1.0)));
        rt.Frame(0.01);  // Start: sources are created
    }
    // The runtime was given the address of a fixture member, so it lets go of it before the
    // members are destroyed.
    void TearDown() override { rt.RemoveSystem(&audio); }
    // Needs a name from the list in SetUp and a frame that has already run, as the source pointer
    // is followed without a check.
    AudioSource& Source(const char* name) { return *FindSound(notes->sounds, name)->source; }
    // Level of the left channel at a time in seconds from the start of the recording.
    float LevelAt(double seconds) { return recorder.Sample(static_cast<size_t>(seconds * kRate), 0); }
};

TEST_F(AudioFixture, VolumeFollowsVelocityAndIsClamped) {
    // Volume is velocity / 127: 64 gives 0.50394 and 95 gives 0.74803. Values outside 0 to 127 end
    // at the nearest limit, so 500 gives 1 and -20 gives 0.
    const std::pair<float, float> cases[] = {{127, 1.0f}, {64, 0.50394f}, {95, 0.74803f}, {0, 0.0f},
                                             {500, 1.0f}, {-20, 0.0f}};
    for (auto [velocity, volume] : cases) {
        notes->Play("C4", velocity);
        EXPECT_NEAR(Source("C4").volume(), volume, 1e-4) << velocity;
        EXPECT_FLOAT_EQ(Source("C4").pitch(), 1);
    }
}

TEST_F(AudioFixture, RecordedLevelStartsAtThePlayFrame) {
    notes->Play("D4", 64);
    rt.Frame(0.1);
    rt.Frame(0.1);
    // The note was played after 0.01 s had been rendered.
    EXPECT_EQ(recorder.FirstFrameAbove(0.01f), static_cast<size_t>(0.01 * kRate));
    EXPECT_NEAR(LevelAt(0.05), 64.0f / 127, 1e-3);
}

TEST_F(AudioFixture, RepeatedNoteRestartsInsteadOfLayering) {
    notes->Play("C4", 127);
    // The recording now stands at 0.01 + 0.25 = 0.26 s. The second Play starts there, so the level
    // read at 0.3 s belongs to the restarted note.
    rt.Frame(0.25);
    double before = Source("C4").time();
    notes->Play("C4", 127);
    EXPECT_LT(Source("C4").time(), before);
    rt.Frame(0.1);
    EXPECT_NEAR(LevelAt(0.3), 1.0f, 1e-3) << "one voice at full volume, not two summed";
    EXPECT_EQ(mixer.PlayingCount(), 1u);
}

TEST_F(AudioFixture, MuteSilencesASoundingNoteAndLeavesVolumeAtZero) {
    notes->Play("C4", 127);
    rt.Frame(0.1);
    notes->Mute(true);
    // A note played while muted must not start, and it must not raise the volume again.
    notes->Play("C4", 127);
    EXPECT_FALSE(Source("C4").isPlaying());
    EXPECT_EQ(Source("C4").volume(), 0);
    notes->Play("D4", 127);
    EXPECT_FALSE(Source("D4").isPlaying());
    rt.Frame(0.1);
    // Mute came at 0.01 + 0.1 = 0.11 s and the recording runs to 0.21 s, so 0.15 s lies in the
    // muted part.
    EXPECT_EQ(LevelAt(0.15), 0);
}

TEST_F(AudioFixture, UnknownNameWarnsAndChangesNothing) {
    LogCapture log;
    notes->Play("H9", 100);
    // The message has no space between the name and "not", and the test compares it as it is.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error : sound H9not found !"));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST_F(AudioFixture, StopNoteLetsItRingStopAllNotesStopsEverything) {
    notes->Play("C4", 100);
    notes->Play("D4", 100);
    notes->StopNote("C4");
    // StopNote doesn't stop the source, so a key release leaves the sound to ring; StopAllNotes is
    // what ends it.
    EXPECT_TRUE(Source("C4").isPlaying());
    notes->StopAllNotes();
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST_F(AudioFixture, SoundReleaseFadesInTenStepsThenStops) {
    notes->Play("C4", 127);
    LogCapture log;
    notes->StartTask(notes->SoundRelease("C4"));
    // Twelve frames cover 1.2 s, enough for the fade to finish and the task to end.
    for (int i = 0; i < 12; ++i) rt.Frame(0.1);
    EXPECT_FALSE(Source("C4").isPlaying());
    EXPECT_EQ(Source("C4").volume(), 0);
    size_t steps = 0;
    // rfind with position 0 matches only at the start of the text, and the comparison adds 1 for
    // each such entry.
    for (const auto& e : log.Entries()) steps += e.text.rfind("volume decreasing: ", 0) == 0;
    // Ten steps are expected and one more is tolerated.
    EXPECT_GE(steps, 10u);
    EXPECT_LE(steps, 11u);
}

TEST_F(AudioFixture, SecondNotefallAudioRemovesItsObject) {
    auto& other = rt.CreateObject("other");
    other.AddComponent<NotefallAudio>();
    // Taken before the frame, because the reference turning empty is how the removal shows.
    Ref<SceneObject> ref(&other);
    rt.Frame(0.01);
    EXPECT_FALSE(ref);
    EXPECT_EQ(NotefallAudio::instance.Get(), notes);
}

TEST_F(AudioFixture, InterfaceClickPlaysAndFirstManagerSurvives) {
    auto& obj = rt.CreateObject("ui-audio");
    auto& manager = obj.AddComponent<AudioManager>();
    // Added before the frame, since that is when the manager creates its sources.
    manager.sounds.push_back(Named("clic", FlatClip("clic", 0.05)));
    rt.Frame(0.01);
    manager.Play("clic");
    EXPECT_TRUE(FindSound(manager.sounds, "clic")->source->isPlaying());
    // In the persistent scene the object stays alive when another scene is loaded.
    EXPECT_EQ(&obj.scene(), &rt.PersistentScene());
    LogCapture log;
    manager.Play("missing");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error : sound missingnot found !"));
}

}  // namespace
