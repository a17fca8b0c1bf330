#pragma once

#include <stdexcept>

namespace platform {

/// Thrown when the preference store refuses a write. The store is then exactly as it was
/// before the call, in memory and on disk.
class PrefsWriteError : public std::runtime_error {
public:
    /// The message is always "Could not store preference value".
    PrefsWriteError();
};

}  // namespace platform
