#pragma once

#include "platform/engine/EngineModule.h"

namespace platform {

/// Latches the queued input events into the frame's state at frame step 1.
class InputModule : public EngineModule {
public:
    void BeginFrame(Engine& engine) override;
};

}  // namespace platform
