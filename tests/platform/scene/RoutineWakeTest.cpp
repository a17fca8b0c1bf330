/*
 * Checks routines that sleep without a time limit until somebody wakes them. A sleeping routine is
 * resumed through the handle its start returned, and it goes back to sleep by waiting again in its
 * loop. The tests look at the frames in which it ran and at its place within a frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform {
namespace {

// Sleeps until woken, notes the frame, and sleeps again.
class Sleeper : public Behaviour {
public:
    StepRoutine SleepAndNote() {
        for (;;) {
            co_await UntilWoken{};
            wokenFrames.push_back(Time::FrameCount());
        }
    }
    StepRoutine EveryEndOfFrame() {
        for (;;) {
            co_await EndOfFrame{};
            order.push_back("end of frame");
        }
    }
    StepRoutine SleepThenLog() {
        for (;;) {
            co_await UntilWoken{};
            order.push_back("woken");
        }
    }
    // Stored by the test after the start; without it nobody could wake or stop the routine.
    RoutineHandle routine;
    std::vector<std::uint64_t> wokenFrames;
    std::vector<std::string> order;
};

// Wakes the sleeper in its update of the given frames.
class Waker : public Behaviour {
public:
    void OnUpdate() override {
        for (std::uint64_t frame : frames) {
            if (Time::FrameCount() == frame) sleeper->WakeRoutine(sleeper->routine);
        }
    }
    // Must be set before a listed frame comes up, as the update uses it unchecked.
    Sleeper* sleeper = nullptr;
    std::vector<std::uint64_t> frames;
};

TEST(RoutineWake, ASleepingRoutineResumesOnlyInTheFramesItIsWokenIn) {
    Engine engine;
    SceneObject* object = engine.ActiveScene().CreateObject("sleeper");
    auto* sleeper = object->AddComponent<Sleeper>();
    auto* waker = object->AddComponent<Waker>();
    waker->sleeper = sleeper;
    waker->frames = {3, 7, 7};  // two wakes in one frame resume it once
    sleeper->routine = sleeper->StartRoutine(sleeper->SleepAndNote());
    engine.RunFrames(10);
    EXPECT_EQ(sleeper->wokenFrames, (std::vector<std::uint64_t>{3, 7}));
    EXPECT_TRUE(engine.Routines().IsRunning(sleeper->routine)) << "asleep again, not ended";

    sleeper->StopRoutine(sleeper->routine);
    sleeper->WakeRoutine(sleeper->routine);  // an ended routine is not woken
    // The waker's last frame was 7, so in these two frames only the wake of the stopped routine
    // could add an entry.
    engine.RunFrames(2);
    EXPECT_EQ(sleeper->wokenFrames.size(), 2u);
}

TEST(RoutineWake, WokenRoutinesResumeBeforeThoseWaitingForTheEndOfTheFrame) {
    Engine engine;
    SceneObject* object = engine.ActiveScene().CreateObject("sleeper");
    auto* sleeper = object->AddComponent<Sleeper>();
    // Started ahead of the sleeper, so plain starting order would log "end of frame" first.
    sleeper->StartRoutine(sleeper->EveryEndOfFrame());
    sleeper->routine = sleeper->StartRoutine(sleeper->SleepThenLog());
    engine.RunFrames(1);
    // The first frame has already logged an end of frame. The wake given below, between frames,
    // holds for the frame that follows.
    sleeper->order.clear();
    sleeper->WakeRoutine(sleeper->routine);
    engine.RunFrames(1);
    EXPECT_EQ(sleeper->order, (std::vector<std::string>{"woken", "end of frame"}));
}

}  // namespace
}  // namespace platform
