/*
 * Checks that one Keeper stays alive across scene reloads while copies from later scene builds go
 * away. Each Keeper calls Claim in OnCreate, and OnStart counts it only if IsKept agrees, so
 * starts shows how many copies got to work.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/services/SingleSurvivor.h"

namespace platform {
namespace {

/// A single-instance behaviour that every build of the scene brings, like the music.
class Keeper : public Behaviour {
public:
    // Static, so it outlasts each engine; the tests read it after Claim has run.
    static inline Ref<Keeper> instance;
    static inline int starts = 0;

    void OnCreate() override { SingleSurvivor<Keeper>::Claim(*this); }
    void OnStart() override {
        if (SingleSurvivor<Keeper>::IsKept(*this)) ++starts;
    }
};

int KeepersInScene(const Scene& scene) {
    int count = 0;
    scene.ForEachObject([&count](const SceneObject& object) {
        if (!object.IsDestroyed() && object.GetComponent<Keeper>()) ++count;
    });
    return count;
}

TEST(SingleSurvivorTest, TheFirstCopyOutlivesReloadsAndLaterCopiesRemoveThemselves) {
    // The counter is static and may hold a value from an earlier test.
    Keeper::starts = 0;
    Engine engine;
    engine.SetSceneBuilder([](Scene& scene) { scene.CreateObject("Keeper")->AddComponent<Keeper>(); });
    engine.LoadScene();
    engine.RunFrames(1);
    Keeper* first = Keeper::instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Owner().SurvivesReload());

    for (int reload = 1; reload <= 2; ++reload) {
        engine.RequestSceneReload();
        engine.RunFrames(1);  // the reload: a new copy is built and claims nothing
        engine.RunFrames(1);  // its first frame, at whose end it is gone
        EXPECT_EQ(Keeper::instance.Get(), first) << "reload " << reload;
        EXPECT_EQ(KeepersInScene(engine.ActiveScene()), 1) << "reload " << reload;
    }
    EXPECT_EQ(Keeper::starts, 1);
}

TEST(SingleSurvivorTest, ANewEngineStartsWithANewCopy) {
    for (int run = 0; run < 2; ++run) {
        // Destroyed at the end of each pass, so in the second pass the static reference has
        // outlived the first Keeper and the new one must still be able to claim the place.
        Engine engine;
        engine.ActiveScene().CreateObject("Keeper")->AddComponent<Keeper>();
        ASSERT_NE(Keeper::instance.Get(), nullptr) << "run " << run;
        EXPECT_TRUE(SingleSurvivor<Keeper>::IsKept(*Keeper::instance)) << "run " << run;
    }
}

}  // namespace
}  // namespace platform
