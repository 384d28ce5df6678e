// Building a library scene from the song list: which rows an entry goes into, once per song id,
// item sizes, the rows' alignment by count, and a second build over the same rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryTestHost.h"
#include "app/library/LibraryRows.h"
#include "app/library/SongItemController.h"
#include "app/scenes/UiContent.h"
#include "engine/ui/RectTransform.h"

namespace {

using library_testing::Entry;

// Runs a library build from song list to placed items and checks the outcome from two sides. A
// test gives the host its songs, then calls Build, which opens a scene with the wanted rows and a
// controller; the songs come first because the build works from the list held at that time. IdsIn
// reads the record a row keeps of its items, while ChildrenOf reads the real object tree, so a
// difference between the two can be seen. The controller adds its own list of placed items and a
// count per row.
struct RowSetup {
    std::string category;
    // On by default, so a row can be written as just {"pop"}; Build copies it to the row's
    // loadThisCategory.
    bool takesPart = true;
};

class SongLibraryBuildTest : public ::testing::Test {
  protected:
    // A library scene "DASHBOARD" with the rows, each 264 pixels high.
    void Build(const std::vector<RowSetup>& setups) {
        host.OpenScene("DASHBOARD", [&setups] {
            engine::Canvas& canvas = scenes::CanvasObject("Canvas");
            std::vector<SongItemLoader> rows;
            // Row edges are fractions of a 720 pixel height: 264 / 720 is about 0.367, so the
            // first row spans 0.02 to 0.387 and the second 0.42 to 0.787. A third would end near
            // 1.19, above the top of the canvas.
            float bottom = 0.02f;
            for (const RowSetup& setup : setups) {
                SongItemLoader row =
                    LibraryRows::AddRow(&canvas.transform(), setup.category, setup.category, bottom,
                                        bottom + 264.0f / 720);
                row.loadThisCategory = setup.takesPart;
                rows.push_back(row);
                bottom += 0.4f;
            }
            LibraryRows::AddController(std::move(rows));
        });
        // Fetched anew on each Build, since every call opens another scene with its own
        // controller.
        controller = SongItemController::instance.Get();
        // A gtest ASSERT returns without a value, so this helper has to stay void.
        ASSERT_NE(controller, nullptr);
    }

    // Song ids of the items in a row, in placing order.
    [[nodiscard]] std::vector<std::string> IdsIn(size_t row) const {
        std::vector<std::string> ids;
        for (const auto& item :
             controller->listSongLoader.at(row).CheckForDuplicates->SongItemPropertieses)
            if (item) ids.push_back(item->songId);
        return ids;
    }
    // The song items among a row's children (its scroll buttons are children too).
    [[nodiscard]] std::vector<std::string> ChildrenOf(size_t row) const {
        std::vector<std::string> names;
        for (engine::Transform* child :
             controller->listSongLoader.at(row).itemContainer->transform().children())
            if (child->gameObject().GetComponent<SongItemProperties>()) names.push_back(child->gameObject().name);
        return names;
    }

    library_testing::LibraryTestHost host;
    SongItemController* controller = nullptr;
};

TEST_F(SongLibraryBuildTest, EntriesGoIntoTheRowsOfTheirExactCategory) {
    struct Case {
        const char* what;
        std::vector<RowSetup> rows;
        std::vector<Joystick::PianoSong> songs;
        // One inner list per row, in placing order. With "scale" twice and "other" once, the row
        // lists two ids and its songCount must be 2, not 3.
        std::vector<std::vector<std::string>> expected;  // ids per row
    } cases[] = {
        {"one row per category",
         {{"classical"}, {"pop"}},
         {Entry("a", "classical"), Entry("b", "pop"), Entry("c", "classical")},
         {{"a", "c"}, {"b"}}},
        {"the match is exact and case-sensitive",
         {{"pop"}},
         {Entry("a", "Pop"), Entry("b", "pop "), Entry("c", "POP"), Entry("d", "pop")},
         {{"d"}}},
        {"a row that does not take part stays empty",
         {{"pop", false}, {"classical"}},
         {Entry("a", "pop"), Entry("b", "classical")},
         {{}, {"b"}}},
        {"an entry matching no row is never shown",
         {{"children"}},
         {Entry("a", "jazz"), Entry("b", ""), Entry("c", "children")},
         {{"c"}}},
        {"two entries with one id in one category: only the first",
         {{"training"}},
         {Entry("scale", "training", 1, "", "first"), Entry("scale", "training", 3, "", "second"),
          Entry("other", "training")},
         {{"scale", "other"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.SetSongs(c.songs);
        Build(c.rows);
        // Sum over the rows, compared with the controller's own list below; the first case gives 2
        // + 1 = 3.
        size_t placed = 0;
        for (size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(IdsIn(r), c.expected[r]);
            EXPECT_EQ(ChildrenOf(r), c.expected[r])
                << "items are children of their row, named after their id";
            EXPECT_EQ(controller->listSongLoader[r].songCount,
                      static_cast<int>(c.expected[r].size()));
            placed += c.expected[r].size();
        }
        ASSERT_EQ(controller->listSongItemProperties.size(), placed);
        for (const auto& item : controller->listSongItemProperties) {
            ASSERT_TRUE(item);
            EXPECT_TRUE(item->gameObject().activeInHierarchy());
            EXPECT_TRUE(engine::UiTestDriver::IsReachable(*item->nextSceneBtn)) << item->songId;
        }
        // Items made for entries no row took are not in any canvas: nobody sees them.
        for (SongItemProperties* item : host.rt->FindObjectsOfType<SongItemProperties>(true)) {
            bool listed = false;
            for (const auto& placedItem : controller->listSongItemProperties)
                listed |= placedItem.Get() == item;
            if (!listed) {
                EXPECT_FALSE(engine::UiTestDriver::IsReachable(*item->nextSceneBtn))
                    << item->songId;
            }
        }
        // Both entries have the id "scale", so the id lists cannot tell which one won; the action
        // link can.
        if (std::string(c.what).starts_with("two entries")) {
            EXPECT_EQ(controller->listSongItemProperties[0]->actionLink, "first");
        }
    }
}

TEST_F(SongLibraryBuildTest, RowsThatFitAreCentredUnderTheirHeadingLongerOnesStartAtTheLeft) {
    struct Case {
        int count;
        // The pivot changes between two and three items: 0.5 up to two, 0 from three on.
        float pivotX;
    } cases[] = {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {3, 0.0f}, {5, 0.0f}, {8, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<Joystick::PianoSong> songs;
        for (int i = 0; i < c.count; ++i) songs.push_back(Entry("s" + std::to_string(i), "pop"));
        host.SetSongs(songs);
        Build({{"pop"}});
        host.Frames(1);  // the row lays its items out
        auto* row =
            controller->listSongLoader[0].itemContainer->GetComponent<engine::RectTransform>();
        EXPECT_EQ(row->pivot.x, c.pivotX);
        EXPECT_EQ(row->pivot.y, 0.5f);
        // An empty row has no first or last item, and front() and back() on an empty vector are
        // undefined.
        if (c.count == 0) continue;
        const engine::ScreenRect rowRect = row->ScreenRectOn(1280, 720);
        const auto first =
            controller->listSongItemProperties.front()->GetComponent<engine::RectTransform>();
        const auto last =
            controller->listSongItemProperties.back()->GetComponent<engine::RectTransform>();
        const engine::ScreenRect a = first->ScreenRectOn(1280, 720),
                                 b = last->ScreenRectOn(1280, 720);
        EXPECT_NEAR(a.height, rowRect.height, 1e-3) << "as high as the row";
        // A row 264 pixels high gives items 264 / 1.65 = 160 pixels wide.
        EXPECT_NEAR(a.width, rowRect.height / 1.65f, 1e-3) << "1/1.65 as wide";
        if (b.width == 0 || b.x + b.width > rowRect.x + rowRect.width) {  // scrolled out, or past the edge
            EXPECT_NEAR(a.x, rowRect.x, 1e-3) << "more than fit: from the left edge";
        } else {
            // The middle of the span from the first item's left edge to the last one's right edge.
            // With a single item, first and last are the same object and its own middle is
            // compared.
            EXPECT_NEAR((a.x + b.x + b.width) / 2, rowRect.x + rowRect.width / 2, 1e-3)
                << "centred";
        }
        EXPECT_GT(b.x, a.x - 1e-3f);
    }
}

TEST_F(SongLibraryBuildTest, BuildingTwiceOverTheSameRowsAddsNothing) {
    host.SetSongs({Entry("a", "pop"), Entry("b", "pop"), Entry("c", "pop")});
    Build({{"pop"}});
    host.Frames(1);
    ASSERT_EQ(IdsIn(0), (std::vector<std::string>{"a", "b", "c"}));
    // Called directly to run the build again in the same scene, with the three items already in
    // the row.
    controller->HandleConfigSuccess("song_library");
    host.Frames(1);
    EXPECT_EQ(IdsIn(0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ChildrenOf(0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(controller->listSongLoader[0].songCount, 3);
    // The controller's list covers the latest build alone, whereas the row keeps its three items
    // and a count of 3, not 6.
    EXPECT_TRUE(controller->listSongItemProperties.empty()) << "the second build placed nothing";
}

TEST_F(SongLibraryBuildTest, NoSongListLoadedLeavesTheRowsEmptyAndHidesTheLoadingPanel) {
    // Switched on first, so finding it hidden at the end shows that the build without songs closed
    // it.
    host.popups->ToggleLoadingPanel(true);
    Build({{"pop"}, {"classical"}});
    EXPECT_TRUE(controller->listSongItemProperties.empty());
    EXPECT_TRUE(ChildrenOf(0).empty());
    EXPECT_FALSE(host.popups->loadingPanel->activeSelf());
}

TEST_F(SongLibraryBuildTest, OneEntryMatchingTwoRowsEndsInTheLastAndBothCountIt) {
    host.SetSongs({Entry("a", "pop")});
    Build({{"pop"}, {"pop"}});
    // An entry has one item, and an item has one parent: the second row takes it from the first.
    // The first row's count is not lowered, so songCount tells how many entries matched, not how
    // many children remain.
    EXPECT_TRUE(ChildrenOf(0).empty());
    EXPECT_EQ(ChildrenOf(1), std::vector<std::string>{"a"});
    EXPECT_EQ(controller->listSongLoader[0].songCount, 1);
    EXPECT_EQ(controller->listSongLoader[1].songCount, 1);
}

TEST_F(SongLibraryBuildTest, ASecondControllerInTheSceneRemovesItsObject) {
    host.SetSongs({Entry("a", "pop")});
    Build({{"pop"}});
    // The frame below removes this component with its object, so the reference must not be used
    // afterwards; the object is looked up by name instead.
    auto& second = host.rt->CreateObject("Second").AddComponent<SongItemController>();
    host.Frames(1);
    EXPECT_EQ(SongItemController::instance.Get(), controller);
    EXPECT_EQ(host.rt->Find("Second"), nullptr);
    (void)second;
}

}  // namespace
