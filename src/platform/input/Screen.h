#pragma once

#include "platform/core/Runtime.h"

namespace platform {

/// The screen (window drawable or headless surface) size in pixels.
class Screen {
public:
    static int Width() { return Here().width; }
    static int Height() { return Here().height; }
    /// Set by the drivers when the drawable size changes.
    static void SetSize(int width, int height) {
        Here().width = width;
        Here().height = height;
    }

private:
    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        int width = 540;
        int height = 960;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
};

}  // namespace platform
