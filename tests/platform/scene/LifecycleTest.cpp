/*
 * Checks the rules objects and behaviours live by: when hooks run, when a requested destruction
 * takes effect, and how transforms, reloads, clones and templates treat a tree. Recording
 * behaviours append tagged hook names to one process-wide list, and tests compare that list with
 * an expected order after running a chosen number of frames. The fixture empties the list before a
 * test starts, while the engine and its scene are built anew for it. Destroy and reload requests
 * take effect inside a frame, so a test issues them, runs one more frame and only then looks at
 * the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

// A function-local static lets a behaviour reach the list without being handed a pointer. It lives
// as long as the process, so entries of an earlier test stay until SetUp clears them.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Turns hook calls into strings such as "a:start". The tag tells several recorders apart when they
// write to the same list.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
    void OnCreate() override { Record("create"); }
    void OnEnable() override { Record("enable"); }
    void OnStart() override { Record("start"); }
    void OnUpdate() override {
        if (recordUpdates) Record("update");
    }
    void OnDisable() override { Record("disable"); }
    void OnDestroy() override { Record("destroy"); }
    // Tests that care only about creation and destruction switch this off, otherwise an entry per
    // frame would end up in the lists they compare.
    bool recordUpdates = true;

private:
    void Record(const char* hook) { Calls().push_back(tag_ + ":" + hook); }
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    Engine engine;
    // Bound to the engine's own scene, so it must stay declared after engine: members are
    // initialised in declaration order.
    Scene& scene = engine.ActiveScene();
};

TEST_F(LifecycleTest, ActiveObjectRunsTheWholeLifecycleInOrder) {
    SceneObject* object = scene.CreateObject("a");
    object->AddComponent<Recorder>("a");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:create", "a:enable"}));
    engine.RunFrames(2);
    // Switching a behaviour off and on calls disable and enable at once, without a frame in
    // between. Start is not repeated: it appears a single time in the expected list.
    object->GetComponent<Recorder>()->SetEnabled(false);
    object->GetComponent<Recorder>()->SetEnabled(true);
    Destroy(object);
    EXPECT_EQ(Calls().back(), "a:enable");  // destruction waits for the end of the frame
    // The doomed object still gets this frame's update, because destruction comes after the
    // updates. That is why the list ends with update, disable, destroy.
    engine.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:update", "a:update", "a:disable",
                                                 "a:enable", "a:update", "a:disable", "a:destroy"}));
}

// An inactive object may hold components for any number of frames without a hook being called. The
// first activation runs create and enable at once and leaves start to the next frame; a later
// activation runs enable alone.
TEST_F(LifecycleTest, InactiveObjectDefersCreationUntilFirstActivation) {
    SceneObject* object = scene.CreateInactiveObject("b");
    auto* recorder = object->AddComponent<Recorder>("b");
    engine.RunFrames(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(recorder->Created());
    object->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b:create", "b:enable"}));
    engine.RunFrames(1);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"b:create", "b:enable", "b:start", "b:update", "b:disable", "b:enable"}));
}

// Destroy is the counterpart of create, so a behaviour whose object was never active must get
// neither, nor a disable.
TEST_F(LifecycleTest, NeverCreatedBehaviourGetsNoDestroyCall) {
    SceneObject* object = scene.CreateInactiveObject("c");
    object->AddComponent<Recorder>("c");
    Destroy(object);
    engine.RunFrames(1);
    EXPECT_TRUE(Calls().empty());
}

// Create and enable run inside AddComponent, even in the middle of another behaviour's update.
// Start and the first update wait for the following frame, so a newcomer never joins a pass that
// is already under way.
TEST_F(LifecycleTest, BehaviourAddedDuringAFrameStartsInTheNextFrame) {
    class Spawner : public Behaviour {
    public:
        void OnUpdate() override {
            // Without this guard the second frame would spawn another object and add a further
            // create and enable to the list.
            if (spawned) return;
            spawned = true;
            Owner().OwnerScene().CreateObject("late")->AddComponent<Recorder>("late");
        }
        bool spawned = false;
    };
    scene.CreateObject("spawner")->AddComponent<Spawner>();
    engine.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late:create", "late:enable"}));
    engine.RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late:create", "late:enable", "late:start", "late:update"}));
}

TEST_F(LifecycleTest, ChildrenAreDestroyedBeforeTheirParentAndRefsReadNull) {
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* child = scene.CreateObject("child", parent);
    parent->AddComponent<Recorder>("parent")->recordUpdates = false;
    child->AddComponent<Recorder>("child")->recordUpdates = false;
    Ref<SceneObject> parentRef = parent;
    Ref<Recorder> childRecorder = child->GetComponent<Recorder>();
    engine.RunFrames(1);
    // Drops the creation and start entries, leaving the list to the destruction alone.
    Calls().clear();
    Destroy(parent);
    // A Ref still reads as set after Destroy, since the object lives on until the frame carries
    // the request out. Afterwards it reads null, for objects and behaviours alike, including those
    // destroyed only because their parent was.
    EXPECT_TRUE(parentRef);
    engine.RunFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"child:disable", "child:destroy", "parent:disable", "parent:destroy"}));
}

// At 60 frames a second, 0.5 s is 30 frames. The first 29 leave the object alive, 100 frames at
// time scale 0 add nothing to the count, and one more at normal scale completes it.
TEST_F(LifecycleTest, DelayedDestroyCountsScaledSeconds) {
    Ref<SceneObject> object = scene.CreateObject("timed");
    Destroy(object.Get(), 0.5f);
    engine.RunFrames(29);
    EXPECT_TRUE(object);
    engine.SetTimeScale(0.0f);
    engine.RunFrames(100);
    EXPECT_TRUE(object);
    engine.SetTimeScale(1.0f);
    engine.RunFrames(1);
    EXPECT_FALSE(object);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    class Thrower : public Behaviour {
    public:
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    // Created before the good object so that the throw comes ahead of the other update; the good
    // one must still be updated in both frames.
    scene.CreateObject("bad")->AddComponent<Thrower>();
    scene.CreateObject("good")->AddComponent<Recorder>("good");
    engine.RunFrames(2);
    EXPECT_TRUE(log.Contains("Thrower.OnUpdate on 'bad': boom"));
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "good:update"), 2);
}

// Lookup by name and lookup by component type both skip inactive objects, and find them again as
// soon as they are activated.
TEST_F(LifecycleTest, FindSeesOnlyActiveObjects) {
    SceneObject* shown = scene.CreateObject("Menu");
    SceneObject* hidden = scene.CreateObject("Pause");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>("p");
    EXPECT_EQ(scene.Find("Menu"), shown);
    EXPECT_EQ(scene.Find("Pause"), nullptr);
    EXPECT_TRUE(scene.FindAll<Recorder>().empty());
    hidden->SetActive(true);
    EXPECT_EQ(scene.FindAll<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, WorldTransformFollowsParents) {
    SceneObject* parent = scene.CreateObject("parent");
    parent->SetPosition({1, 2, 0});
    parent->SetLocalScale({2, 2, 1});
    parent->SetRotation(90.0f);
    SceneObject* child = scene.CreateObject("child", parent);
    child->SetLocalPosition({1, 0, 0});
    // The local offset (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved
    // by the parent's (1, 2), which gives (1, 4).
    EXPECT_TRUE(ApproximatelyEqual(child->Position(), Vec3(1, 4, 0)));
    // Setting a world position has to go back through the parent: (0, 0) less (1, 2) is (-1, -2),
    // turned back by 90 degrees (-2, 1), divided by the scale (-1, 0.5) as the local position.
    child->SetPosition({0, 0, 0});
    EXPECT_TRUE(ApproximatelyEqual(child->Position(), Vec3(0, 0, 0)));
    // Detaching keeps the place in the world, so the parent's scale of 2 moves into the child's
    // own.
    child->SetParent(nullptr);
    EXPECT_TRUE(ApproximatelyEqual(child->Position(), Vec3(0, 0, 0)));
    EXPECT_TRUE(ApproximatelyEqual(child->WorldScale(), Vec3(2, 2, 1)));
}

TEST_F(LifecycleTest, SurvivorsAndTimeScaleOutliveAReload) {
    int builds = 0;
    // The builder runs for the first load and again for the reload, hence two builds. It captures
    // a local by reference, so it must not be called after this test returns.
    engine.SetSceneBuilder([&builds](Scene& built) {
        ++builds;
        built.CreateObject("level")->AddComponent<Recorder>("level")->recordUpdates = false;
    });
    engine.LoadScene();
    SceneObject* music = scene.CreateObject("music");
    // Only the root is marked; its child comes through the reload with it. Both keep their
    // addresses, as the pointer comparisons below check.
    SurviveReloads(*music);
    SceneObject* musicChild = scene.CreateObject("track", music);
    Ref<SceneObject> oldLevel = scene.Find("level");
    // A time scale of zero does not hold back the reload, and the reload does not reset it.
    engine.SetTimeScale(0.0f);
    engine.RequestSceneReload();
    engine.RunFrames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldLevel);
    EXPECT_NE(scene.Find("level"), nullptr);
    EXPECT_EQ(scene.Find("music"), music);
    EXPECT_EQ(scene.Find("track"), musicChild);
    EXPECT_EQ(engine.TimeScale(), 0.0f);
}

// A behaviour that points at things inside and outside its own tree.
class Linker : public Behaviour {
public:
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    // Points at a component, not an object, so remapping has to cover both kinds.
    Ref<Linker> self;
    // References inside a container must be remapped just as plain members are.
    std::vector<Ref<SceneObject>> list;
};

// A reference to something within the cloned tree must lead to its counterpart in the copy, while
// one to an object outside keeps its target. Otherwise a copy would act on the original's
// children.
TEST_F(LifecycleTest, ClonesRemapReferencesInsideTheTree) {
    SceneObject* outsider = scene.CreateObject("outsider");
    SceneObject* root = scene.CreateObject("root");
    SceneObject* child = scene.CreateObject("child", root);
    auto* linker = root->AddComponent<Linker>();
    linker->inside = child;
    linker->outside = outsider;
    linker->self = linker;
    linker->list = {child, outsider};
    root->SetRotation(30.0f);

    SceneObject* copy = scene.Clone(*root, Vec3(5, 6, 0));
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->inside.Get(), copy->Child(0));
    EXPECT_EQ(copied->outside.Get(), outsider);
    EXPECT_EQ(copied->self.Get(), copied);
    EXPECT_EQ(copied->list[0].Get(), copy->Child(0));
    EXPECT_EQ(copied->list[1].Get(), outsider);
    EXPECT_TRUE(copied->Created());
    // The root was turned by 30 degrees; a clone placed by position alone starts unrotated.
    EXPECT_EQ(copy->Rotation(), 0.0f);
    EXPECT_TRUE(ApproximatelyEqual(copy->Position(), Vec3(5, 6, 0)));
    EXPECT_EQ(linker->inside.Get(), child);  // the original is untouched
}

// A behaviour whose copy hands a reference to another thread, as a result callback that a
// service's worker copies while the frame thread clones a tree.
class HandsOff : public Behaviour {
public:
    HandsOff() = default;
    HandsOff(const HandsOff& other) : Behaviour(other), target(other.target) {
        // Joining here keeps the other thread's copy wholly within this constructor, and thus
        // within Clone. It also makes the write to elsewhere visible to the frame thread before it
        // goes on.
        std::thread([this] { elsewhere = std::make_unique<Ref<SceneObject>>(target); }).join();
    }
    Ref<SceneObject> target;
    static inline std::unique_ptr<Ref<SceneObject>> elsewhere;
};

TEST_F(LifecycleTest, AReferenceCopiedOnAnotherThreadDuringACloneIsLeftAlone) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* child = scene.CreateObject("child", root);
    root->AddComponent<HandsOff>()->target = child;
    SceneObject* copy = scene.Clone(*root, Vec3(0, 0, 0));
    EXPECT_EQ(copy->GetComponent<HandsOff>()->target.Get(), copy->Child(0)) << "the clone's own is remapped";
    ASSERT_TRUE(HandsOff::elsewhere);
    EXPECT_EQ(HandsOff::elsewhere->Get(), child) << "the other thread's copy is no part of the clone";
    // As a static, it would otherwise keep its reference beyond the life of this test's engine.
    HandsOff::elsewhere.reset();
}

// Loading a template builds its tree in an inactive state, so the recorder in it calls no hook.
// Only the instance made from it is active and gets create and enable. An unknown name yields an
// empty template and a log entry.
TEST_F(LifecycleTest, TemplatesStayInertUntilInstantiated) {
    Scene::RegisterTemplate("Spark", [](SceneObject& root) { root.AddComponent<Recorder>("spark"); });
    ObjectTemplate spark = ObjectTemplate::Load("Spark");
    ASSERT_TRUE(spark);
    EXPECT_FALSE(spark.Root()->ActiveInHierarchy());
    EXPECT_TRUE(Calls().empty());
    SceneObject* made = spark.Instantiate({1, 1, 0});
    EXPECT_TRUE(made->ActiveInHierarchy());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"spark:create", "spark:enable"}));
    LogCapture log;
    EXPECT_FALSE(ObjectTemplate::Load("Nothing"));
    EXPECT_TRUE(log.Contains("No template named 'Nothing'"));
}

}  // namespace
}  // namespace platform
