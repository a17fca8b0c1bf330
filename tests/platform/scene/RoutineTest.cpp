/*
 * Pins down in which frame a routine resumes after the various waits, and what ends it early. A
 * behaviour starts a routine and thereby owns it, and the engine steps it while frames run. The
 * routine bodies leave frame numbers, flags or log entries behind, which the tests read once the
 * frames are done. The engine's count of active routines shows whether an ended one was really let
 * go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

// Shared by pointer between a behaviour and an engine module, so that entries from both fall into
// a single order.
struct FrameLog {
    std::vector<std::string> entries;
};

class TimedWaiter : public Behaviour {
public:
    // Waits in scaled time. Frames are numbered from 1, so a resumedFrame still at 0 means the
    // wait never ended.
    StepRoutine WaitThenMark(float seconds) {
        startedFrame = Time::FrameCount();
        co_await Seconds(seconds);
        resumedFrame = Time::FrameCount();
    }
    std::uint64_t startedFrame = 0;
    std::uint64_t resumedFrame = 0;
};

// The routine starts in frame 1 (during OnStart-like code); each case says in which frame it resumes.
TEST(Routine, SecondsWaitsResumeWhenScaledTimeHasElapsed) {
    struct Case {
        const char* name;
        float seconds;
        float timeScale;
        int frames;
        bool deactivate;
        std::uint64_t expectedFrame;  // 0 = never resumed
    };
    // The expected frame is the starting frame plus the wait in frames. 0.15 s is 9 frames of 1/60
    // s, so 1 + 9 = 10; at half speed it takes 18, giving 19; one second takes 60, giving 61. A
    // wait of zero still yields until frame 2.
    const Case cases[] = {
        {"0.15 s at 1/60", 0.15f, 1.0f, 30, false, 10},
        {"1 s at 1/60", 1.0f, 1.0f, 90, false, 61},
        {"half speed doubles it", 0.15f, 0.5f, 40, false, 19},
        {"time scale 0 never resumes", 0.15f, 0.0f, 300, false, 0},
        {"zero wait still waits a frame", 0.0f, 1.0f, 5, false, 2},
        {"deactivated owner stops it", 0.15f, 1.0f, 30, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject* object = engine.ActiveScene().CreateObject("waiter");
        auto* waiter = object->AddComponent<TimedWaiter>();
        // Brings the frame count to 1 before the routine starts, which is the base the expected
        // frames are counted from.
        engine.RunFrames(1);
        engine.SetTimeScale(c.timeScale);
        waiter->StartRoutine(waiter->WaitThenMark(c.seconds));
        // Deactivating the object ends the routine for good, so 30 further frames must not resume
        // it.
        if (c.deactivate) object->SetActive(false);
        engine.RunFrames(c.frames);
        EXPECT_EQ(waiter->resumedFrame, c.expectedFrame);
        // A finished or stopped routine leaves the count. Only the case frozen at time scale 0
        // still holds one.
        EXPECT_EQ(engine.Routines().ActiveCount(), c.expectedFrame ? 0 : (c.deactivate ? 0 : 1));
    }
}

// Five frames make up about 0.083 s of the 0.15 s, the hundred frozen ones add nothing, and five
// more bring the sum to about 0.167 s. Time waited before the pause is kept.
TEST(Routine, TimeScaleZeroHoldsTheWaitUntilTimeRunsAgain) {
    Engine engine;
    auto* waiter = engine.ActiveScene().CreateObject("w")->AddComponent<TimedWaiter>();
    waiter->StartRoutine(waiter->WaitThenMark(0.15f));
    engine.RunFrames(5);
    engine.SetTimeScale(0.0f);
    engine.RunFrames(100);
    EXPECT_EQ(waiter->resumedFrame, 0u);
    engine.SetTimeScale(1.0f);
    engine.RunFrames(5);
    EXPECT_NE(waiter->resumedFrame, 0u);
}

class FrameOrderProbe : public Behaviour {
public:
    explicit FrameOrderProbe(FrameLog* log) : log_(log) {}
    void OnUpdate() override {
        log_->entries.push_back("update");
        // The routines are started in the first update only; a second start in frame 2 would add
        // entries that are not expected.
        if (!started_) {
            started_ = true;
            // StartRoutine runs the body at once up to its first wait, so "routine started"
            // directly follows "update". The second routine reaches its wait without logging and
            // is heard of only after drawing.
            StartRoutine(NextFrameThenEnd());
            StartRoutine(EndOfFrameNow());
        }
    }
    void OnDestroy() override { log_->entries.push_back("destroyed"); }
    StepRoutine NextFrameThenEnd() {
        log_->entries.push_back("routine started");
        co_await NextFrame{};
        log_->entries.push_back("next frame");
        // Destroys the owner from within its own routine. The request is carried out later in the
        // same frame, after this step and before drawing.
        Destroy(&Owner());
    }
    StepRoutine EndOfFrameNow() {
        co_await EndOfFrame{};
        log_->entries.push_back("end of frame");
    }

private:
    FrameLog* log_;
    bool started_ = false;
};

class RenderProbe : public EngineModule {
public:
    explicit RenderProbe(FrameLog* log) : log_(log) {}
    void Render(Engine&) override { log_->entries.push_back("render"); }

private:
    FrameLog* log_;
};

TEST(Routine, FrameOrderPlacesWaitsAroundUpdatesAndDrawing) {
    // Declared before the engine because both probes keep its address and locals are destroyed in
    // reverse order.
    FrameLog log;
    Engine engine;
    engine.AddModule(std::make_unique<RenderProbe>(&log));
    engine.ActiveScene().CreateObject("probe")->AddComponent<FrameOrderProbe>(&log);
    engine.RunFrames(2);
    const std::vector<std::string> expected = {
        "update", "routine started", "render",    "end of frame",  // frame 1
        "update", "next frame",      "destroyed", "render",        // frame 2: destruction after the routine step
    };
    EXPECT_EQ(log.entries, expected);
}

// Routines that end their own life from inside a step. The flag reachedNextStep is set only behind
// a wait that must not complete, so finding it true means a dead routine was resumed.
class SelfDestroyer : public Behaviour {
public:
    StepRoutine StopSelf() {
        co_await NextFrame{};
        // Stopping does not cut the running step short: the lines up to the next wait still run,
        // and the routine is not resumed after that.
        StopAllRoutines();
        reachedAfterStop = true;  // the current step finishes
        co_await NextFrame{};
        reachedNextStep = true;
    }
    StepRoutine DestroySelf() {
        co_await NextFrame{};
        Destroy(&Owner());
        // Disabling alone would not stop the routine. It is the destruction at the end of this
        // frame that keeps the one-second wait from completing.
        SetEnabled(false);
        co_await Seconds(1.0f);
        reachedNextStep = true;
    }
    StepRoutine DeactivateSelf() {
        // Runs while StartRoutine is still in the first step, so the owner goes inactive before
        // the routine has ever waited.
        Owner().SetActive(false);
        co_await NextFrame{};
        reachedNextStep = true;
    }
    StepRoutine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    bool reachedAfterStop = false;
    bool reachedNextStep = false;
};

TEST(Routine, RoutinesMayStopDeactivateOrDestroyTheirOwner) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    auto* stopper = scene.CreateObject("stopper")->AddComponent<SelfDestroyer>();
    stopper->StartRoutine(stopper->StopSelf());
    // Held as a Ref because the object is gone by the time it is checked, when a plain pointer
    // would dangle.
    Ref<SelfDestroyer> destroyer = scene.CreateObject("destroyer")->AddComponent<SelfDestroyer>();
    destroyer->StartRoutine(destroyer->DestroySelf());
    auto* deactivator = scene.CreateObject("deactivator")->AddComponent<SelfDestroyer>();
    deactivator->StartRoutine(deactivator->DeactivateSelf());
    // Two seconds of frames, longer than the one-second wait in DestroySelf, so that each wait
    // here has had time to run out.
    engine.RunFrames(120);
    EXPECT_TRUE(stopper->reachedAfterStop);
    EXPECT_FALSE(stopper->reachedNextStep);
    EXPECT_FALSE(destroyer);
    EXPECT_FALSE(deactivator->reachedNextStep);
    EXPECT_EQ(engine.Routines().ActiveCount(), 0);
}

TEST(Routine, DisablingOnlyTheBehaviourKeepsItsRoutines) {
    Engine engine;
    auto* waiter = engine.ActiveScene().CreateObject("w")->AddComponent<TimedWaiter>();
    waiter->StartRoutine(waiter->WaitThenMark(0.1f));
    waiter->SetEnabled(false);
    engine.RunFrames(10);
    EXPECT_NE(waiter->resumedFrame, 0u);
}

TEST(Routine, ExceptionEndsTheRoutineAtThatStepAndIsLogged) {
    LogCapture log;
    Engine engine;
    auto* thrower = engine.ActiveScene().CreateObject("thrower")->AddComponent<SelfDestroyer>();
    thrower->StartRoutine(thrower->Throws());
    engine.RunFrames(3);
    EXPECT_TRUE(log.Contains("Exception in a routine of SelfDestroyer on 'thrower': routine failed"));
    EXPECT_EQ(engine.Routines().ActiveCount(), 0);
}

class Chain : public Behaviour {
public:
    StepRoutine Inner() {
        co_await Seconds(0.1f);
        innerDone = Time::FrameCount();
    }
    StepRoutine Outer() {
        // The inner routine starts at once, inside this step; the handle it returns is what the
        // outer one waits on.
        co_await WaitFor(StartRoutine(Inner()));
        outerDone = Time::FrameCount();
    }
    std::uint64_t innerDone = 0, outerDone = 0;
};

TEST(Routine, WaitingForAnotherRoutineResumesAfterItEnds) {
    Engine engine;
    auto* chain = engine.ActiveScene().CreateObject("chain")->AddComponent<Chain>();
    chain->StartRoutine(chain->Outer());
    engine.RunFrames(20);
    ASSERT_NE(chain->innerDone, 0u);
    // The waiting routine may resume in the very frame the inner one ends or in the next, but no
    // later.
    EXPECT_GE(chain->outerDone, chain->innerDone);
    EXPECT_LE(chain->outerDone, chain->innerDone + 1);
}

// A refused start gives back an unset handle and logs the refusal instead of throwing.
TEST(Routine, InactiveOwnerCannotStartARoutine) {
    LogCapture log;
    Engine engine;
    SceneObject* object = engine.ActiveScene().CreateObject("off");
    auto* waiter = object->AddComponent<TimedWaiter>();
    object->SetActive(false);
    EXPECT_FALSE(waiter->StartRoutine(waiter->WaitThenMark(0.1f)).IsSet());
    EXPECT_TRUE(log.Contains("Routine not started"));
}

}  // namespace
}  // namespace platform
