#include "board/Fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VELLIX_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLIX_FIBER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VELLIX_FIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELLIX_FIBER_TSAN 1
#endif
#endif

#ifdef VELLIX_FIBER_ASAN
extern "C" {
void __sanitizer_start_switch_fiber(void** fakeStackSave, const void* bottom, std::size_t size);
void __sanitizer_finish_switch_fiber(void* fakeStackSave, const void** bottomOld, std::size_t* sizeOld);
void __asan_unpoison_memory_region(const volatile void* address, std::size_t size);
}
#endif
#ifdef VELLIX_FIBER_TSAN
extern "C" {
void* __tsan_get_current_fiber();
void* __tsan_create_fiber(unsigned flags);
void __tsan_destroy_fiber(void* fiber);
void __tsan_switch_to_fiber(void* fiber, unsigned flags);
}
#endif

namespace board {
namespace {

thread_local Fiber* current = nullptr;

}  // namespace

Fiber::Fiber(std::size_t stackBytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    stackBytes_ = (stackBytes + page - 1) / page * page;
    // One page below the stack stays unmapped in effect, so an overflow faults instead of
    // writing over whatever lies below.
    mappedBytes_ = stackBytes_ + page;
    stack_ = ::mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack_ == MAP_FAILED) throw std::bad_alloc();
    ::mprotect(stack_, page, PROT_NONE);
    ::getcontext(&context_);
    context_.uc_stack.ss_sp = static_cast<char*>(stack_) + page;
    context_.uc_stack.ss_size = stackBytes_;
    context_.uc_link = nullptr;  // Entry never returns
    ::makecontext(&context_, &Fiber::Entry, 0);
#ifdef VELLIX_FIBER_TSAN
    threadFiber_ = __tsan_create_fiber(0);
#endif
}

Fiber::~Fiber() {
#ifdef VELLIX_FIBER_TSAN
    __tsan_destroy_fiber(threadFiber_);
#endif
#ifdef VELLIX_FIBER_ASAN
    // The frames still on the stack of an idle fiber leave their marks in ASan's shadow; a later
    // mapping at the same addresses must not inherit them.
    __asan_unpoison_memory_region(stack_, mappedBytes_);
#endif
    ::munmap(stack_, mappedBytes_);
}

Fiber* Fiber::Current() { return current; }

void Fiber::Start(std::function<void()> work) {
    work_ = std::move(work);
    idle_ = false;
    SwitchIn();
}

void Fiber::Resume() {
    if (!idle_) SwitchIn();
}

void Fiber::Suspend() {
    if (current != nullptr) current->SwitchOut();
}

void Fiber::SwitchIn() {
    Fiber* const outer = current;
    current = this;
#ifdef VELLIX_FIBER_TSAN
    callerThreadFiber_ = __tsan_get_current_fiber();
    __tsan_switch_to_fiber(threadFiber_, 0);
#endif
#ifdef VELLIX_FIBER_ASAN
    void* callerFake = nullptr;
    __sanitizer_start_switch_fiber(&callerFake, context_.uc_stack.ss_sp, stackBytes_);
#endif
    ::swapcontext(&caller_, &context_);
#ifdef VELLIX_FIBER_ASAN
    __sanitizer_finish_switch_fiber(callerFake, nullptr, nullptr);
#endif
    current = outer;
}

void Fiber::SwitchOut() {
#ifdef VELLIX_FIBER_TSAN
    __tsan_switch_to_fiber(callerThreadFiber_, 0);
#endif
#ifdef VELLIX_FIBER_ASAN
    __sanitizer_start_switch_fiber(&fakeStack_, callerStack_, callerStackBytes_);
#endif
    ::swapcontext(&context_, &caller_);
#ifdef VELLIX_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fakeStack_, &callerStack_, &callerStackBytes_);
#endif
}

void Fiber::Entry() {
    Fiber* const self = current;
#ifdef VELLIX_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &self->callerStack_, &self->callerStackBytes_);
#endif
    for (;;) {
        try {
            self->work_();
        } catch (...) {
            // The work is a request's handler, which answers its own failures; nothing may
            // leave a fiber's stack, since nothing is there to catch it.
            std::fprintf(stderr, "vellix-board: a request's work failed unexpectedly\n");
        }
        self->work_ = nullptr;
        self->idle_ = true;
        self->SwitchOut();
    }
}

}  // namespace board
