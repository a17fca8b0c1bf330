/*
 * Holds the one shared store, making an in-memory one on first use so Store() has something to
 * return.
 */
#include "platform/prefs/Prefs.h"

#include "platform/prefs/MemoryPrefsStore.h"

namespace platform {

PrefsStore& Prefs::Store() {
    if (!store_) store_ = std::make_unique<MemoryPrefsStore>();
    return *store_;
}

void Prefs::Use(std::unique_ptr<PrefsStore> store) {
    store_ = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}

}  // namespace platform
