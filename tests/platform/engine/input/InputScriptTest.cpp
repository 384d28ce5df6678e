// Scripted input through the runtime: events due at a moment show in that frame's Update, in
// the order they were scripted, and game code sees them through Input::.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace {

using namespace engine;

// Records, per frame, what game code sees in Update.
class TouchLog : public Component {
  public:
    std::vector<std::string> lines;
    void Update() override {
        std::string line = std::to_string(Time::frameCount) + ":";
        for (const Touch& t : Input::touches()) {
            static const char* names[] = {"B", "M", "S", "E", "C"};
            line += " " + std::to_string(t.fingerId) + names[static_cast<int>(t.phase)] + "(" +
                    std::to_string(static_cast<int>(t.position.x)) + ")";
        }
        if (Input::GetMouseButtonDown(0)) line += " down";
        if (Input::GetMouseButtonUp(0)) line += " up";
        lines.push_back(line);
    }
};

class InputScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.AddSystem(&script);
        rt.AddSystem(&input);
        log = &rt.CreateObject("log").AddComponent<TouchLog>();
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.02);
    }
    Runtime rt;
    InputSystem input;
    InputScript script{input};
    TouchLog* log = nullptr;
};

TEST_F(InputScriptTest, TapIsSeenByUpdateInTheFrameItIsDue) {
    input.SetSimulateMouseWithTouches(false);
    script.Tap(0.05, 0, {100, 0});  // due in frame 3 (t = 0.06)
    RunFrames(5);
    std::vector<std::string> expected = {"1:", "2:", "3: 0B(100)", "4: 0E(100)", "5:"};
    EXPECT_EQ(log->lines, expected);
    EXPECT_TRUE(script.Finished());
}

TEST_F(InputScriptTest, EventsAtTheSameMomentKeepTheirOrderAndTwoFingersOverlap) {
    input.SetSimulateMouseWithTouches(false);
    // Added out of time order on purpose; same-time events keep insertion order.
    script.Release(0.04, 1).Press(0.02, 0, {10, 0}).Press(0.02, 1, {20, 0}).Release(0.06, 0);
    RunFrames(5);
    std::vector<std::string> expected = {"1: 0B(10) 1B(20)", "2: 0S(10) 1E(20)", "3: 0E(10)",
                                         "4:", "5:"};
    EXPECT_EQ(log->lines, expected);
}

TEST_F(InputScriptTest, DragMovesInStepsAndDrivesTheMouse) {
    script.Drag(0.02, 0, {0, 0}, {30, 0}, 0.06, 3);  // moves at 0.04, 0.06, 0.08
    RunFrames(6);
    std::vector<std::string> expected = {"1: 0B(0) down", "2: 0M(10)", "3: 0M(20)",
                                         "4: 0E(30) up",  "5:",        "6:"};
    EXPECT_EQ(log->lines, expected);
    EXPECT_EQ(Input::mousePosition(), (Vector3{30, 0, 0}));
}

TEST_F(InputScriptTest, EventsWaitForTheirTime) {
    script.Press(1.0, 0, {1, 1});
    RunFrames(10);
    EXPECT_EQ(script.Remaining(), 1u);
    EXPECT_EQ(Input::touchCount(), 0);
    script.Feed(1.0);  // fed by hand: shows at the next ProcessInput
    EXPECT_TRUE(script.Finished());
    RunFrames(1);
    EXPECT_EQ(log->lines.back(), "11: 0B(1) down");
}

TEST_F(InputScriptTest, ScriptedMouseClick) {
    script.MouseDown(0.02, Input::kLeftButton, {5, 6})
        .MouseMove(0.04, {7, 8})
        .MouseUp(0.04, Input::kLeftButton);
    RunFrames(3);
    std::vector<std::string> expected = {"1: down", "2: up", "3:"};
    EXPECT_EQ(log->lines, expected);
    EXPECT_EQ(Input::mousePosition(), (Vector3{7, 8, 0}));
}

}  // namespace
