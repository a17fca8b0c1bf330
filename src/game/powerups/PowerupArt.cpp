/*
 * Chooses and draws the pictures that stand for the power-up kinds, and keeps them for the life of
 * the process. BadgeOf is the single link from a kind to its badge, so the picture and the colour
 * of a kind come from the same BadgeKind. Shared builds the set on its first call and hands out
 * the same object afterwards.
 */
#include "game/powerups/PowerupArt.h"

#include "game/art/BadgeArt.h"
#include "platform/render/PixelPainter.h"
#include "game/art/GameSprites.h"
#include "platform/render/SpriteFactory.h"

namespace vellix {

namespace {

constexpr int kRingSide = 128;

BadgeKind BadgeOf(PowerupKind kind) {
    switch (kind) {
        case PowerupKind::DoubleSize: return BadgeKind::DoubleSize;
        case PowerupKind::GetDiamonds: return BadgeKind::Diamond;
        case PowerupKind::IncreaseLevel: return BadgeKind::LevelUp;
        case PowerupKind::MoreBalls: return BadgeKind::MoreBalls;
        case PowerupKind::Splitball: return BadgeKind::Split;
        case PowerupKind::Count: break;
    }
    return BadgeKind::Diamond;
}

platform::SpriteRef MakeRing() {
    platform::PixelPainter painter(kRingSide, kRingSide);
    const float half = static_cast<float>(kRingSide) * 0.5f;
    painter.Fill(platform::PixelPainter::Ring({half, half}, half - 7.0f, 11.0f), platform::Rgba::White());
    return std::make_shared<platform::Sprite>("timer-ring", painter.Take(), static_cast<float>(kRingSide));
}

}  // namespace

platform::Rgba PowerupArt::Colour(PowerupKind kind) { return BadgeArt::Colour(BadgeOf(kind)); }

const PowerupArt& PowerupArt::Shared() {
    static const PowerupArt art = [] {
        PowerupArt made;
        // The index is cast straight to PowerupKind, so the enum must stay numbered from 0 without
        // gaps, with Count last.
        for (std::size_t i = 0; i < made.badges.size(); ++i) {
            made.badges[i] = GameSprites::Badge(BadgeOf(static_cast<PowerupKind>(i)));
        }
        made.timerRing = MakeRing();
        made.glow = platform::SpriteFactory::SoftDot();
        made.diamond = GameSprites::Icon(IconKind::Diamond);
        return made;
    }();
    return art;
}

}  // namespace vellix
