#pragma once

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"

namespace platform {

/// The process-wide preference store the game reads and writes. Until the app installs its
/// file-backed store with Use(), an empty in-memory store answers, so code that runs before
/// start-up finishes (or in a test) still works.
class Prefs {
public:
    /// The store in use. Don't keep the reference across a call to Use().
    static PrefsStore& Store();
    /// Makes store the one in use and closes the previous one; null puts back an empty
    /// in-memory store.
    static void Use(std::unique_ptr<PrefsStore> store);

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        std::unique_ptr<PrefsStore> store;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
