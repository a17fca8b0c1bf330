#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

/// Names one started routine. Stays valid (and safe to use) after the routine ends; it then
/// simply reads as ended.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 = no routine
    bool IsSet() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// A resumable routine run by the frame loop on behalf of one behaviour: write it as a member
/// function returning StepRoutine that uses co_await on the waits below, and start it with
/// Behaviour::StartRoutine. Take state as parameters, never as lambda captures.
class StepRoutine {
public:
    struct promise_type {
        std::exception_ptr exception;
        StepRoutine get_return_object() {
            return StepRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    StepRoutine(StepRoutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    StepRoutine& operator=(StepRoutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    StepRoutine(const StepRoutine&) = delete;
    StepRoutine& operator=(const StepRoutine&) = delete;
    ~StepRoutine() { Reset(); }

    /// Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit StepRoutine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

/// Resumes the routine at the end of the current frame, after drawing (frame step 8). Waited on
/// during the end-of-frame pass, it resumes at the end of the next frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

/// Resumes the routine in the next frame, after the per-frame calls (frame step 5).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

/// Resumes the routine in the first later frame in which `seconds` of scaled time have elapsed
/// (frame step 5). At time scale 0 it waits until time runs again.
struct Seconds {
    float seconds;
    explicit Seconds(float value) : seconds(value) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

/// Sleeps until something wakes the routine (Behaviour::WakeRoutine), then resumes it at the end
/// of that frame (frame step 8, before the routines waiting for the end of the frame; woken
/// during that pass, at the end of the next frame). A sleeping routine costs nothing per frame.
struct UntilWoken {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

/// Resumes the routine once another routine has ended (checked in frame step 5). Does not wait
/// at all when that routine has already ended.
struct WaitFor {
    RoutineHandle routine;
    explicit WaitFor(RoutineHandle value) : routine(value) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

}  // namespace platform
