/*
 * Checks the scene's lists of objects, behaviours and updates as they shrink. Behaviours with ids
 * write to a shared list when updated, which shows both who is still updated and in what order.
 * Destruction is gathered during a frame and carried out as a batch, and those who remain must
 * keep their creation order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform {
namespace {

// Outlives a test, so a test that compares it clears it first.
std::vector<int>& Updates() {
    static std::vector<int> updates;
    return updates;
}

class Counted : public Behaviour {
public:
    explicit Counted(int id = 0) : id_(id) {}
    void OnUpdate() override { Updates().push_back(id_); }

private:
    int id_;
};

// Has no update of its own; it starts out in the per-frame pass and is dropped from it during the
// first frame.
class Silent : public Behaviour {};

// Destroys the objects it is given in its OnDestroy, a chain of destructions in one batch.
class DestroysOthers : public Behaviour {
public:
    void OnDestroy() override {
        for (SceneObject* object : others) Destroy(object);
    }
    std::vector<SceneObject*> others;
};

TEST(SceneBookkeeping, BehavioursWithoutAnUpdateLeaveThePerFramePass) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    for (int i = 0; i < 1000; ++i) scene.CreateObject("silent")->AddComponent<Silent>();
    scene.CreateObject("counted")->AddComponent<Counted>(1);
    EXPECT_EQ(scene.UpdatingCount(), 1001u);
    engine.RunFrames(1);
    EXPECT_EQ(scene.UpdatingCount(), 1u) << "only the behaviour with an update of its own stays";
    EXPECT_EQ(scene.BehaviourCount(), 1001u);
}

TEST(SceneBookkeeping, DestroyingMostObjectsKeepsTheOthersInOrder) {
    Updates().clear();
    Engine engine;
    Scene& scene = engine.ActiveScene();
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 10000; ++i) {
        SceneObject* object = scene.CreateObject("object " + std::to_string(i));
        object->AddComponent<Counted>(i);
        // Children share the id -1, so in the list a kept parent must be followed directly by its
        // child.
        scene.CreateObject("child", object)->AddComponent<Counted>(-1);
        objects.push_back(object);
    }
    engine.RunFrames(1);
    // Every object but each thousandth, in one frame, in an order unlike creation order.
    for (int i = 0; i < 10000; ++i) {
        // 7919 and 10000 have no common factor, so the index takes each value from 0 to 9999
        // exactly once, in a scattered order: 0, 7919, 5838 and so on. The largest product, about
        // 79 million, fits an int.
        const int index = (i * 7919) % 10000;
        if (index % 1000 != 0) Destroy(objects[static_cast<std::size_t>(index)]);
    }
    // The frame that destroys the objects still updates them all, so its entries are thrown away
    // and only the frame after it is compared.
    Updates().clear();
    engine.RunFrames(1);  // updates run before the batch of destruction
    Updates().clear();
    engine.RunFrames(1);
    EXPECT_EQ(Updates(), (std::vector<int>{0,    -1, 1000, -1, 2000, -1, 3000, -1, 4000, -1,
                                           5000, -1, 6000, -1, 7000, -1, 8000, -1, 9000, -1}));
    ASSERT_EQ(scene.Roots().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(scene.Roots()[i]->Name(), "object " + std::to_string(i * 1000));
        EXPECT_EQ(scene.Roots()[i]->ChildCount(), 1);
    }
    // Ten kept parents with a child each; the other children went with their parents.
    EXPECT_EQ(scene.ObjectCount(), 20u);
    EXPECT_EQ(scene.BehaviourCount(), 20u);
}

TEST(SceneBookkeeping, ChildrenDestroyedOneByOneLeaveTheirParentsListInOneBatch) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    SceneObject* parent = scene.CreateObject("parent");
    std::vector<SceneObject*> children;
    for (int i = 0; i < 6; ++i) children.push_back(scene.CreateObject("child " + std::to_string(i), parent));
    // A hook of a destroyed child destroys a sibling in the same batch.
    auto* chain = children[1]->AddComponent<DestroysOthers>();
    // Child 4 is asked for only while child 1 is being destroyed, yet must go in the same frame.
    // With 1, 2 and 4 gone, 0, 3 and 5 close up in their old order.
    chain->others = {children[4]};
    Destroy(children[1]);
    Destroy(children[2]);
    engine.RunFrames(1);
    ASSERT_EQ(parent->ChildCount(), 3);
    EXPECT_EQ(parent->Child(0)->Name(), "child 0");
    EXPECT_EQ(parent->Child(1)->Name(), "child 3");
    EXPECT_EQ(parent->Child(2)->Name(), "child 5");
    EXPECT_EQ(parent->GetComponentsInChildren<DestroysOthers>().size(), 0u);
}

}  // namespace
}  // namespace platform
