// Frame order, lifecycle, deferred destruction, Ref handles and scene loads.
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"

using namespace engine;

namespace {

// Null outside a RuntimeTest body, which turns Trace into a no-op. TearDown resets it before the
// fixture's members are destroyed, so callbacks that fire while the Runtime shuts down are
// dropped.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { Trace(id_ + ".Awake"); }
    void OnEnable() override { Trace(id_ + ".OnEnable"); }
    void Start() override { Trace(id_ + ".Start"); }
    void FixedUpdate() override { Trace(id_ + ".FixedUpdate"); }
    void Update() override { Trace(id_ + ".Update"); }
    void LateUpdate() override { Trace(id_ + ".LateUpdate"); }
    void OnDisable() override { Trace(id_ + ".OnDisable"); }
    void OnDestroy() override { Trace(id_ + ".OnDestroy"); }

private:
    std::string id_;
};

// Marks the phases that belong to systems rather than components, so that one trace shows how both
// kinds interleave within a frame.
class PhaseProbe : public RuntimeSystem {
public:
    void PhysicsStep() override { Trace("physics"); }
    void ProcessInput() override { Trace("input"); }
    void UpdateTweens() override { Trace("tweens"); }
    void EndOfFrame(double) override { Trace("end"); }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    // Declared before rt, so it is destroyed after it.
    std::vector<std::string> trace;
    Runtime rt;
};

TEST_F(RuntimeTest, FrameRunsPhasesInDocumentedOrder) {
    PhaseProbe probe;
    rt.AddSystem(&probe);
    auto& obj = rt.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>("r");
    // A delay of 0 makes the call due in the very next frame, the one whose trace is compared.
    rec.Invoke("inv", [] { Trace("invoke"); }, 0);
    // The body runs up to its first wait inside StartTask, so only the part after NextFrame lands
    // in the measured frame. The lambda captures nothing, so it does not matter that the closure
    // dies at the end of this statement while the task is still suspended.
    rec.StartTask([]() -> Task {
        co_await NextFrame();
        Trace("task");
    }());
    // Drops the Awake and OnEnable entries that AddComponent has already written.
    trace.clear();
    // 0.02 s is exactly one physics step, hence a single FixedUpdate and a single "physics" in the
    // expected list.
    rt.Frame(0.02);
    std::vector<std::string> expected = {"r.Start", "r.FixedUpdate", "physics", "input", "r.Update",
                                         "invoke",  "task",          "tweens",  "r.LateUpdate", "end"};
    EXPECT_EQ(trace, expected);
    // The probe is a local and dies before the fixture's Runtime, which was given just its
    // address, so it has to be taken out first.
    rt.RemoveSystem(&probe);
}

TEST_F(RuntimeTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
    auto& obj = rt.CreateObject("o");
    obj.AddComponent<Recorder>("a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();
    rt.Frame(0.01);  // shorter than a physics step: no FixedUpdate
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(RuntimeTest, ComponentOnInactiveObjectWakesWhenFirstActivated) {
    auto& obj = rt.CreateObject("o");
    // Deactivated before the component is added, so that AddComponent itself finds an inactive
    // object and holds Awake back.
    obj.SetActive(false);
    obj.AddComponent<Recorder>("a");
    rt.Frame(0.01);
    EXPECT_TRUE(trace.empty());
    obj.SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();
    rt.Frame(0.01);
    // Start is held back in the same way and comes with the first frame after activation, not
    // inside SetActive.
    EXPECT_EQ(trace.front(), "a.Start");
}

TEST_F(RuntimeTest, ActiveInHierarchyFollowsParents) {
    auto& parent = rt.CreateObject("p");
    auto& child = rt.CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    rt.Frame(0.01);
    trace.clear();
    parent.SetActive(false);
    // The child's own flag stays true while its effective state turns false. That is why
    // activating the parent again is enough to bring the child back without touching it.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable"}));
    trace.clear();
    rt.Frame(0.01);
    EXPECT_TRUE(trace.empty()) << "no updates while inactive";
    parent.SetActive(true);
    // Only OnEnable repeats on reactivation; Awake has already run once and must not run again.
    EXPECT_EQ(trace, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(RuntimeTest, PhysicsStepsAccumulateAtFixedRate) {
    auto& obj = rt.CreateObject("o");
    obj.AddComponent<Recorder>("r");
    struct Case {
        double dt;
        int frames;
        int expectedSteps;
    };
    // A step is 0.02 s, so 10 frames of 0.01 s give 5 steps. At 0.05 s a frame holds 2.5 steps, so
    // the remainder has to carry over for 4 frames to reach 10. The 1.0 s frame would hold 50
    // steps, but the cap on frame time limits it to 16.
    for (Case c : {Case{0.01, 10, 5}, Case{0.05, 4, 10}, Case{1.0, 1, 16}}) {
        trace.clear();
        for (int i = 0; i < c.frames; ++i) rt.Frame(c.dt);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.FixedUpdate"), c.expectedSteps) << "dt " << c.dt;
    }
}

TEST_F(RuntimeTest, DestroyIsDeferredToEndOfFrameAndNullsRefs) {
    auto& obj = rt.CreateObject("o");
    auto& rec = obj.AddComponent<Recorder>("r");
    Ref<SceneObject> objRef(&obj);
    Ref<Recorder> recRef(&rec);
    Ref<Transform> tRef(&obj.transform());
    rt.Frame(0.01);
    trace.clear();
    // Destroy only asks; the object still gets Update and LateUpdate in the next Frame and goes at
    // its end. The two frames add up to 0.015 s, less than one physics step, so no FixedUpdate
    // shows up in the trace.
    rt.Destroy(&obj);
    EXPECT_TRUE(objRef) << "still alive until the end of the frame";
    rt.Frame(0.005);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(recRef, nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(RuntimeTest, DestroyingParentDestroysChildren) {
    auto& parent = rt.CreateObject("p");
    auto& child = rt.CreateObject("c", &parent.transform());
    Ref<SceneObject> childRef(&child);
    rt.Destroy(&parent);
    rt.Frame(0.01);
    EXPECT_FALSE(childRef);
    // The count covers the child too, although Destroy was asked for the parent alone.
    EXPECT_EQ(rt.ObjectCount(), 0u);
}

TEST_F(RuntimeTest, DestroyingOneComponentKeepsTheObject) {
    auto& obj = rt.CreateObject("o");
    auto& a = obj.AddComponent<Recorder>("a");
    obj.AddComponent<Recorder>("b");
    Ref<Recorder> aRef(&a);
    rt.Destroy(&a);
    rt.Frame(0.01);
    EXPECT_FALSE(aRef);
    ASSERT_NE(obj.GetComponent<Recorder>(), nullptr);
    // The one entry left is "b". The transform is not counted among the components.
    EXPECT_EQ(obj.Components().size(), 1u);
}

TEST_F(RuntimeTest, ObjectsThatSurviveSceneLoadsKeepLivingOthersAreDestroyed) {
    Ref<SceneObject> keeper, local;
    // The callback fills the scene when it is loaded, not when it is registered, so both Refs stay
    // null until LoadSceneImmediate runs.
    rt.RegisterScene("First", [&](Scene&) {
        auto& k = rt.CreateObject("keeper");
        k.AddComponent<Recorder>("k");
        rt.DontDestroyOnLoad(k);
        keeper = &k;
        local = &rt.CreateObject("local");
    });
    rt.RegisterScene("Second", [&](Scene&) { rt.CreateObject("second"); });
    ASSERT_TRUE(rt.LoadSceneImmediate("First"));
    EXPECT_EQ(rt.ActiveScene().name(), "First");
    // Build indices follow the order of registration and start at 0.
    EXPECT_EQ(rt.ActiveScene().buildIndex(), 0);
    rt.Frame(0.01);
    // True means that the request was accepted; the switch itself waits for the next Frame.
    ASSERT_TRUE(rt.LoadScene("Second"));
    EXPECT_EQ(rt.ActiveScene().name(), "First") << "a load completes at the start of the next frame";
    trace.clear();
    rt.Frame(0.01);
    EXPECT_EQ(rt.ActiveScene().name(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_NE(rt.Find("second"), nullptr);
    // DontDestroyOnLoad moved the object into the persistent scene, which is what keeps it out of
    // the unloading of "First".
    EXPECT_EQ(&keeper->scene(), &rt.PersistentScene());
    // The survivor does not skip a beat: it is updated in the same frame that switches scenes.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "k.Update"), trace.end());
}

TEST_F(RuntimeTest, UnknownSceneIsRefused) {
    EXPECT_FALSE(rt.LoadScene("Nowhere"));
    EXPECT_EQ(rt.SceneIndex("Nowhere"), -1);
}

TEST_F(RuntimeTest, LaterLoadRequestWins) {
    rt.RegisterScene("A", nullptr);
    rt.RegisterScene("B", nullptr);
    // Both requests come before any Frame, so the second replaces the first instead of queueing
    // behind it.
    rt.LoadScene("A");
    rt.LoadScene("B");
    rt.Frame(0.01);
    EXPECT_EQ(rt.ActiveScene().name(), "B");
}

TEST_F(RuntimeTest, HeldBackLoadActivatesOnlyWhenAllowed) {
    std::vector<std::string> loaded;
    rt.RegisterScene("A", nullptr);
    rt.RegisterScene("B", nullptr);
    rt.sceneLoaded.AddListener([&](Scene& s) { loaded.push_back(s.name()); });
    ASSERT_TRUE(rt.LoadSceneImmediate("A"));
    // Index 1 is "B", the second scene registered.
    auto op = rt.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Must be cleared before the next Frame, which would otherwise complete the load.
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) rt.Frame(0.02);
    EXPECT_EQ(rt.ActiveScene().name(), "A");
    EXPECT_FALSE(op->isDone());
    // A held load stops at 0.9; the last tenth stands for the activation itself, so waiting for
    // 1.0 here would never end.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    rt.Frame(0.02);
    EXPECT_EQ(rt.ActiveScene().name(), "B");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->superseded());
    // The listener hears of each scene once, and "B" only on activation, not during the five
    // frames it was held back.
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
}

TEST_F(RuntimeTest, LaterLoadSupersedesAHeldBackOne) {
    rt.RegisterScene("A", nullptr);
    rt.RegisterScene("B", nullptr);
    rt.RegisterScene("C", nullptr);
    ASSERT_TRUE(rt.LoadSceneImmediate("A"));
    auto held = rt.LoadSceneAsync("B");
    held->allowSceneActivation = false;
    auto later = rt.LoadSceneAsync("C");
    // A replaced load counts as done although its scene never became active, so code waiting on
    // isDone() is released. Use superseded() to tell the two endings apart.
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(held->superseded());
    held->allowSceneActivation = true;  // too late: the later load owns the switch
    rt.Frame(0.02);
    EXPECT_EQ(rt.ActiveScene().name(), "C");
    EXPECT_TRUE(later->isDone());
    // Only three scenes are registered, so index 7 yields a null operation instead of one that
    // never finishes.
    EXPECT_EQ(rt.LoadSceneAsync(7), nullptr);
}

TEST_F(RuntimeTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    auto& obj = rt.CreateObject("o");
    obj.AddComponent<Recorder>("r");
    obj.SetActive(false);
    EXPECT_EQ(rt.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(rt.FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(RuntimeTest, TimeAdvancesWithScaleAndCap) {
    Time::timeScale = 0.5f;
    rt.Frame(0.2);
    // The scale applies to game time alone: 0.2 s of real time at scale 0.5 gives 0.1 s.
    EXPECT_NEAR(Time::time, 0.1, 1e-9);
    EXPECT_NEAR(Time::unscaledTime, 0.2, 1e-9);
    rt.Frame(5.0);  // a long stall is capped
    EXPECT_NEAR(Time::unscaledDeltaTime, Time::maximumDeltaTime, 1e-6);
    EXPECT_EQ(Time::frameCount, 2);
}

}  // namespace

namespace {

TEST(RuntimeDestroyTest, ManyChildrenOfOneParentAndChildrenAddedToADyingParent) {
    engine::Runtime rt;
    auto& container = rt.CreateObject("container");
    std::vector<engine::Ref<engine::SceneObject>> bars;
    for (int i = 0; i < 5000; ++i) bars.emplace_back(&rt.CreateObject("bar", &container.transform()));
    // Every second bar goes, 2500 of 5000, all removed from the same parent in one frame. The
    // survivors must keep their link to it.
    for (size_t i = 0; i < bars.size(); i += 2) rt.Destroy(bars[i].Get());
    // The late child never gets a Destroy of its own. The set of children is therefore taken when
    // the parent is really destroyed, not when Destroy was called.
    auto& dying = rt.CreateObject("dying");
    rt.Destroy(&dying);
    auto& late = rt.CreateObject("late", &dying.transform());  // parented after the destroy was asked
    engine::Ref<engine::SceneObject> lateRef(&late);
    rt.Frame(0.01);
    EXPECT_EQ(container.transform().childCount(), 2500);
    for (size_t i = 1; i < bars.size(); i += 2) EXPECT_EQ(bars[i]->transform().parent(), &container.transform());
    EXPECT_FALSE(lateRef) << "children present when the parent goes are destroyed with it";
}

}  // namespace
