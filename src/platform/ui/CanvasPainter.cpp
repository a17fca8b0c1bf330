/*
 * Turns a canvas's elements into painter calls. Draw fixes the scale, then walks the hierarchy and
 * hands each enabled Image and Text, with its element's frame and alpha, to DrawImage or DrawText.
 * Both compose the element's map with ToScreen to reach pixels, so scale_ must be set before
 * either runs.
 */
#include "platform/ui/CanvasPainter.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

/// The rectangle shrunk about its centre to the sprite's proportions.
UiRect KeepAspect(const UiRect& rect, const Sprite& sprite) {
    // Without positive sizes there is no usable proportion, and the divisions below could be by
    // zero.
    if (sprite.Width() <= 0 || sprite.Height() <= 0 || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    const float aspect = static_cast<float>(sprite.Width()) / static_cast<float>(sprite.Height());
    UiRect kept = rect;
    // A square sprite in a 200×100 rectangle: 2 > 1, so the width becomes 100 and x moves right by
    // 50.
    if (rect.width / rect.height > aspect) kept.width = rect.height * aspect;
    else kept.height = rect.width / aspect;
    kept.x = rect.x + (rect.width - kept.width) * 0.5f;
    kept.y = rect.y + (rect.height - kept.height) * 0.5f;
    return kept;
}

}  // namespace

UiAffine CanvasPainter::ToScreen() const {
    // Flips y, as canvas units grow upwards and pixels downwards: at scale 2 on a 1920-pixel-high
    // screen, (10, 100) lands on (20, 1720).
    return {scale_, 0.0f, 0.0f, -scale_, 0.0f, static_cast<float>(Screen::Height())};
}

void CanvasPainter::Draw(const Canvas& canvas) {
    scale_ = canvas.ScaleFactor();
    UiTraversal::Walk(canvas, [this](const UiTraversal::Element& element) {
        const auto* entries = RenderRegistry::On(element.object);
        if (!entries) return;
        for (const RenderRegistry::Entry& entry : *entries) {
            if (entry.kind == RenderKind::UiImage && entry.component->Enabled()) {
                DrawImage(*static_cast<const Image*>(entry.component), element);
            }
        }
        // A second pass over the same entries puts text above the image whatever order they were
        // registered in.
        for (const RenderRegistry::Entry& entry : *entries) {
            if (entry.kind == RenderKind::UiText && entry.component->Enabled()) {
                DrawText(*static_cast<const Text*>(entry.component), element);
            }
        }
    });
}

void CanvasPainter::DrawImage(const Image& image, const UiTraversal::Element& element) {
    const Rgba color = image.Color().WithAlpha(image.Color().a * element.alpha);
    // Written as a negation so that a NaN alpha is skipped as well.
    if (!(color.a > 0.0f)) return;
    const UiAffine& map = element.frame.toCanvas;
    const Sprite* sprite = image.GetSprite().get();
    const UiRect rect = sprite && image.PreserveAspect() ? KeepAspect(element.frame.rect, *sprite) : element.frame.rect;
    const bool partial = image.Fill() != FillMethod::None && image.FillAmount() < 1.0f;
    // A full, unrotated plain rectangle needs no sprite; its mapped bounds are exactly its shape.
    if (!sprite && !partial && map.AxisAligned()) {
        const UiRect screen = UiFrame::Bounds(rect, ToScreen().After(map));
        painter_.FillRect(screen.x, screen.y, screen.width, screen.height, color);
        return;
    }
    FramePainter::SpriteDraw draw;
    const UiAffine screen = ToScreen().After(map);
    draw.centre = screen.Apply(rect.Center());
    // The painter takes size and angle apart, so the lengths come from the map's scales and not
    // from the bounds, which grow with rotation.
    draw.width = rect.width * map.HorizontalScale() * scale_;
    draw.height = rect.height * map.VerticalScale() * scale_;
    draw.degrees = map.RotationDegrees();
    // A mirroring map (a negative scale) turns by half a turn and flips upside down.
    draw.flipY = map.a * map.d - map.b * map.c < 0.0f;
    draw.tint = color;
    draw.fill = image.Fill();
    draw.fillAmount = image.FillAmount();
    // Rotated or partly filled plain rectangles take the white sprite, which the tint colours.
    painter_.DrawSprite(sprite ? *sprite : FramePainter::WhiteSprite(), draw);
}

void CanvasPainter::DrawText(const Text& text, const UiTraversal::Element& element) {
    const Rgba color = text.Color().WithAlpha(text.Color().a * element.alpha);
    if (!(color.a > 0.0f) || text.GetText().empty()) return;
    const UiAffine& map = element.frame.toCanvas;
    const UiRect screen = UiFrame::Bounds(element.frame.rect, ToScreen().After(map));
    // The anchor is the box's centre, left edge or right edge, matching the alignment passed on to
    // the painter.
    float anchorX = screen.x + screen.width * 0.5f;
    if (text.Alignment() == TextAlignment::Left) anchorX = screen.x;
    if (text.Alignment() == TextAlignment::Right) anchorX = screen.x + screen.width;
    // The font size is in canvas units: 40 at map scale 1 and canvas scale 2 gives 80 pixels.
    const float pixelSize = static_cast<float>(text.FontSize()) * map.VerticalScale() * scale_;
    // A text wider than its label is drawn smaller, never cut by the screen's edge or run over
    // its neighbours.
    painter_.DrawText(text.GetText(), pixelSize, text.Bold(), color, text.Alignment(), anchorX,
                      screen.y + screen.height * 0.5f, screen.width);
}

}  // namespace platform
