// Cover downloads against the local cloud: a cover that arrives becomes the item's picture;
// failures are asked again, at most 7 requests per name and item; names that would leave the
// covers folder are never requested.
#include <gtest/gtest.h>

#include <string>

#include "LibraryTestHost.h"
#include "app/library/SongItemProperties.h"
#include "app/library/SongItemTemplate.h"
#include "app/scenes/UiContent.h"
#include "localcloud/FaultInjector.h"

namespace {

using library_testing::Entry;
using localcloud::Fault;
using localcloud::FaultInjector;

// Puts two items on one canvas: most tests need the first, and the second shows that items do not
// share their download state.
class SongItemCoverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.OpenScene("DASHBOARD", [this] {
            engine::Canvas& canvas = scenes::CanvasObject("Canvas");
            for (int i = 0; i < 2; ++i)
                items[i] =
                    SongItemTemplate::Build(&canvas.transform()).GetComponent<SongItemProperties>();
        });
    }
    // Counts what reached the server, including requests that were answered with an injected
    // fault.
    [[nodiscard]] int Requests(const std::string& cover) {
        return host.cloud->Tally().Count(FaultInjector::CoverTarget(cover));
    }
    // Runs until the cloud has seen `n` requests for the cover and nothing is in flight, then a
    // while longer to catch any request too many.
    void SettleAfter(const std::string& cover, int n) {
        // Waiting for at least `n` lets a surplus request through to the caller's exact comparison
        // instead of ending in a timeout. Both conditions are needed, since no call may be open
        // for a moment between two attempts.
        ASSERT_TRUE(
            host.RunUntil([&] { return Requests(cover) >= n && host.http->OpenCalls() == 0; }));
        for (int i = 0; i < 30; ++i) {
            host.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    library_testing::LibraryTestHost host;
    SongItemProperties* items[2] = {nullptr, nullptr};
};

TEST_F(SongItemCoverTest, ADownloadedCoverBecomesTheItemsPicture) {
    host.WriteCover("fur_elise.png", library_testing::CoverPng(6, 9));
    SongItemProperties& item = *items[0];
    ASSERT_FALSE(item.cover->sprite);
    item.SetupItem(Entry("fur_elise", "classical", 3, "fur_elise.png"));
    ASSERT_TRUE(host.RunUntil([&] { return item.cover->sprite != nullptr; }));
    const engine::Sprite& sprite = *item.cover->sprite;
    ASSERT_TRUE(sprite.texture);
    // The picture is 6 by 9 so that swapped sides would show.
    EXPECT_EQ(sprite.texture->width, 6);
    EXPECT_EQ(sprite.texture->height, 9);
    EXPECT_EQ(sprite.rect, (engine::Rect{0, 0, 6, 9})) << "the whole image";
    EXPECT_EQ(sprite.pivot.x, 0);
    EXPECT_EQ(sprite.pivot.y, 0) << "anchored at its lower left corner";
    EXPECT_EQ(item.cover->color, engine::Color::White()) << "shown untinted";
    // Compares pointers: the item's entry and the shown sprite share one texture, not two equal
    // ones.
    EXPECT_EQ(item.PianoSong.CoverTexture2D, sprite.texture)
        << "kept in the item's copy of the entry";
    ASSERT_TRUE(item.PianoSong.CoverSprite);
    EXPECT_EQ(item.PianoSong.CoverSprite->texture, sprite.texture);
    EXPECT_EQ(Requests("fur_elise.png"), 1);
    // The counter holds repeats after a failure, so a cover that arrives at the first request
    // leaves it at 0.
    EXPECT_EQ(item._loadingAttemptsCoverImage.at("fur_elise.png"), 0);
}

TEST_F(SongItemCoverTest, ACoverThatKeepsFailingIsRequestedSevenTimesThenTheTemplatePictureStays) {
    struct Case {
        const char* what;
        Fault fault;
    } cases[] = {
        {"server error", Fault::WithStatus(500)},
        {"connection dropped", Fault::Drop()},
        {"an answer that is no picture", Fault::Garbage()},
    };
    // Gives each case its own name, cover0.png to cover2.png. Attempts are counted per name and
    // the same item is reused, so a repeated name would start with its attempts used up.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cover = "cover" + std::to_string(n++) + ".png";
        host.WriteCover(cover, library_testing::CoverPng());
        // The file does exist, so the injected fault alone makes the download fail; 1000 is far
        // above the 7 requests and cannot run out.
        host.cloud->Faults().FailNext(FaultInjector::CoverTarget(cover), 1000, c.fault);
        SongItemProperties& item = *items[0];
        // Read before SetupItem, to show afterwards that failed downloads leave the tint alone.
        const engine::Color placeholder = item.cover->color;
        item.SetupItem(Entry("song", "pop", 1, cover));
        SettleAfter(cover, 7);
        EXPECT_EQ(Requests(cover), 7);
        EXPECT_FALSE(item.cover->sprite);
        EXPECT_EQ(item.cover->color, placeholder);
        EXPECT_FALSE(item.PianoSong.CoverTexture2D);
        // Seven requests are the first one plus six repeats, and the counter holds the repeats.
        EXPECT_EQ(item._loadingAttemptsCoverImage.at(cover), 6);
    }
    // A cover that is not in the storage at all fails the same way.
    items[1]->SetupItem(Entry("missing", "pop", 1, "missing.png"));
    // No file was written under this name and no fault is set, so the server's own answer for an
    // unknown cover is what fails here.
    SettleAfter("missing.png", 7);
    EXPECT_EQ(Requests("missing.png"), 7);
}

TEST_F(SongItemCoverTest, ACoverThatFailsAFewTimesStillArrives) {
    host.WriteCover("late.png", library_testing::CoverPng(4, 4));
    // Five requests fail and the sixth gets the file: 5 + 1 = 6 requests in the tally and 5
    // repeats in the counter, one short of the limit.
    host.cloud->Faults().FailNext(FaultInjector::CoverTarget("late.png"), 5,
                                  Fault::WithStatus(503));
    items[0]->SetupItem(Entry("late", "pop", 1, "late.png"));
    ASSERT_TRUE(host.RunUntil([&] { return items[0]->cover->sprite != nullptr; }));
    EXPECT_EQ(Requests("late.png"), 6);
    EXPECT_EQ(items[0]->_loadingAttemptsCoverImage.at("late.png"), 5);
}

TEST_F(SongItemCoverTest, EachItemCountsItsOwnAttempts) {
    host.WriteCover("shared.png", library_testing::CoverPng());
    host.cloud->Faults().FailNext(FaultInjector::CoverTarget("shared.png"), 1000,
                                  Fault::WithStatus(500));
    items[0]->SetupItem(Entry("one", "pop", 1, "shared.png"));
    items[1]->SetupItem(Entry("two", "pop", 1, "shared.png"));
    // A counter shared between the items would stop at 7 requests for this name; separate ones
    // give 2 * 7 = 14.
    SettleAfter("shared.png", 14);
    EXPECT_EQ(Requests("shared.png"), 14) << "both download at the same time, 7 each";
}

TEST_F(SongItemCoverTest, NamesThatWouldLeaveTheCoversFolderAreNeverRequested) {
    // Covers a step upwards, an absolute path, the bare parent folder and a plain subfolder, so
    // any name with a path separator in this list is refused, even without "..".
    for (const char* name : {"../content/legal.json", "/etc/passwd", "..", "a/b.png"}) {
        items[0]->SetupItem(Entry("song", "pop", 1, name));
        host.Frames(3);
        EXPECT_EQ(host.http->OpenCalls(), 0u) << name;
        EXPECT_FALSE(items[0]->cover->sprite) << name;
    }
    // The total takes in every target, so a request sent under a rewritten name would show up as
    // well.
    EXPECT_EQ(host.cloud->Tally().Total(), 0);
}

}  // namespace
