/*
 * Resumes suspended coroutines at fixed points of a frame. A started routine gets a slot in
 * records_ and runs at once; each wait it reaches files its handle in the list for that kind of
 * wait, or marks it asleep. The frame loop sets the clock and then calls the two resume passes,
 * which take those lists and run what is due. Lists hold handles rather than pointers, so entries
 * of ended routines can stay behind and are skipped when Find rejects them. SetClock must come
 * before the passes of a frame, since they compare against its values.
 */
#include "platform/scene/RoutineScheduler.h"

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {
// A wait for seconds resumes when the clock is within this of its target, so that sums of float
// frame steps (nine steps of 1/60 for 0.15 s) are not lost to rounding.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Schedulers nest: the newest becomes current and the destructor puts the previous one back, so
// they must be destroyed in reverse order of creation.
RoutineScheduler::RoutineScheduler() : previous_(current_) { current_ = this; }

RoutineScheduler::~RoutineScheduler() {
    for (Record& record : records_) {
        if (record.inUse && record.coroutine) record.coroutine.destroy();
    }
    // Restored after the coroutine frames are gone, so a local's destructor that asks for
    // Current() still finds this scheduler.
    current_ = previous_;
}

RoutineScheduler& RoutineScheduler::Current() {
    if (!current_) throw std::logic_error("no routine scheduler: create an Engine first");
    return *current_;
}

RoutineScheduler::Record* RoutineScheduler::Find(RoutineHandle handle) {
    if (!handle.IsSet() || handle.index >= records_.size()) return nullptr;
    Record& record = records_[handle.index];
    // A slot is reused with a higher generation. After the routine with handle {3, 1} ends, slot 3
    // has generation 2, so the old handle finds nothing even when a new routine lives there.
    return record.inUse && record.generation == handle.generation ? &record : nullptr;
}

const RoutineScheduler::Record* RoutineScheduler::Find(RoutineHandle handle) const {
    return const_cast<RoutineScheduler*>(this)->Find(handle);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Record* record = Find(handle);
    return record && !record->stopRequested;
}

RoutineHandle RoutineScheduler::Allocate(Behaviour& owner, std::coroutine_handle<StepRoutine::promise_type> coroutine) {
    std::uint32_t index;
    if (!freeIndices_.empty()) {
        index = freeIndices_.back();
        freeIndices_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    // Taken after emplace_back, which may move the records. The generation is left alone here
    // because Finish has already advanced it.
    Record& record = records_[index];
    record.coroutine = coroutine;
    record.owner = &owner;
    record.inUse = true;
    record.running = false;
    record.stopRequested = false;
    record.asleep = false;
    ++activeCount_;
    return {index, record.generation};
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, StepRoutine routine) {
    auto coroutine = routine.Release();
    if (!coroutine) return {};
    const RoutineHandle handle = Allocate(owner, coroutine);
    // The owner learns the handle before the body runs, since the body may reach the owner or end
    // at once. The handle returned to the caller can therefore already be that of an ended
    // routine.
    owner.TrackRoutine(handle);
    Resume(handle);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Record* record = Find(handle);
    if (!record) return;
    if (record->running) {
        // A coroutine can't be destroyed while it is executing, so only a request is left for
        // Resume to act on.
        record->stopRequested = true;  // it ends when it next suspends
        return;
    }
    Finish(handle);
}

void RoutineScheduler::Finish(RoutineHandle handle) {
    Record* record = Find(handle);
    if (!record) return;
    // Copied out because the slot is given up, and may be reused, before the coroutine frame is
    // destroyed.
    auto coroutine = record->coroutine;
    record->coroutine = {};
    record->inUse = false;
    record->owner = nullptr;
    // Wraps from UINT32_MAX to 1, so no record ever has generation 0.
    record->generation = record->generation == UINT32_MAX ? 1 : record->generation + 1;
    freeIndices_.push_back(handle.index);
    --activeCount_;
    // Destroyed last: a local's destructor may start or stop other routines.
    if (coroutine) coroutine.destroy();
}

void RoutineScheduler::ReportException(Record& record) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(record.coroutine.promise().exception);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {}
    const std::string owner = record.owner ? record.owner->TypeName() : std::string("?");
    const std::string object =
        record.owner && record.owner->OwnerPointer() ? record.owner->Owner().Name() : std::string("?");
    Log::Error("Exception in a routine of " + owner + " on '" + object + "': " + what);
}

void RoutineScheduler::Resume(RoutineHandle handle) {
    Record* record = Find(handle);
    if (!record) return;
    if (record->stopRequested) {
        Finish(handle);
        return;
    }
    record->running = true;
    record->asleep = false;
    // Routines can start others while running, hence a stack. When A starts B it holds A, B; a
    // wait in B is filed for B, and after the pop the waits of A are filed for A again.
    runningStack_.push_back(handle);
    // A local copy stays usable when records_ regrows during resume(), which a reference into the
    // record would not.
    auto coroutine = record->coroutine;
    coroutine.resume();
    runningStack_.pop_back();
    record = Find(handle);  // records_ may have grown while it ran
    if (!record) return;
    record->running = false;
    if (coroutine.done()) {
        if (coroutine.promise().exception) ReportException(*record);
        Finish(handle);
    } else if (record->stopRequested) {
        // The wait that suspended it may already have put its handle on a list. Finish advances
        // the generation, so that entry is ignored later.
        Finish(handle);
    }
}

RoutineHandle RoutineScheduler::RunningHandleFor(std::coroutine_handle<>) const {
    if (runningStack_.empty()) throw std::logic_error("a routine wait was used outside a started routine");
    // The top of the stack identifies the waiting routine; the coroutine handle passed in is not
    // consulted.
    return runningStack_.back();
}

void RoutineScheduler::SetClock(std::uint64_t frame, double scaledTime) {
    frame_ = frame;
    scaledTime_ = scaledTime;
}

void RoutineScheduler::SuspendUntilEndOfFrame(std::coroutine_handle<> handle) {
    endOfFrame_.push_back(RunningHandleFor(handle));
}

void RoutineScheduler::SuspendUntilNextFrame(std::coroutine_handle<> handle) {
    const RoutineHandle running = RunningHandleFor(handle);
    records_[running.index].readyFrame = frame_ + 1;
    nextFrame_.push_back(running);
}

void RoutineScheduler::SuspendForSeconds(std::coroutine_handle<> handle, float seconds) {
    const RoutineHandle running = RunningHandleFor(handle);
    Record& record = records_[running.index];
    // Even a wait of zero seconds lasts until the next frame.
    record.readyFrame = frame_ + 1;
    // Measured from the scaled time of the current frame: 0.5 seconds at 2.0 gives a wake time of
    // 2.5.
    record.wakeTime = scaledTime_ + static_cast<double>(seconds);
    timed_.push_back(running);
}

void RoutineScheduler::SuspendUntilEnded(std::coroutine_handle<> handle, RoutineHandle awaited) {
    const RoutineHandle running = RunningHandleFor(handle);
    Record& record = records_[running.index];
    record.awaited = awaited;
    record.readyFrame = frame_ + 1;
    waitingOnRoutine_.push_back(running);
}

void RoutineScheduler::SuspendUntilWoken(std::coroutine_handle<> handle) {
    records_[RunningHandleFor(handle).index].asleep = true;
}

void RoutineScheduler::Wake(RoutineHandle handle) {
    Record* record = Find(handle);
    if (!record || !record->asleep) return;
    // Cleared when queued, so a second Wake before the routine resumes does not queue it twice.
    record->asleep = false;
    woken_.push_back(handle);
}

void RoutineScheduler::ResumeFrameWaits() {
    // Each list is taken whole before resuming, so waits begun meanwhile count from now on.
    std::vector<RoutineHandle> nextFrame;
    nextFrame.swap(nextFrame_);
    for (RoutineHandle handle : nextFrame) {
        Record* record = Find(handle);
        if (!record) continue;
        // A routine that began its wait earlier in frame 7 has readyFrame 8, so the pass of frame
        // 7 puts it back and that of frame 8 resumes it.
        if (record->readyFrame > frame_) nextFrame_.push_back(handle);
        else Resume(handle);
    }

    std::vector<RoutineHandle> timed;
    timed.swap(timed_);
    for (RoutineHandle handle : timed) {
        Record* record = Find(handle);
        if (!record) continue;
        // The frame test matters for a routine resumed by the loop above that then waits for
        // seconds: it is already in this list, and without the test a very short wait would run it
        // twice in one frame.
        if (record->readyFrame > frame_ || scaledTime_ + kTimeTolerance < record->wakeTime) timed_.push_back(handle);
        else Resume(handle);
    }

    std::vector<RoutineHandle> waiting;
    waiting.swap(waitingOnRoutine_);
    for (RoutineHandle handle : waiting) {
        Record* record = Find(handle);
        if (!record) continue;
        // Order decides how fast a chain unwinds. If A waits for B and B for C, which has just
        // ended, the list B, A can finish both in this pass; with A, B, A is checked while B still
        // runs and waits another frame.
        if (IsRunning(record->awaited)) waitingOnRoutine_.push_back(handle);
        else Resume(handle);
    }
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    // Each list is taken whole before resuming, as in ResumeFrameWaits.
    std::vector<RoutineHandle> woken;
    woken.swap(woken_);
    // Woken routines go first, and endOfFrame_ is taken afterwards, so one that now waits for the
    // end of the frame resumes again in this same call.
    for (RoutineHandle handle : woken) Resume(handle);
    std::vector<RoutineHandle> ready;
    ready.swap(endOfFrame_);
    for (RoutineHandle handle : ready) Resume(handle);
}

void EndOfFrame::await_suspend(std::coroutine_handle<> handle) const {
    RoutineScheduler::Current().SuspendUntilEndOfFrame(handle);
}
void NextFrame::await_suspend(std::coroutine_handle<> handle) const {
    RoutineScheduler::Current().SuspendUntilNextFrame(handle);
}
void Seconds::await_suspend(std::coroutine_handle<> handle) const {
    RoutineScheduler::Current().SuspendForSeconds(handle, seconds);
}
// A routine that has already ended, or been asked to stop, is not waited for: the caller continues
// without suspending.
bool WaitFor::await_ready() const noexcept { return !RoutineScheduler::Current().IsRunning(routine); }
void UntilWoken::await_suspend(std::coroutine_handle<> handle) const {
    RoutineScheduler::Current().SuspendUntilWoken(handle);
}
void WaitFor::await_suspend(std::coroutine_handle<> handle) const {
    RoutineScheduler::Current().SuspendUntilEnded(handle, routine);
}

}  // namespace platform
