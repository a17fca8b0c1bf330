#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

namespace platform {

/// Pixels of an image in RGBA, 8 bits a channel, rows top to bottom.
struct Image32 {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  ///< 0xAARRGGBB
};

/// A picture to draw: pixels (uploaded to a texture by the renderer on first use), how many of its
/// pixels make one world unit, and its pivot (0..1 from the bottom-left; 0.5, 0.5 = centre).
/// The pixels may be drawn on first use: a run that draws nothing never paints them.
class Sprite {
public:
    /// Paints the pixels of a sprite made with a drawing.
    using Drawing = std::function<Image32()>;

    Sprite(std::string name, Image32 image, float pixelsPerUnit, Vec2 pivot = {0.5f, 0.5f});
    /// A sprite width × height pixels whose pixels draw paints at the first Pixels() call, from
    /// whatever thread makes it (once); a drawing of another size is cut or padded to this one.
    Sprite(std::string name, int width, int height, Drawing draw, float pixelsPerUnit, Vec2 pivot = {0.5f, 0.5f});

    const std::string& Name() const { return name_; }
    /// The pixels, drawn now when they were not yet.
    const Image32& Pixels() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 Pivot() const { return pivot_; }
    /// Size in world units at scale 1.
    Vec2 WorldSize() const;
    /// A number no other sprite made in this process has; copies share it, as they share pixels.
    /// The renderer keys what it derives from the pixels by it.
    std::uint64_t Serial() const { return serial_; }

    /// The renderer's data for this sprite (its reduced copies), opaque. Engine use only.
    void* NativeTexture() const { return texture_.get(); }
    void SetNativeTexture(std::shared_ptr<void> texture) const { texture_ = std::move(texture); }

private:
    /// The pixels and how to make them; copies of the sprite share them.
    struct Picture {
        std::once_flag drawn;
        Drawing draw;
        Image32 image;
    };
    void Fit(Image32& image) const;

    std::string name_;
    int width_;
    int height_;
    std::shared_ptr<Picture> picture_;
    float pixelsPerUnit_;
    Vec2 pivot_;
    std::uint64_t serial_;
    mutable std::shared_ptr<void> texture_;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace platform
