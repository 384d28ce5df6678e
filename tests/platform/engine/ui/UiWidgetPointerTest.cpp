// Widgets operated through the pointer pass: slider drags, toggles, dropdown lists and input
// fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiRig.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace {

using namespace ui_test;

// Spans x 100 to 500, so with a maximum of 10 every 40 pixels are one unit of value: x 150 gives
// (150 - 100) / 400 * 10 = 1.25.
constexpr ScreenRect kSliderRect{100, 300, 400, 40};

// Game code that snaps on "the primary pointer came up this frame, anywhere on the screen".
class ReleaseWatch : public Component {
  public:
    // Counted through the static Input state rather than through the UI pass, so it shows what a
    // component outside the UI sees of the same pointer.
    int releases = 0;
    void Update() override { releases += Input::GetMouseButtonUp(0) ? 1 : 0; }
};

// The base rig is built before these members, so their initialisers can already use its runtime
// and canvas. The listeners capture `this`, so a rig has to stay where it was built: a copy would
// leave them writing to the old object.
struct SliderRig : UiRig {
    Slider& slider = Add<Slider>("slider", kSliderRect);
    std::vector<float> values;
    int downs = 0, ups = 0;
    ReleaseWatch& watch = rt.CreateObject("watch").AddComponent<ReleaseWatch>();
    SliderRig() {
        slider.maxValue = 10;
        slider.onValueChanged.AddListener([this](float v) { values.push_back(v); });
        slider.onPointerDown.AddListener([this] { ++downs; });
        slider.onPointerUp.AddListener([this] { ++ups; });
    }
    // Both ends lie at y 320, the middle of the slider's height, so only the horizontal movement
    // can matter.
    void Drag(float fromX, float toX, int steps) {
        UiTestDriver(input, 0).Drag(rt, {fromX, 320}, {toX, 320}, steps);
    }
};

TEST(UiSliderTest, ADragMovesTheValueAlongTheRectAndEndsWithPointerUp) {
    SliderRig rig;
    rig.Drag(150, 400, 5);  // values 1.25 at the press, then 2.5, 3.75, 5, 6.25, 7.5
    ASSERT_FALSE(rig.values.empty());
    EXPECT_FLOAT_EQ(rig.values.front(), 1.25f);
    EXPECT_FLOAT_EQ(rig.values.back(), 7.5f);
    EXPECT_TRUE(std::is_sorted(rig.values.begin(), rig.values.end()));
    // One value for the press and one for each of the five moves. The release happens where the
    // last move ended and must not report 7.5 again.
    EXPECT_EQ(rig.values.size(), 6u);
    EXPECT_FLOAT_EQ(rig.slider.value(), 7.5f);
    EXPECT_EQ(rig.downs, 1);
    EXPECT_EQ(rig.ups, 1);
    EXPECT_EQ(rig.watch.releases, 1);  // the UI does not swallow the release
}

// Every case runs on a fresh rig, so the counts start at zero and the value starts at 0.
TEST(UiSliderTest, DragsAreClampedRoundedAndOnlyTakenWhenTheyStartOnTheSlider) {
    struct Case {
        const char* what;
        float fromX, toX;
        bool wholeNumbers, interactable;
        float value;
        int ups;
    };
    // Past the right end, x 900 would be (900 - 100) / 400 * 10 = 20 and is held at 10; past the
    // left end, x -50 would be -3.75 and is held at 0. The drag from x 50 crosses the slider on
    // its way to 450, yet must leave the value alone, because the press decides who owns the drag.
    const Case cases[] = {
        {"past the right end", 300, 900, false, true, 10, 1},
        {"past the left end", 300, -50, false, true, 0, 1},
        {"whole numbers", 100, 263, true, true, 4, 1},  // 4.075 rounds to 4
        {"starting beside the slider", 50, 450, false, true, 0, 0},
        {"not interactable", 150, 400, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SliderRig rig;
        rig.slider.wholeNumbers = c.wholeNumbers;
        rig.slider.interactable = c.interactable;
        rig.Drag(c.fromX, c.toX, 3);
        EXPECT_FLOAT_EQ(rig.slider.value(), c.value) << c.what;
        EXPECT_EQ(rig.ups, c.ups) << c.what;
        // Holds also for the cases where the slider ignores the drag: the global release does not
        // depend on a widget taking it.
        EXPECT_EQ(rig.watch.releases, 1) << c.what;
    }
}

TEST(UiToggleTest, EachClickFlipsItWhileItIsInteractable) {
    UiRig rig;
    Toggle& toggle = rig.Add<Toggle>("toggle", {100, 100, 40, 40});
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    rig.Tap(1, {120, 120});
    rig.Tap(1, {120, 120});
    rig.Tap(1, {120, 120});
    // The first change is `true`, so a new toggle starts switched off.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    toggle.interactable = false;
    rig.Tap(1, {120, 120});
    // Still on from the third click; the fourth tap neither flips the state nor adds a change.
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(changes.size(), 3u);
}

struct DropdownRig : UiRig {
    // The list starts at the lower edge, y 500, and goes down in rows of 40, with y growing
    // upwards: row 0 has its centre at 480, row 1 at 440 and row 2 at 400.
    static constexpr ScreenRect kRect{100, 500, 200, 40};
    Dropdown& dropdown = Add<Dropdown>("level", kRect);
    std::vector<int> changes;
    DropdownRig() {
        dropdown.options = {"Easy", "Normal", "Hard"};
        dropdown.onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    }
    // Centre of option row `row` of the open list, which hangs below the dropdown.
    static Vector2 Row(int row) { return {200, kRect.y - (static_cast<float>(row) + 0.5f) * 40}; }
};

TEST(UiDropdownTest, AClickOpensTheListAndAClickOnARowChoosesIt) {
    DropdownRig rig;
    // A button under where the list opens must not get the click meant for a row.
    int under = 0;
    // This rect covers y 380 to 420, exactly the place of row 2, so one point can tell whether the
    // list or the button gets the tap.
    rig.Add<Button>("under", {100, 380, 200, 40}).onClick.AddListener([&] { ++under; });
    rig.Tap(1, DropdownRig::kRect.Center());
    EXPECT_TRUE(rig.dropdown.expanded);
    // Rows have no handler of their own: a point on the open list resolves to the dropdown itself,
    // although it lies outside the dropdown's rect.
    EXPECT_EQ(UiEventSystem::HandlerAt(DropdownRig::Row(2)), &rig.dropdown);
    rig.Tap(1, DropdownRig::Row(2));
    EXPECT_FALSE(rig.dropdown.expanded);
    EXPECT_EQ(rig.dropdown.value(), 2);
    EXPECT_EQ(rig.dropdown.CaptionText(), "Hard");
    EXPECT_EQ(rig.changes, std::vector<int>{2});
    EXPECT_EQ(under, 0);
    // Closed, the place of row 2 is the button's again.
    rig.Tap(1, DropdownRig::Row(2));
    EXPECT_EQ(under, 1);
}

TEST(UiDropdownTest, TheListClosesWithoutAChoiceAndRowsNeedPressAndReleaseOnThem) {
    DropdownRig rig;
    rig.Tap(1, DropdownRig::kRect.Center());
    rig.Tap(1, DropdownRig::kRect.Center());  // the caption again: closed, nothing chosen
    EXPECT_FALSE(rig.dropdown.expanded);
    rig.Tap(1, DropdownRig::kRect.Center());
    // Pressed on row 0, released on row 1: no choice, the list stays open.
    rig.input.PressTouch(1, DropdownRig::Row(0));
    // A frame runs after the press and another after the move, so the UI pass meets the finger on
    // row 0 first and on row 1 later, instead of seeing only the final position.
    rig.Frames();
    rig.input.MoveTouch(1, DropdownRig::Row(1));
    rig.Frames();
    rig.input.ReleaseTouch(1);
    rig.Frames(2);
    EXPECT_TRUE(rig.dropdown.expanded);
    // Covers the close through the caption as well, since the list of changes is never cleared in
    // this test.
    EXPECT_TRUE(rig.changes.empty());
    // Switched off while the list is still open, so the next tap lands on a visible row and must
    // still choose nothing.
    rig.dropdown.interactable = false;
    rig.Tap(1, DropdownRig::Row(1));
    EXPECT_EQ(rig.dropdown.value(), 0);
}

TEST(UiInputFieldTest, ShownTextIsMaskedForPasswordsAndCutAtTheLimit) {
    struct Case {
        const char* what;
        bool password;
        int limit;
        const char* typed;
        const char* shown;
    };
    // A limit of 0 means no limit. The accented letter takes two bytes, so the five-byte text
    // counts as three characters: three stars when masked, and a limit of 2 keeps its first three
    // bytes. The placeholder is shown as it is, even for a password.
    const Case cases[] = {
        {"plain", false, 0, "piano", "piano"},
        {"password", true, 0, "piano", "*****"},
        {"password counts characters, not bytes", true, 0, "\xC3\xA9t\xC3\xA9", "***"},
        {"limit", false, 3, "piano", "pia"},
        {"limit keeps whole characters", false, 2, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t"},
        {"empty shows the placeholder", true, 0, "", "Password"},
    };
    for (const Case& c : cases) {
        // The field belongs to no scene object here; masking and cutting work without a canvas or
        // a frame.
        InputField field;
        field.password = c.password;
        field.characterLimit = c.limit;
        field.placeholder = "Password";
        field.SetText(c.typed);
        EXPECT_EQ(field.DisplayText(), c.shown) << c.what;
    }
}

TEST(UiInputFieldTest, AClickFocusesTheFieldOnlyWhileItIsInteractable) {
    for (bool interactable : {true, false}) {
        UiRig rig;
        InputField& field = rig.Add<InputField>("password", {100, 100, 300, 40});
        field.password = true;
        field.interactable = interactable;
        rig.Tap(1, {250, 120});
        EXPECT_EQ(field.focused, interactable);
        // Append takes text only while the field has focus, so the run without focus stays empty,
        // and with no placeholder set it shows nothing.
        field.Append("abc");
        EXPECT_EQ(field.DisplayText(), interactable ? "***" : "");
    }
}

}  // namespace
