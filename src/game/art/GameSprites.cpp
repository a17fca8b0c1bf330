/*
 * Hands out shared sprites for balls, icons and badges, making each on its first request. A
 * request swaps an out-of-range kind for a default, looks up the slot and fills it if empty. A new
 * sprite receives its size and a function that paints it, not finished pixels; GenerateAll asks
 * for the pixels ahead of time. Slots keep their sprites until the process ends and are filled
 * without a lock, so calls must not overlap between threads.
 */
#include "game/art/GameSprites.h"

#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "game/art/BadgeArt.h"
#include "game/art/BallArt.h"
#include "game/art/IconArt.h"
#include "platform/core/Math.h"

namespace vellix {

using platform::Sprite;
using platform::SpriteRef;

namespace {

template <typename Kind, std::size_t N>
SpriteRef& Slot(std::array<SpriteRef, N>& slots, Kind kind) {
    // The callers have already replaced out-of-range kinds; falling back to slot 0 just keeps the
    // index inside the array.
    return slots[static_cast<std::size_t>(kind) < N ? static_cast<std::size_t>(kind) : 0];
}

}  // namespace

SpriteRef GameSprites::Ball(BallSkin skin) {
    static std::array<SpriteRef, static_cast<std::size_t>(BallSkin::Count)> balls;
    if (skin >= BallSkin::Count) skin = BallSkin::Classic;
    SpriteRef& slot = Slot(balls, skin);
    if (!slot) {
        // The skin is captured by value, so the painting function does not depend on this call's
        // variables if it runs later.
        slot = std::make_shared<Sprite>(
            std::string("ball-") + Name(skin), kSide, kSide, [skin] { return BallArt::Draw(skin, kSide); },
            static_cast<float>(kSide));
    }
    return slot;
}

SpriteRef GameSprites::Ball(int side, float pixelsPerUnit, BallSkin skin) {
    static std::map<std::tuple<int, float, BallSkin>, SpriteRef> made;
    if (skin >= BallSkin::Count) skin = BallSkin::Classic;
    // Clamping comes before the lookup, so sides 4 and 8 share one entry. pixelsPerUnit is
    // compared exactly: slightly different values make separate sprites, and a NaN would break the
    // map's ordering.
    side = platform::Clamp(side, 8, 1024);
    SpriteRef& slot = made[{side, pixelsPerUnit, skin}];
    if (!slot) {
        // The name holds the skin but not the size, so balls of different sizes carry the same
        // name.
        slot = std::make_shared<Sprite>(
            std::string("ball-") + Name(skin), side, side, [skin, side] { return BallArt::Draw(skin, side); },
            pixelsPerUnit);
    }
    return slot;
}

SpriteRef GameSprites::Icon(IconKind kind) {
    static std::array<SpriteRef, static_cast<std::size_t>(IconKind::Count)> icons;
    // Slot's own fallback is entry 0, the diamond, so Close has to be chosen here to agree with
    // Name.
    if (kind >= IconKind::Count) kind = IconKind::Close;
    SpriteRef& slot = Slot(icons, kind);
    if (!slot) {
        slot = std::make_shared<Sprite>(
            std::string("icon-") + Name(kind), kSide, kSide, [kind] { return IconArt::Draw(kind, kSide); },
            static_cast<float>(kSide));
    }
    return slot;
}

SpriteRef GameSprites::Badge(BadgeKind kind) {
    static std::array<SpriteRef, static_cast<std::size_t>(BadgeKind::Count)> badges;
    if (kind >= BadgeKind::Count) kind = BadgeKind::Diamond;
    SpriteRef& slot = Slot(badges, kind);
    if (!slot) {
        slot = std::make_shared<Sprite>(
            std::string("badge-") + Name(kind), kSide, kSide, [kind] { return BadgeArt::Draw(kind, kSide); },
            static_cast<float>(kSide));
    }
    return slot;
}

void GameSprites::GenerateAll() {
    // Covers the kSide sprites only; balls requested with their own side and scale are kept
    // elsewhere and not included.
    for (int i = 0; i < static_cast<int>(BallSkin::Count); ++i) Ball(static_cast<BallSkin>(i))->Pixels();
    for (int i = 0; i < static_cast<int>(IconKind::Count); ++i) Icon(static_cast<IconKind>(i))->Pixels();
    for (int i = 0; i < static_cast<int>(BadgeKind::Count); ++i) Badge(static_cast<BadgeKind>(i))->Pixels();
}

const char* GameSprites::Name(BallSkin skin) {
    // The order must follow the enum. The assertion catches a missing or extra name, but not two
    // swapped ones.
    static constexpr const char* kNames[] = {"classic",   "stripe",     "eight-ball", "ringed-planet", "eyeball",
                                             "smiley",    "lucky-star", "checkers",   "bullseye",      "heart",
                                             "half-moon", "dice",       "football",   "plus"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(BallSkin::Count));
    return skin < BallSkin::Count ? kNames[static_cast<int>(skin)] : "classic";
}

const char* GameSprites::Name(IconKind kind) {
    static constexpr const char* kNames[] = {"diamond",     "pause", "play", "sound-on", "sound-off", "shop",
                                             "leaderboard", "share", "rate", "like",     "close",     "home"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(IconKind::Count));
    return kind < IconKind::Count ? kNames[static_cast<int>(kind)] : "close";
}

const char* GameSprites::Name(BadgeKind kind) {
    static constexpr const char* kNames[] = {"x2", "level-up", "plus-5", "split", "diamond"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(BadgeKind::Count));
    return kind < BadgeKind::Count ? kNames[static_cast<int>(kind)] : "diamond";
}

}  // namespace vellix
