#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/FillMethod.h"

namespace platform {

/// How one sprite is to be drawn: its rectangle in pixels, its turn, mirroring, tint and fill.
/// Every draw of a sprite with the same look looks the same, so the renderer keeps the result.
struct SpriteLook {
    /// Fill amounts are kept in steps of 1/kFillSteps.
    static constexpr int kFillSteps = 1024;

    int width = 1;     ///< the sprite's rectangle before turning, pixels
    int height = 1;    ///< pixels
    int turnStep = 0;  ///< the turn is 360° × turnStep / turnSteps counter-clockwise
    int turnSteps = 1;
    bool flipX = false;
    bool flipY = false;
    std::uint32_t tint = 0xffffffffu;  ///< 0xAARRGGBB multiplied into every pixel
    FillMethod fill = FillMethod::None;
    int fillStep = kFillSteps;  ///< the fill amount in steps

    bool operator==(const SpriteLook&) const = default;
    /// A hash of every field.
    std::size_t Hash() const;
};

}  // namespace platform
