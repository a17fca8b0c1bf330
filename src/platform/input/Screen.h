#pragma once

namespace platform {

/// The screen (window drawable or headless surface) size in pixels.
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Set by the drivers when the drawable size changes.
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace platform
