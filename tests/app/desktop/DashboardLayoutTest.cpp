// The dashboard and the pages after it in a small window (800x600), used by clicks: a row with
// more songs than fit scrolls by its buttons and never lets a card out of the row, card titles
// do not overlap, and the page after a song's card reads in the learner's words.
#include "DesktopAppFixture.h"
#include "app/library/SongRowLayout.h"
#include "engine/ui/UiLayout.h"

namespace desktop_app_test {
namespace {

class DashboardLayoutTest : public DesktopAppTest {
  protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        windowSize_ = {800, 600};
    }
    static engine::ScreenRect RectOf(const engine::Component& c) {
        return c.GetComponent<engine::RectTransform>()->ScreenRectOn(engine::UiLayout::ScreenWidth(),
                                                                      engine::UiLayout::ScreenHeight());
    }
};

TEST_F(DashboardLayoutTest, ALongRowScrollsByItsButtonsAndTheNextPageSpeaksToTheLearner) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    ASSERT_NO_FATAL_FAILURE(Click("Menu: Children"));
    StepFrames(40);
    engine::SceneObject* rowObject = app_->Runtime().Find("Row: children");
    ASSERT_NE(rowObject, nullptr);
    auto* row = rowObject->GetComponent<SongRowLayout>();
    ASSERT_TRUE(StepUntil([&] { return row->Count() == 5; })) << row->Count();
    ASSERT_LT(row->Shown(), 5) << "five cards do not fit an 800-wide window";
    const engine::ScreenRect rowRect = RectOf(*row);
    auto shownCards = [&] {
        std::vector<SongItemProperties*> shown;
        for (engine::Transform* child : rowObject->transform().children())
            if (auto* item = child->gameObject().GetComponent<SongItemProperties>();
                item && child->localScale.x > 0)
                shown.push_back(item);
        return shown;
    };
    auto checkCards = [&](const char* when) {
        const auto cards = shownCards();
        EXPECT_EQ(static_cast<int>(cards.size()), row->Shown()) << when;
        for (size_t i = 0; i < cards.size(); ++i) {
            const engine::ScreenRect r = RectOf(*cards[i]);
            EXPECT_GE(r.x, rowRect.x - 0.5f) << when;
            EXPECT_LE(r.x + r.width, rowRect.x + rowRect.width + 0.5f) << when;
            if (i > 0) {
                const engine::ScreenRect left = RectOf(*cards[i - 1]->titleSong);
                EXPECT_LE(left.x + left.width, RectOf(*cards[i]->titleSong).x) << "titles side by side, " << when;
            }
        }
    };
    checkCards("at first");
    ASSERT_TRUE(row->scrollOn && engine::UiTestDriver::IsReachable(*row->scrollOn));
    EXPECT_FALSE(row->scrollBack->interactable) << "nothing to go back to";
    const std::string firstShown = shownCards().front()->songId;
    ASSERT_NO_FATAL_FAILURE(ClickWidget(*row->scrollOn.Get()));
    EXPECT_EQ(row->first, 1);
    EXPECT_NE(shownCards().front()->songId, firstShown);
    checkCards("scrolled");
    for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(ClickWidget(*row->scrollOn.Get()));
    EXPECT_EQ(row->first + row->Shown(), 5) << "it stops at the last song";
    checkCards("at the end");

    // The last card shown, played: the next page is titled for the learner.
    ASSERT_NO_FATAL_FAILURE(TapSong(shownCards().back()->songId));
    engine::SceneObject* title = app_->Runtime().Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Text>()->text, "Choose how to play");
}

}  // namespace
}  // namespace desktop_app_test
