// A broken engine invariant stops the program at once with a message naming it, instead of
// reading null or freed memory later.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class Counter : public Component {
public:
    int value = 0;
};

class EngineInvariantDeathTest : public ::testing::Test {
protected:
    // The runtime under test may have threads; the child re-runs the test up to the statement.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EngineInvariantDeathTest, CurrentRuntimeWithNoneAlive) {
    ASSERT_EQ(Runtime::CurrentOrNull(), nullptr);
    EXPECT_DEATH(Runtime::Current(), "Runtime::Current\\(\\) called while no Runtime is alive");
    {
        Runtime rt;
        EXPECT_EQ(&Runtime::Current(), &rt);
    }
    EXPECT_DEATH(Runtime::Current(), "no Runtime is alive");
}

TEST_F(EngineInvariantDeathTest, RefToADestroyedComponent) {
    Runtime rt;
    auto& object = rt.CreateObject("o");
    Ref<Counter> counter(&object.AddComponent<Counter>());
    counter->value = 3;
    EXPECT_EQ((*counter).value, 3);
    rt.Destroy(&object);
    rt.Frame(0.02);
    ASSERT_FALSE(counter);
    EXPECT_EQ(counter.Get(), nullptr) << "Get() and the bool test stay the ways to ask";
    EXPECT_DEATH(counter->value = 4, "Ref dereferenced after its target was destroyed");
    EXPECT_DEATH((void)(*counter).value, "Ref dereferenced after its target was destroyed");
}

TEST_F(EngineInvariantDeathTest, NullRef) {
    Ref<Counter> none;
    EXPECT_DEATH(none->value = 1, "null Ref dereferenced");
    Ref<Counter> cleared(nullptr);
    EXPECT_DEATH((void)(*cleared).value, "null Ref dereferenced");
}

TEST(EngineAssertDeathTest, MessageNamesTheConditionAndThePlace) {
    const int frames = 0;
    EXPECT_DEATH(CLAVORA_ASSERT(frames > 0, "a frame has run"),
                 "EngineInvariantDeathTest\\.cpp:[0-9]+: a frame has run \\(frames > 0 failed\\)");
    CLAVORA_ASSERT(frames == 0, "holds, so nothing happens");
}

}  // namespace
