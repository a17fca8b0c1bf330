#pragma once

#include "platform/render/Sprite.h"

namespace vellix {

/// The pictures of the play field, drawn by our own code once per process.
struct GameArt {
    platform::SpriteRef ball;         ///< the default ball skin, 5 world units across at scale 1
    platform::SpriteRef roundedSlab;  ///< a white slab with soft rounded ends, 1 world unit
    platform::SpriteRef circle;       ///< a plain white disc, 1 world unit
    platform::SpriteRef glow;         ///< a soft round glow, 1 world unit
    platform::SpriteRef bar;          ///< the bar: a rounded capsule with a sheen, 1 world unit
    platform::SpriteRef backdrop;     ///< the field's background gradient, 1 world unit

    /// The art of this process, made on first use.
    static const GameArt& Shared();
};

}  // namespace vellix
