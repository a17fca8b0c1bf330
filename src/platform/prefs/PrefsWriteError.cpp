/*
 * Gives every refused write one fixed message, without its key.
 */
#include "platform/prefs/PrefsWriteError.h"

namespace platform {

PrefsWriteError::PrefsWriteError() : std::runtime_error("Could not store preference value") {}

}  // namespace platform
