#include "platform/core/Runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace platform {
namespace {

// The runtime in use, and how many record types have a slot. The only mutable statics of the
// engine's process state: everything else lives in a runtime.
std::atomic<Runtime*> current{nullptr};
std::atomic<std::size_t> slotsTaken{0};

}  // namespace

Runtime::Runtime() : previous_(current.load(std::memory_order_acquire)), logStart_(Log::Written()) {
    current.store(this, std::memory_order_release);
}

Runtime::~Runtime() {
    // The last record made may use the ones before it, so it goes first. A record that one of
    // them makes again on its way out is made here and goes too.
    for (;;) {
        std::size_t slot = 0;
        {
            std::lock_guard<std::mutex> lock(making_);
            if (madeOrder_.empty()) break;
            slot = madeOrder_.back();
            madeOrder_.pop_back();
        }
        delete records_[slot].exchange(nullptr);
    }
    current.store(previous_, std::memory_order_release);
}

Runtime& Runtime::Current() {
    if (Runtime* runtime = current.load(std::memory_order_acquire)) return *runtime;
    // Never destroyed: whatever runs during the process's exit still finds a runtime.
    static Runtime* const process = [] {
        auto* made = new Runtime();
        // Its log begins at start-up: whatever was written before anyone asked is its own.
        made->logStart_ = 0;
        return made;
    }();
    return *process;
}

std::size_t Runtime::NewSlot() {
    const std::size_t slot = slotsTaken.fetch_add(1);
    if (slot >= kMaxRecords) {
        std::fputs("Runtime: more kinds of record than kMaxRecords\n", stderr);
        std::abort();
    }
    return slot;
}

Runtime::Record& Runtime::Make(std::size_t slot, std::unique_ptr<Record> (*make)()) {
    std::lock_guard<std::mutex> lock(making_);
    if (Record* made = records_[slot].load(std::memory_order_acquire)) return *made;
    Record* record = make().release();
    madeOrder_.push_back(slot);
    records_[slot].store(record, std::memory_order_release);
    return *record;
}

}  // namespace platform
