#pragma once

#include <ucontext.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace board {

/// A light thread of control inside one thread, with a stack of its own, switched to and from by
/// hand. A request's handler runs in one, so that while it waits for Redis the loop thread serves
/// other connections, and it goes on where it stopped once the reply has been read. A fiber is
/// reused: when its work ends it waits for the next Start. Everything about a fiber happens on
/// the thread that made it.
class Fiber {
public:
    /// A fiber with a stack of stackBytes (reserved, committed only as it is used).
    explicit Fiber(std::size_t stackBytes);
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    /// Runs work on this idle fiber until it ends or suspends.
    void Start(std::function<void()> work);
    /// Goes on with a suspended fiber until its work ends or suspends again. Not from a fiber.
    void Resume();
    /// Whether the fiber has no work (never started, or its work ended).
    bool Idle() const { return idle_; }
    /// A moment the work on this fiber notes for itself (when its request began), kept apart
    /// from the other fibers' on the same thread.
    std::chrono::steady_clock::time_point& Mark() { return mark_; }

    /// The fiber running on the calling thread; nullptr outside any.
    static Fiber* Current();
    /// Suspends the calling fiber, back to the code that started or resumed it.
    static void Suspend();

private:
    static void Entry();
    void SwitchIn();
    void SwitchOut();

    ucontext_t context_{};
    ucontext_t caller_{};
    void* stack_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::size_t stackBytes_ = 0;
    std::function<void()> work_;
    bool idle_ = true;
    std::chrono::steady_clock::time_point mark_{};
    // What the sanitizers are told about the switches between the stacks.
    void* fakeStack_ = nullptr;
    const void* callerStack_ = nullptr;
    std::size_t callerStackBytes_ = 0;
    void* threadFiber_ = nullptr;
    void* callerThreadFiber_ = nullptr;
};

}  // namespace board
