/*
 * Hooks the static Input latch into the engine's module list.
 */
#include "platform/input/InputModule.h"

#include "platform/input/Input.h"

namespace platform {

void InputModule::BeginFrame(Engine&) { Input::BeginFrame(); }

}  // namespace platform
