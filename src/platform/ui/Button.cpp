#include "platform/ui/Button.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace platform {

void Button::Click() {
    // A handler may bind or clear handlers; the click runs the ones bound when it began.
    const std::vector<std::function<void()>> handlers = handlers_;
    const std::string name = OwnerPointer() ? Owner().Name() : std::string("?");
    for (const auto& handler : handlers) {
        try {
            if (handler) handler();
        } catch (const std::exception& error) {
            Log::Error("Exception in the click handler of button '" + name + "': " + error.what());
        } catch (...) {
            Log::Error("Unknown exception in the click handler of button '" + name + "'");
        }
    }
}

}  // namespace platform
