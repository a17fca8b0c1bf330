/*
 * Holds the fixed table of skins and makes the ball picture for a design; the shop stage walks the
 * table in order and asks for one picture per entry.
 */
#include "game/shop/SkinCatalogue.h"

#include <array>

#include "game/art/GameSprites.h"

namespace vellix {

namespace {

// The size is spelled out: with fewer than 14 entries the rest would be zero-filled, with a null
// name.
constexpr std::array<SkinOffer, 14> kCatalogue{{
    {"Classic", BallSkin::Classic, 0},
    {"Stripe", BallSkin::Stripe, 10},
    {"Half Moon", BallSkin::HalfMoon, 15},
    {"Bullseye", BallSkin::Bullseye, 20},
    {"Plus", BallSkin::Plus, 25},
    {"Dice", BallSkin::Dice, 30},
    {"Checkers", BallSkin::Checkers, 40},
    {"Heart", BallSkin::Heart, 50},
    {"Lucky Star", BallSkin::LuckyStar, 60},
    {"Smiley", BallSkin::Smiley, 75},
    {"Eight Ball", BallSkin::EightBall, 90},
    {"Eyeball", BallSkin::Eyeball, 110},
    {"Football", BallSkin::Football, 130},
    {"Ringed Planet", BallSkin::RingedPlanet, 150},
}};

/// Pixels across a ball picture, and its pixels per world unit: 5 units across at scale 1.
constexpr int kSide = 128;
constexpr float kPixelsPerUnit = 128.0f / 5.0f;

}  // namespace

// The span views static storage, so it never dangles.
std::span<const SkinOffer> SkinCatalogue() { return kCatalogue; }

platform::SpriteRef SkinSprite(BallSkin design) { return GameSprites::Ball(kSide, kPixelsPerUnit, design); }

}  // namespace vellix
