#pragma once

#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/scene/StepRoutine.h"

namespace platform {

class Behaviour;

/// Runs step routines for the frame loop. It owns every started coroutine; behaviours hold
/// RoutineHandles. Not thread-safe: everything happens on the frame loop's thread.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// The scheduler of the running engine.
    static RoutineScheduler& Current();

    /// Takes a routine for owner and runs it at once to its first wait.
    RoutineHandle Start(Behaviour& owner, StepRoutine routine);
    /// Ends a routine. When it is the one running now, it ends at its next wait.
    void Stop(RoutineHandle handle);
    /// Wakes a routine sleeping in UntilWoken: it resumes at the end of this frame. Does nothing
    /// to a routine that is not sleeping.
    void Wake(RoutineHandle handle);
    /// True while the routine has neither returned nor been stopped.
    bool IsRunning(RoutineHandle handle) const;

    /// Sets the clock the waits measure against: the frame number and the scaled time in seconds.
    void SetClock(std::uint64_t frame, double scaledTime);
    /// Frame step 5: resumes routines waiting for the next frame, for elapsed seconds or for
    /// routines that ended.
    void ResumeFrameWaits();
    /// Frame step 8: resumes routines woken in this frame, then those waiting for the end of the
    /// frame.
    void ResumeEndOfFrameWaits();
    /// Number of routines not yet ended.
    int ActiveCount() const { return activeCount_; }

    // Called by the waits from await_suspend.
    void SuspendUntilEndOfFrame(std::coroutine_handle<> handle);
    void SuspendUntilNextFrame(std::coroutine_handle<> handle);
    void SuspendForSeconds(std::coroutine_handle<> handle, float seconds);
    void SuspendUntilEnded(std::coroutine_handle<> handle, RoutineHandle awaited);
    void SuspendUntilWoken(std::coroutine_handle<> handle);

private:
    struct Record {
        std::coroutine_handle<StepRoutine::promise_type> coroutine;
        Behaviour* owner = nullptr;
        std::uint32_t generation = 1;
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
        bool asleep = false;  ///< in UntilWoken, on no list
        std::uint64_t readyFrame = 0;
        double wakeTime = 0.0;
        RoutineHandle awaited;
    };

    Record* Find(RoutineHandle handle);
    const Record* Find(RoutineHandle handle) const;
    RoutineHandle Allocate(Behaviour& owner, std::coroutine_handle<StepRoutine::promise_type> coroutine);
    void Resume(RoutineHandle handle);
    void Finish(RoutineHandle handle);
    void ReportException(Record& record);
    RoutineHandle RunningHandleFor(std::coroutine_handle<> handle) const;

    std::vector<Record> records_;
    std::vector<std::uint32_t> freeIndices_;
    std::vector<RoutineHandle> woken_;
    std::vector<RoutineHandle> endOfFrame_;
    std::vector<RoutineHandle> nextFrame_;
    std::vector<RoutineHandle> timed_;
    std::vector<RoutineHandle> waitingOnRoutine_;
    std::vector<RoutineHandle> runningStack_;
    std::uint64_t frame_ = 0;
    double scaledTime_ = 0.0;
    int activeCount_ = 0;
    RoutineScheduler* previous_;
    static inline RoutineScheduler* current_ = nullptr;
};

}  // namespace platform
