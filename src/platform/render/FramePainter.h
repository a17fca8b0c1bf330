#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteVariantCache.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TriangleBatch.h"
#include "platform/render/FillMethod.h"
#include "platform/render/SpriteLook.h"

namespace platform {

/// The drawing primitives of one frame on one target, in screen pixels with the origin at the
/// top-left of the screen rectangle. Sprites and text are drawn as ready-made images copied at
/// their own size (see SpriteVariantCache). On a software target everything but clears goes
/// through one TriangleBatch, drawn straight into the pixels; on other targets flat shapes gather
/// in the batch and are drawn before the next SDL copy, so draw order holds either way.
class FramePainter {
public:
    explicit FramePainter(RenderTarget& target);
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    /// The target drawn on.
    RenderTarget& Target() { return target_; }

    /// Starts a frame: the clip the whole screen, and the output cleared to black — all of it,
    /// or (screenCovered: the first camera paints the whole screen) only the letterbox bars.
    void BeginFrame(bool screenCovered = false);
    /// Limits drawing to a box of screen pixels.
    void SetClip(const PixelBox& box);
    /// Fills the clip box with an opaque colour.
    void ClearClip(Rgba color);

    /// One sprite draw.
    struct SpriteDraw {
        Vec2 centre;           ///< centre of the sprite's rectangle, screen pixels
        float width = 0.0f;    ///< pixels, before turning
        float height = 0.0f;   ///< pixels, before turning
        float degrees = 0.0f;  ///< turn, counter-clockwise as seen
        bool flipX = false;
        bool flipY = false;
        Rgba tint = Rgba::White();
        FillMethod fill = FillMethod::None;
        float fillAmount = 1.0f;  ///< 0..1
    };
    void DrawSprite(const Sprite& sprite, const SpriteDraw& draw);
    /// A sprite draw worked out down to the prepared image it needs and where it goes.
    struct PreparedSprite {
        SpriteLook look;
        Vec2 centre;  ///< screen pixels
    };
    /// The first half of DrawSprite: false when nothing would be drawn. Reads only the draw and
    /// the clip, so several threads may prepare at once (between changes of the clip).
    bool PrepareSprite(const Sprite& sprite, const SpriteDraw& draw, PreparedSprite& prepared) const;
    /// The second half of DrawSprite: fetches (or makes) the image and queues its copy.
    void PlaceSprite(const Sprite& sprite, const PreparedSprite& prepared);
    /// The image of a prepared draw when it is kept already, else null; like PrepareSprite, safe
    /// from several threads at once (between draws).
    const SpriteVariantCache::Variant* FindPrepared(const Sprite& sprite, const PreparedSprite& prepared) const {
        return variants_.Find(sprite, prepared.look);
    }
    /// Queues the copy of an image FindPrepared returned.
    void PlacePrepared(const SpriteVariantCache::Variant& variant, const PreparedSprite& prepared);
    /// Fills an upright rectangle (screen pixels), blended.
    void FillRect(float x, float y, float width, float height, Rgba color);
    /// Draws text of pixelSize with its line box centred on centreY and placed along x by the
    /// alignment: starting at anchorX, centred on it, or ending at it. A text wider than maxWidth
    /// pixels is drawn at the largest size at which it fits.
    void DrawText(const std::string& text, float pixelSize, bool bold, Rgba color, TextAlignment alignment,
                  float anchorX, float centreY, float maxWidth = kNoWidthLimit);
    static constexpr float kNoWidthLimit = 1e30f;
    /// Flat shapes of this frame; drawn before the next sprite or text.
    TriangleBatch& Shapes() { return shapes_; }
    /// Draws the gathered shapes now.
    void Flush();

    /// A plain white square, for shapes that need a sprite's turn or fill.
    static const Sprite& WhiteSprite();

    /// What was drawn since BeginFrame.
    struct Counts {
        int sprites = 0;
        int texts = 0;
    };
    Counts DrawnCounts() const { return counts_; }
    /// One text drawn since BeginFrame, while recording: where it went, in screen pixels.
    struct DrawnText {
        std::string text;
        float left = 0.0f;
        float width = 0.0f;
        int pixelSize = 0;
        float maxWidth = kNoWidthLimit;  ///< the width it was given
    };
    /// Keeps every drawn text of each frame (off by default; tests look at what was drawn).
    void SetRecordingTexts(bool recording) { recordingTexts_ = recording; }
    const std::vector<DrawnText>& DrawnTexts() const { return drawnTexts_; }
    /// The prepared sprites (for tests and figures; its byte bound may be set between frames).
    const SpriteVariantCache& Variants() const { return variants_; }
    SpriteVariantCache& Variants() { return variants_; }
    /// Images made since the painter was created: prepared sprites, strings rendered and text
    /// textures coloured. A screen that does not change makes none frame after frame.
    std::uint64_t ImagesMade() const { return variants_.MadeCount() + texts_.MadeCount(); }

private:
    bool OutsideClip(Vec2 centre, float halfWidth, float halfHeight) const;
    /// Shows a prepared image: into the shape batch on a software target, else as an SDL copy.
    void Place(SDL_Texture* texture, const Image32& pixels, int x, int y, int width, int height);

    RenderTarget& target_;
    bool software_;
    FontLibrary fonts_;
    SpriteVariantCache variants_;
    TextCache texts_;
    TriangleBatch shapes_;
    PixelBox clip_;
    Counts counts_;
    bool recordingTexts_ = false;
    std::vector<DrawnText> drawnTexts_;
};

}  // namespace platform
