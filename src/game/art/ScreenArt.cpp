/*
 * Builds one set of screen pictures and hands out that same set on each call. Most of the pictures
 * come from the shared game sprites; the question mark, the video frame and the two sound discs
 * are painted here. Those four carry a drawing function that runs on first use, so filling the set
 * does not paint them. A disc's function reads the alpha of a finished icon and stamps that shape
 * in ink over its own colour.
 */
#include "game/art/ScreenArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Rgba.h"
#include "platform/render/PixelPainter.h"
#include "game/art/GameSprites.h"
#include "platform/render/SpriteFactory.h"

namespace vellix {

using platform::PixelPainter;
using platform::Rgba;
using platform::SpriteRef;
using platform::Vec2;

namespace {

constexpr int kSide = GameSprites::kSide;

/// A square sprite side pixels across, one world unit wide, drawn on first use.
SpriteRef MakeSprite(const std::string& name, int side, platform::Sprite::Drawing draw) {
    // Pixels per unit equals the side, so the width is side / side = 1 unit at any resolution: a
    // disc with twice the pixels is finer, not larger.
    return std::make_shared<const platform::Sprite>(name, side, side, std::move(draw), static_cast<float>(side));
}

/// A question mark: the how-to-play button.
SpriteRef HelpIcon() {
    return MakeSprite("help", kSide, [] {
        PixelPainter painter(kSide, kSide);
        const float s = static_cast<float>(kSide);
        const float stroke = s * 0.13f;
        // The hook: most of a circle, open at the lower left, then the stem down the middle.
        painter.Fill(PixelPainter::Arc({s * 0.5f, s * 0.36f}, s * 0.19f, 180.0f, 405.0f, stroke), Rgba::White());
        // Starts where the arc stops: 405 degrees is 360 + 45, and 0.7071 is the sine and cosine
        // of 45. With y down that is the lower right, (0.634 s, 0.494 s), so the arc's centre,
        // radius and end angle must change together with this point.
        painter.Fill(PixelPainter::Segment({s * 0.5f + s * 0.19f * 0.7071f, s * 0.36f + s * 0.19f * 0.7071f},
                                           {s * 0.5f, s * 0.64f}, stroke),
                     Rgba::White());
        painter.Fill(PixelPainter::Circle({s * 0.5f, s * 0.84f}, stroke * 0.62f), Rgba::White());
        return painter.Take();
    });
}

/// A screen with a play mark: watch a video.
SpriteRef VideoIcon() {
    return MakeSprite("video", kSide, [] {
        PixelPainter painter(kSide, kSide);
        const float s = static_cast<float>(kSide);
        const Vec2 centre{s * 0.5f, s * 0.5f};
        // The inner box is 0.1 s less in both extents, which keeps the frame equally thick on all
        // four sides.
        const auto frame = PixelPainter::Subtraction(PixelPainter::Box(centre, {s * 0.44f, s * 0.32f}, s * 0.1f),
                                                     PixelPainter::Box(centre, {s * 0.34f, s * 0.22f}, s * 0.04f));
        painter.Fill(frame, Rgba::White());
        // The corners average x = (0.42 + 0.64 + 0.42) / 3 = 0.493, so the triangle looks centred
        // although its bounds lean right.
        painter.Fill(
            PixelPainter::Polygon({{s * 0.42f, s * 0.37f}, {s * 0.64f, s * 0.5f}, {s * 0.42f, s * 0.63f}}, s * 0.02f),
            Rgba::White());
        return painter.Take();
    });
}

/// The alpha of an image at a point given in 0..1 of its size (y down), sampled bilinearly.
float AlphaAt(const platform::Image32& image, float u, float v) {
    // Pixel centres lie at half coordinates: in an image 4 wide, u = 0.5 gives x = 1.5, an even
    // blend of pixels 1 and 2.
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = v * static_cast<float>(image.height) - 0.5f;
    const auto sample = [&image](int px, int py) {
        // Outside counts as transparent, which fades the border and lets callers pass points
        // beyond 0..1.
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return 0.0f;
        return static_cast<float>(image.pixels[static_cast<std::size_t>(py) * image.width + px] >> 24) / 255.0f;
    };
    // Floor, not a plain cast: x = -0.25 must give pixel -1 and weight 0.75, where truncation
    // would give pixel 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float top = platform::Lerp(sample(x0, y0), sample(x0 + 1, y0), fx);
    const float bottom = platform::Lerp(sample(x0, y0 + 1), sample(x0 + 1, y0 + 1), fx);
    return platform::Lerp(top, bottom, fy);
}

/// A coloured disc with an icon in ink on it: a toggle whose whole picture is its state.
SpriteRef IconDisc(const std::string& name, IconKind kind, Rgba disc, Rgba ink) {
    constexpr int kDiscSide = 2 * kSide;
    return MakeSprite(name, kDiscSide, [kind, disc, ink] {
        const float s = static_cast<float>(kDiscSide);
        PixelPainter painter(kDiscSide, kDiscSide);
        // One pixel short of the edge, leaving room for the rim to be smoothed.
        const auto circle = PixelPainter::Circle({s * 0.5f, s * 0.5f}, s * 0.5f - 1.0f);
        painter.Fill(circle, disc);
        const SpriteRef icon = GameSprites::Icon(kind);
        const float iconLow = s * 0.25f;
        const float iconSize = s * 0.5f;
        // The icon covers the middle half: x = 0.25 s maps to u = 0, x = 0.75 s to u = 1. Further
        // out the alpha is 0 and the disc painted before shows through.
        painter.Fill(circle, [&](Vec2 point) {
            const float u = (point.x - iconLow) / iconSize;
            const float v = (point.y - iconLow) / iconSize;
            return ink.WithAlpha(AlphaAt(icon->Pixels(), u, v));
        });
        return painter.Take();
    });
}

}  // namespace

const ScreenArt& ScreenArt::Shared() {
    static const ScreenArt art = [] {
        ScreenArt made;
        made.play = GameSprites::Icon(IconKind::Play);
        made.pause = GameSprites::Icon(IconKind::Pause);
        made.home = GameSprites::Icon(IconKind::Home);
        made.close = GameSprites::Icon(IconKind::Close);
        made.soundOn = GameSprites::Icon(IconKind::SoundOn);
        made.soundOff = GameSprites::Icon(IconKind::SoundOff);
        made.shop = GameSprites::Icon(IconKind::Shop);
        made.rate = GameSprites::Icon(IconKind::Rate);
        made.leaderboard = GameSprites::Icon(IconKind::Leaderboard);
        made.share = GameSprites::Icon(IconKind::Share);
        made.diamond = GameSprites::Icon(IconKind::Diamond);
        made.help = HelpIcon();
        made.video = VideoIcon();
        // Sky for sound on; a muted slate with the struck-out speaker for sound off.
        made.soundOnButton =
            IconDisc("sound on button", IconKind::SoundOn, Rgba::FromHex(0x4fc3f7), Rgba::FromHex(0x0d1230));
        made.soundOffButton =
            IconDisc("sound off button", IconKind::SoundOff, Rgba::FromHex(0x56618f), Rgba::FromHex(0xf5f7ff));
        made.ball = GameSprites::Ball();
        // The corner radius is half the height, so the ends are full half circles.
        made.bar = platform::SpriteFactory::RoundedRect(84.0f, 16.0f, 8.0f);
        made.powerUp = GameSprites::Badge(BadgeKind::LevelUp);
        return made;
    }();
    return art;
}

}  // namespace vellix
