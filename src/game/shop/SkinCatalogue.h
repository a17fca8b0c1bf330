#pragma once

#include <span>

#include "platform/render/Sprite.h"
#include "game/art/BallSkin.h"

namespace vellix {

/// One skin on sale: the name the player sees (and the store keeps), its design and its price.
struct SkinOffer {
    const char* name;
    BallSkin design;
    /// Special points.
    int price;
};

/// The skins of the shop in strip order: the first is owned from the start, and each next one
/// costs a little more, so that a player earns a new skin every few runs.
std::span<const SkinOffer> SkinCatalogue();

/// The ball picture of a design, at the size of the default ball (5 world units across at
/// scale 1), so that every skin fits the balls' colliders alike.
platform::SpriteRef SkinSprite(BallSkin design);

}  // namespace vellix
