// The headless play of the demo song with the scripted learner, and its report.
#include "app/jobs/PlayJob.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/jobs/RenderAudioJob.h"
#include "support/TempDir.h"

namespace {

// Plays songs headlessly through PlayJob::Run and checks both the PlayResult in memory and the
// JSON report on disk. PlayDemo wraps the demo song with a chosen learner and returns status and
// result together in a PlayRun. The later tests build their own requests, because they need a song
// written for the purpose, a changed speed or a failing status.
struct PlayRun {
    int status;
    PlayResult result;
};

// An empty report path is the default, for runs judged by the result alone. The run must also
// leave the error stream empty, whichever learner plays.
PlayRun PlayDemo(const std::string& autoplay, const std::filesystem::path& report = {}) {
    PlayRequest request;
    request.song = RenderAudioJob::DemoSong();
    request.autoplay = autoplay;
    request.report = report;
    request.synthesizedSounds = true;
    std::ostringstream out, err;
    PlayRun run;
    run.status = PlayJob::Run(request, out, err, &run.result);
    EXPECT_TRUE(err.str().empty()) << err.str();
    return run;
}

TEST(PlayJobTest, PerfectLearnerScoresNearlyEverythingNoneNothingSloppyInBetween) {
    testing_support::TempDir dir;
    PlayRun perfect = PlayDemo("perfect", dir / "perfect.json");
    ASSERT_EQ(perfect.status, 0);
    EXPECT_TRUE(perfect.result.ended);
    EXPECT_EQ(perfect.result.sounded, perfect.result.notes);
    EXPECT_LT(perfect.result.maxOnsetErrorMs, 1.0);
    EXPECT_GE(perfect.result.accuracy, 0.98f);
    EXPECT_EQ(perfect.result.presses, perfect.result.notes);

    PlayRun none = PlayDemo("none");
    EXPECT_EQ(none.result.score, 0);
    // With no presses the score is 0, but the total must still grow past the number of notes, so a
    // note is worth more than one point on average.
    EXPECT_GT(none.result.total, none.result.notes) << "the total is still counted";
    EXPECT_EQ(none.result.presses, 0);

    PlayRun sloppy = PlayDemo("sloppy");
    EXPECT_GT(sloppy.result.accuracy, 0.2f);
    EXPECT_LT(sloppy.result.accuracy, 0.8f);
    EXPECT_LT(sloppy.result.presses, perfect.result.presses);

    std::ifstream in(dir / "perfect.json");
    auto report = nlohmann::json::parse(in);
    for (const char* key : {"notes", "sounded", "song_seconds", "frames", "first_sound_s", "last_sound_s",
                            "max_onset_error_ms", "score", "total", "accuracy", "presses"})
        EXPECT_TRUE(report.contains(key)) << key;
    EXPECT_EQ(report["notes"], 94);
    // The first note is heard after the two-second lead-in, not at time zero.
    EXPECT_NEAR(report["first_sound_s"].get<double>(), 2.0, 0.02);
}

// The report's due times come from the document: the lead-in (distAtStart 1 scene unit of
// stretch factor 2 x tempo song units), then start / tempo, over the speed; every onset is
// measured where the mixer started the note.
TEST(PlayJobTest, ReportMeasuresOnsetsAgainstDueTimesFromTheDocument) {
    testing_support::TempDir dir;
    nlohmann::json items = nlohmann::json::array();
    const double tempo = 500;
    // Starts run from 0.4137 s in steps of 0.2413 s, so the twelfth is at 0.4137 + 11 x 0.2413 =
    // 3.068 s. Multiplying by the tempo of 500 turns seconds into song units, 206.85 for the
    // first. Notes 0, 3, 6 and 9 go to channel 2.
    for (int i = 0; i < 12; ++i)
        items.push_back({{"StartTime", (0.4137 + i * 0.2413) * tempo},
                         {"Channel", i % 3 == 0 ? 2 : 1},
                         {"Note", i % 3 == 0 ? "C3" : (i % 2 ? "E5" : "G5")},
                         {"Length", 0.17},
                         {"Velocity", 90},
                         {"Tempo", tempo}});
    std::ofstream(dir / "offgrid.json") << nlohmann::json{{"data", {{"Items", items}}}}.dump();
    for (double speed : {0.5, 1.0, 1.25}) {
        SCOPED_TRACE(speed);
        PlayRequest request;
        request.song = dir / "offgrid.json";
        request.speed = speed;
        request.report = dir / "r.json";
        request.synthesizedSounds = true;
        std::ostringstream out, err;
        ASSERT_EQ(PlayJob::Run(request, out, err), 0) << err.str();
        std::ifstream in(dir / "r.json");
        auto report = nlohmann::json::parse(in);
        EXPECT_EQ(report["sounded"], 12);
        // The lead-in is 1000 units, or 2 s, and scales with speed like the notes. The first note
        // is due at 2.4137 s at speed 1, at 4.8274 s at speed 0.5 and at about 1.931 s at speed
        // 1.25.
        EXPECT_NEAR(report["first_sound_s"].get<double>(), (2 * tempo + 0.4137 * tempo) / tempo / speed, 1e-4);
        EXPECT_NEAR(report["last_sound_s"].get<double>(), (2 * tempo + (0.4137 + 11 * 0.2413) * tempo) / tempo / speed,
                    1e-4);
        EXPECT_LT(report["max_onset_error_ms"].get<double>(), 1.0);
        // A percentile cannot exceed the maximum of the same errors, so this holds whatever the
        // timing was.
        EXPECT_LE(report["p99_onset_error_ms"].get<double>(), report["max_onset_error_ms"].get<double>());
    }
}

TEST(PlayJobTest, UnusableSongGivesStatusTwo) {
    testing_support::TempDir dir;
    // Valid JSON, but "data" is a number where the songs above have an object with "Items". The
    // message must name the song's file.
    std::ofstream(dir / "bad.json") << "{\"data\": 5}";
    PlayRequest request;
    request.song = dir / "bad.json";
    std::ostringstream out, err;
    EXPECT_EQ(PlayJob::Run(request, out, err), 2);
    EXPECT_NE(err.str().find("bad.json"), std::string::npos);
}

}  // namespace
