/*
 * Fills the current Runtime's store slot on first use or on request.
 */
#include "platform/prefs/Prefs.h"

#include "platform/prefs/MemoryPrefsStore.h"

namespace platform {

PrefsStore& Prefs::Store() {
    if (!Here().store) Here().store = std::make_unique<MemoryPrefsStore>();
    return *Here().store;
}

void Prefs::Use(std::unique_ptr<PrefsStore> store) {
    // The old store is destroyed only after its replacement exists.
    Here().store = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}

}  // namespace platform
