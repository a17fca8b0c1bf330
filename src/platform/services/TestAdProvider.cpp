/*
 * Counts each load request, then answers it from the current fill setting.
 */
#include "platform/services/TestAdProvider.h"

namespace platform {

AdAnswer TestAdProvider::Answer(AdFormat /*format*/) {
    answered_.fetch_add(1);
    if (fill_.load()) return {true, ""};
    return {false, "No fill"};
}

}  // namespace platform
