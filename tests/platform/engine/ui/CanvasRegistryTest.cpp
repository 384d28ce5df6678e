// The canvas registry answers what a walk over every component would: the live canvases of the
// runtime on active objects, in the order they were added, through additions, destroys,
// deactivation and a second runtime.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace engine;

TEST(CanvasRegistry, MatchesAWalkOverTheComponents) {
    Runtime rt;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = rt.CreateObject("c" + std::to_string(i));
        if (i % 2) o.AddComponent<Canvas>().sortingOrder = i;
        else o.AddComponent<Canvas>();
        objects.push_back(&o);
    }
    auto same = [&] { return Canvas::All(rt) == rt.FindObjectsOfType<Canvas>(); };
    EXPECT_TRUE(same());
    EXPECT_EQ(Canvas::All(rt).size(), 6u);

    objects[1]->SetActive(false);
    rt.Destroy(objects[3]->GetComponent<Canvas>());  // pending: still listed by both until the frame ends
    EXPECT_TRUE(same());
    rt.Frame(0.01);
    EXPECT_TRUE(same());
    EXPECT_EQ(Canvas::All(rt).size(), 4u);

    rt.Destroy(objects[0]);
    rt.Frame(0.01);
    rt.CreateObject("late").AddComponent<Canvas>();
    objects[1]->SetActive(true);
    EXPECT_TRUE(same());
    ASSERT_EQ(Canvas::All(rt).size(), 5u);
    EXPECT_EQ(Canvas::All(rt).back()->gameObject().name, "late");

    {
        Runtime other;  // a canvas of another runtime is not this one's
        other.CreateObject("elsewhere").AddComponent<Canvas>();
        EXPECT_EQ(Canvas::All(other).size(), 1u);
        EXPECT_EQ(Canvas::All(rt).size(), 5u);
    }
    EXPECT_TRUE(same());
}

}  // namespace
