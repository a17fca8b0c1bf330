/*
 * Turns sprites, rectangles and texts given in screen pixels into drawing on the render target, in
 * one of two ways fixed at construction. On a software target each draw joins a queue of shapes,
 * which reaches the target at Flush; otherwise the draws go to the SDL renderer, after a Flush
 * that keeps what was queued before them underneath. BeginFrame comes first in a frame, as it
 * resets the counts and opens the clip to the whole screen, and a last Flush must follow the final
 * draw.
 */
#include "platform/render/FramePainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/render/SurfaceRasterizer.h"
#include "platform/render/TextFit.h"

namespace platform {
namespace {

/// The largest side a drawn sprite is made at; bigger ones (a camera zoomed far in) are capped.
constexpr float kLargestSide = 4096.0f;
// Alpha goes in the top byte, then red, green and blue, so opaque red is 0xffff0000. Callers shift
// right by 24 to find colours that would not show.
std::uint32_t PackColor(Rgba color) {
    return static_cast<std::uint32_t>(ChannelToByte(color.a)) << 24 |
           static_cast<std::uint32_t>(ChannelToByte(color.r)) << 16 |
           static_cast<std::uint32_t>(ChannelToByte(color.g)) << 8 | ChannelToByte(color.b);
}

/// Enough turn steps that a corner of the sprite moves at most about a pixel per step.
int TurnSteps(float width, float height) {
    const float diagonal = std::sqrt(width * width + height * height);
    // A corner travels pi times the diagonal in a full turn. Rounding up to a multiple of 4 keeps
    // quarter turns exact: 100 × 100 has a diagonal of 141.4, a path of 444.3 pixels and so 448
    // steps. Both limits below are multiples of 4 as well.
    const int steps = SaturatingToInt(std::ceil(kPi * diagonal / 4.0f)) * 4;
    return Clamp(steps, 64, 1024);
}

int TurnStep(float degrees, int steps) {
    if (!std::isfinite(degrees)) return 0;
    float turns = std::fmod(degrees / 360.0f, 1.0f);
    if (turns < 0.0f) turns += 1.0f;
    // Negative angles were wrapped above: -90 degrees of 448 steps is 0.75 of a turn, step 336.
    // The remainder catches angles that round up to a full turn, as 359.9 degrees of 64 steps
    // gives 64 and must become 0.
    return SaturatingToInt(std::round(turns * static_cast<float>(steps))) % steps;
}

// Halves go up on both sides of zero (-1.5 gives -1, 1.5 gives 2), so positions round the same way
// across the screen's edge.
int RoundToPixel(float value) { return SaturatingToInt(std::floor(value + 0.5f)); }

}  // namespace

namespace {

bool DrawsOwnPixels(const RenderTarget& target) {
    return target.Surface() && SurfaceRasterizer::CanDrawOn(*target.Surface());
}

}  // namespace

FramePainter::FramePainter(RenderTarget& target)
    : target_(target),
      software_(DrawsOwnPixels(target)),
      variants_(target.Renderer(), software_),
      texts_(target.Renderer(), fonts_, software_) {}

FramePainter::~FramePainter() = default;

const Sprite& FramePainter::WhiteSprite() {
    static const Sprite white("white", Image32{4, 4, std::vector<std::uint32_t>(16, 0xffffffffu)}, 4.0f);
    return white;
}

void FramePainter::BeginFrame(bool screenCovered) {
    variants_.Trim();
    texts_.Trim();
    target_.BeginFrame(screenCovered);
    counts_ = {};
    drawnTexts_.clear();
    const PixelBox screen = target_.ScreenBox();
    SetClip({0, 0, screen.width, screen.height});
}

void FramePainter::SetClip(const PixelBox& box) {
    // Queued shapes are drawn with the clip held in clip_, so they must go out before it changes.
    Flush();
    const PixelBox screen = target_.ScreenBox();
    const int x0 = Clamp(box.x, 0, screen.width);
    const int y0 = Clamp(box.y, 0, screen.height);
    // The lower bound is x0, so the width cannot be negative: on a 100-pixel screen, a box at 120
    // gives x0 = x1 = 100 and an empty clip, and one at -10 that is 50 wide keeps 40.
    const int x1 = Clamp(box.x + box.width, x0, screen.width);
    const int y1 = Clamp(box.y + box.height, y0, screen.height);
    clip_ = {x0, y0, x1 - x0, y1 - y0};
    const SDL_Rect rect{clip_.x, clip_.y, clip_.width, clip_.height};
    SDL_RenderSetClipRect(target_.Renderer(), &rect);
}

void FramePainter::ClearClip(Rgba color) {
    // On a software target the bands clear their own rows before they draw on them.
    if (software_) {
        shapes_.AddClear(color);
        return;
    }
    Flush();
    SDL_Renderer* renderer = target_.Renderer();
    // The colour replaces what is there, and its own alpha is ignored on this path.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b), 255);
    const SDL_Rect rect{clip_.x, clip_.y, clip_.width, clip_.height};
    SDL_RenderFillRect(renderer, &rect);
}

bool FramePainter::OutsideClip(Vec2 centre, float halfWidth, float halfHeight) const {
    // A box that just touches the clip's edge still counts as inside.
    return centre.x + halfWidth < static_cast<float>(clip_.x) ||
           centre.x - halfWidth > static_cast<float>(clip_.x + clip_.width) ||
           centre.y + halfHeight < static_cast<float>(clip_.y) ||
           centre.y - halfHeight > static_cast<float>(clip_.y + clip_.height);
}

void FramePainter::DrawSprite(const Sprite& sprite, const SpriteDraw& draw) {
    PreparedSprite prepared;
    if (PrepareSprite(sprite, draw, prepared)) PlaceSprite(sprite, prepared);
}

// Reduces a request to whole-number sizes and steps, so near-equal requests share one cached
// picture: squares of side 39.8 and 40.2 both become 40 × 40 with 180 turn steps. It changes
// nothing but prepared, which is complete only when the result is true.
bool FramePainter::PrepareSprite(const Sprite& sprite, const SpriteDraw& draw, PreparedSprite& prepared) const {
    // The negated comparison also turns away a size that is not a number. A sliver of 0.05 × 4
    // passes with an area of 0.2 and is widened to one pixel below.
    if (!(draw.width * draw.height >= 0.1f) || sprite.Width() <= 0 || sprite.Height() <= 0) return false;
    const float width = std::min(draw.width, kLargestSide);
    const float height = std::min(draw.height, kLargestSide);
    SpriteLook& look = prepared.look;
    look.width = std::max(1, RoundToPixel(width));
    look.height = std::max(1, RoundToPixel(height));
    look.turnSteps = TurnSteps(width, height);
    look.turnStep = TurnStep(draw.degrees, look.turnSteps);
    look.flipX = draw.flipX;
    look.flipY = draw.flipY;
    look.tint = PackColor(draw.tint);
    look.fill = draw.fill;
    look.fillStep = draw.fill == FillMethod::None
                        ? SpriteLook::kFillSteps
                        : SaturatingToInt(std::round(Clamp01(draw.fillAmount) * SpriteLook::kFillSteps));
    if ((look.tint >> 24) == 0 || look.fillStep == 0) return false;

    const float radians = static_cast<float>(look.turnStep) / static_cast<float>(look.turnSteps) * 2.0f * kPi;
    // Half the upright box around the turned sprite, taken at the snapped angle that is really
    // drawn: 100 × 20 after a quarter turn gives 10 and 50. The extra pixel in the clip test
    // leaves room for rounding.
    const float halfWidth = 0.5f * (std::fabs(width * std::cos(radians)) + std::fabs(height * std::sin(radians)));
    const float halfHeight = 0.5f * (std::fabs(width * std::sin(radians)) + std::fabs(height * std::cos(radians)));
    if (OutsideClip(draw.centre, halfWidth + 1.0f, halfHeight + 1.0f)) return false;
    prepared.centre = draw.centre;
    return true;
}

void FramePainter::PlaceSprite(const Sprite& sprite, const PreparedSprite& prepared) {
    if (const SpriteVariantCache::Variant* variant = variants_.Get(sprite, prepared.look)) {
        PlacePrepared(*variant, prepared);
    }
}

void FramePainter::PlacePrepared(const SpriteVariantCache::Variant& variant, const PreparedSprite& prepared) {
    // Centred by the variant's own size, which need not be that of the look: 101 pixels wide
    // around x = 200 starts at 149.5, rounded to 150.
    Place(variant.texture, variant.pixels, RoundToPixel(prepared.centre.x - static_cast<float>(variant.width) * 0.5f),
          RoundToPixel(prepared.centre.y - static_cast<float>(variant.height) * 0.5f), variant.width, variant.height);
    ++counts_.sprites;
}

void FramePainter::Place(SDL_Texture* texture, const Image32& pixels, int x, int y, int width, int height) {
    if (software_) {
        shapes_.AddCopy(pixels, x, y);
        return;
    }
    Flush();
    const SDL_Rect destination{x, y, width, height};
    SDL_RenderCopy(target_.Renderer(), texture, nullptr, &destination);
}

void FramePainter::FillRect(float x, float y, float width, float height, Rgba color) {
    if (!(width > 0.0f) || !(height > 0.0f) || !(color.a > 0.0f)) return;
    if (software_) {
        // Corners keep their fractions here, while the SDL path below rounds them to whole pixels.
        const int a = shapes_.AddVertex({{x, y}, color});
        const int b = shapes_.AddVertex({{x, y + height}, color});
        const int c = shapes_.AddVertex({{x + width, y + height}, color});
        const int d = shapes_.AddVertex({{x + width, y}, color});
        shapes_.AddQuad(a, b, c, d);
        return;
    }
    Flush();
    SDL_Renderer* renderer = target_.Renderer();
    // Set on each call, because ClearClip leaves the renderer with blending off.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b),
                           ChannelToByte(color.a));
    const int left = RoundToPixel(x);
    const int top = RoundToPixel(y);
    // Both edges are rounded and the size is their difference, so neighbours meet without a gap: x
    // = 0.4 with width 1.3 covers pixels 0 to 2, and the next one, from 1.7, starts at 2.
    const SDL_Rect rect{left, top, RoundToPixel(x + width) - left, RoundToPixel(y + height) - top};
    SDL_RenderFillRect(renderer, &rect);
}

void FramePainter::DrawText(const std::string& text, float pixelSize, bool bold, Rgba color, TextAlignment alignment,
                            float anchorX, float centreY, float maxWidth) {
    int size = RoundToPixel(std::min(pixelSize, static_cast<float>(FontLibrary::kLargestSize)));
    const std::uint32_t ink = PackColor(color);
    if (size < 1 || (ink >> 24) == 0) return;
    const int alignmentIndex = alignment == TextAlignment::Left ? 0 : (alignment == TextAlignment::Center ? 1 : 2);
    const TextCache::Rendered* rendered = texts_.Get(text, size, bold, alignmentIndex);
    if (!rendered) return;
    // Only a text that came out too wide is measured again, at the size that fits.
    if (static_cast<float>(rendered->width) > maxWidth) {
        if (const int fitted = TextFit::Size(fonts_, text, size, bold, maxWidth); fitted != size) {
            size = fitted;
            rendered = texts_.Get(text, size, bold, alignmentIndex);
            if (!rendered) return;
        }
    }
    const float width = static_cast<float>(rendered->width);
    // The anchor is the text's left edge, middle or right edge: with a width of 80 and an anchor
    // at 200, the text starts at 200, 160 or 120.
    const float left = alignmentIndex == 0 ? anchorX : (alignmentIndex == 1 ? anchorX - width * 0.5f : anchorX - width);
    const float top = centreY - static_cast<float>(rendered->height) * 0.5f;
    if (OutsideClip({left + width * 0.5f, centreY}, width * 0.5f, static_cast<float>(rendered->height) * 0.5f)) return;
    if (software_) {
        // The rendering was fetched without a colour and is tinted as it is copied, so one serves
        // each ink; the SDL path asks for a texture in this ink.
        shapes_.AddTintedCopy(rendered->pixels, RoundToPixel(left), RoundToPixel(top), ink);
    } else if (SDL_Texture* texture = texts_.Texture(text, size, bold, alignmentIndex, ink)) {
        Flush();
        const SDL_Rect destination{RoundToPixel(left), RoundToPixel(top), rendered->width, rendered->height};
        SDL_RenderCopy(target_.Renderer(), texture, nullptr, &destination);
    } else {
        // A text without a texture is neither counted nor recorded.
        return;
    }
    ++counts_.texts;
    if (recordingTexts_) drawnTexts_.push_back({text, left, width, size, maxWidth});
}

void FramePainter::Flush() { shapes_.Flush(target_, clip_); }

}  // namespace platform
