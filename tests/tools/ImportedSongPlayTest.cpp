// An imported song plays in the app's headless falling-notes scene like a bundled one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/jobs/PlayJob.h"
#include "support/TempDir.h"
#include "tools/MidiBytes.h"
#include "tools/import/ImportCommand.h"

namespace import_testing {
namespace {

using Track = MidiBytes::Track;

TEST(ImportedSongPlayTest, PerfectLearnerSoundsEveryImportedNoteOnTime) {
    // Two hands at 90 bpm with a slow-down to 60 bpm after two bars: notes two quarters apart in
    // the right hand over notes four quarters apart in the left.
    Track conductor, right, left;
    conductor.Tempo(0, 666667).Tempo(3840, 1000000).End();
    right.Name("Right");
    for (int i = 0; i < 8; ++i) right.On(0, 0, 60 + 2 * (i % 5), 90).Off(900, 0, 60 + 2 * (i % 5)).Raw(60, {0xb0, 1, 0});
    left.Name("Left");
    for (int i = 0; i < 4; ++i) left.On(0, 1, 43 + i, 60).Off(1800, 1, 43 + i).Raw(120, {0xb1, 1, 0});
    testing_support::TempDir dir;
    {
        const Bytes bytes = MidiBytes::File(1, 480, {conductor, right.End(), left.End()});
        std::ofstream(dir / "duet.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ostringstream out, err;
    ASSERT_EQ(songimport::ImportCommand::Run({(dir / "duet.mid").string(), "-o", (dir / "duet.json").string()}, out,
                                             err),
              0)
        << err.str();

    PlayRequest request;
    request.song = dir / "duet.json";
    request.autoplay = "perfect";
    request.synthesizedSounds = true;
    PlayResult result;
    std::ostringstream playOut, playErr;
    ASSERT_EQ(PlayJob::Run(request, playOut, playErr, &result), 0) << playErr.str();
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.notes, 12);
    EXPECT_EQ(result.sounded, 12);
    EXPECT_EQ(result.presses, 12);
    EXPECT_LT(result.maxOnsetErrorMs, 20.0);
    // Eight quarters at 0.666667 s, then 480 ticks a second: the last right-hand note starts at
    // tick 6720 and ends at 7620.
    const double slow = 8 * 0.666667;
    EXPECT_NEAR(result.songSeconds, slow + (7620 - 3840) / 480.0, 0.001);
    EXPECT_NEAR(result.lastSound - result.firstSound, slow + (6720 - 3840) / 480.0, 0.02);
}

}  // namespace
}  // namespace import_testing
