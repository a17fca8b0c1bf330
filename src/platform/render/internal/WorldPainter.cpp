/*
 * Draws one camera's view of the collected items through the frame painter. Draw first stores the
 * camera's mapping (eye, scale, viewport centre, culling mask) in members, which the workers'
 * Prepare calls then only read, each writing to a slice of its own. Prepare turns items into
 * steps: placed sprites, ranges of trail strips, or a mere note of the item. Hand then goes
 * through the steps slice by slice and is the stage that adds items to the painter, so the mapping
 * must stay unchanged until it is done, since particles and texts are placed there.
 */
#include "platform/render/internal/WorldPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/render/internal/BandWorkers.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

bool LayerSeen(std::uint32_t mask, int layer) {
    // Layers are 0..31; any other index is in no mask (and must not be shifted by).
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

/// Shortest trail segment drawn, pixels, squared.
constexpr float kTrailStepSquared = 10.0f * 10.0f;
/// Items a slice works out: enough to be worth handing out, few enough to share out evenly.
constexpr std::size_t kItemsPerSlice = 128;

// The viewport is measured from the bottom of the screen and the box from its top, so y is turned
// over: on a screen 600 high, y 0 and height 300 give top 300 and bottom 600. The edges are
// rounded, not the size, so two viewports that share an edge meet without a gap: one ending at
// 100.5 and one starting there both round to 101.
PixelBox ViewportBox(const Camera::PixelRect& viewport) {
    const float screenHeight = static_cast<float>(Screen::Height());
    const int left = SaturatingToInt(std::round(viewport.x));
    const int top = SaturatingToInt(std::round(screenHeight - (viewport.y + viewport.height)));
    const int right = SaturatingToInt(std::round(viewport.x + viewport.width));
    const int bottom = SaturatingToInt(std::round(screenHeight - viewport.y));
    return {left, top, right - left, bottom - top};
}

}  // namespace

void WorldPainter::Draw(const Camera& camera, const std::vector<WorldCollector::Item>& items) {
    const Camera::PixelRect viewport = camera.ViewportPixels();
    // Written as negated comparisons so that a size that is not a number is turned away too.
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f)) return;
    painter_.SetClip(ViewportBox(viewport));
    if (camera.ClearsBackground()) painter_.ClearClip(camera.BackgroundColor());
    // Tested after the clearing, so a camera without a size still clears its viewport; going on
    // would divide by zero below.
    if (!(camera.OrthographicSize() > 0.0f)) return;
    eye_ = camera.Owner().Position().XY();
    // The orthographic size is half the view's height in world units: a viewport 600 pixels high
    // with size 5 gives 60 pixels per unit.
    pixelsPerUnit_ = viewport.height / (2.0f * camera.OrthographicSize());
    viewportCentre_ = {viewport.x + viewport.width * 0.5f,
                       static_cast<float>(Screen::Height()) - (viewport.y + viewport.height * 0.5f)};
    cullingMask_ = camera.CullingMask();
    // Rounded up, so the last slice may be short: 300 items make 3 slices of 128, 128 and 44, and
    // no items make none.
    const std::size_t sliceCount = (items.size() + kItemsPerSlice - 1) / kItemsPerSlice;
    while (slices_.size() < sliceCount) slices_.push_back(std::make_unique<Slice>());
    // The slices all exist before the work is shared out, so slices_ does not grow while workers
    // hold references into it.
    BandWorkers::Shared().Run(static_cast<int>(sliceCount), [&](int index) {
        const auto begin = static_cast<std::size_t>(index) * kItemsPerSlice;
        Prepare(*slices_[static_cast<std::size_t>(index)], items, begin,
                std::min(items.size(), begin + kItemsPerSlice));
    });
    // Goes by sliceCount, not slices_.size(): slices left from a longer list still hold the steps
    // of that earlier draw.
    for (std::size_t index = 0; index < sliceCount; ++index) Hand(*slices_[index]);
}

void WorldPainter::Prepare(Slice& slice, const std::vector<WorldCollector::Item>& items, std::size_t begin,
                           std::size_t end) const {
    // Clearing the steps keeps their memory for the next frame. The steps point into items, so
    // they hold good only as long as that list is unchanged.
    slice.steps.clear();
    slice.strips.Clear();
    for (std::size_t i = begin; i < end; ++i) {
        const WorldCollector::Item& item = items[i];
        if (!LayerSeen(cullingMask_, item.component->Owner().Layer())) continue;
        // The step starts as Other, which particles and texts keep; sprites and trails change it
        // once they are known to show something.
        Step step{Step::Kind::Other, &item, {}, nullptr, 0, 0, 0, 0};
        switch (item.kind) {
            case RenderKind::Sprite: {
                const auto& renderer = *static_cast<const SpriteRenderer*>(item.component);
                // This continue belongs to the for loop, not the switch: a sprite that shows
                // nothing leaves no step behind.
                if (!PrepareSprite(renderer, step.sprite)) continue;
                // Null when the image is not kept yet; Hand then takes the slower way, as making
                // one is not work for the workers.
                step.image = painter_.FindPrepared(*renderer.GetSprite(), step.sprite);
                step.kind = Step::Kind::Sprite;
            } break;
            case RenderKind::Trail:
                // The trails of a slice share one batch, so each step notes where its own part
                // begins and ends. A trail that is refused has added nothing, so the next one
                // starts at the same place.
                step.vertexBegin = slice.strips.VertexCount();
                step.indexBegin = slice.strips.IndexCount();
                if (!LayOutTrail(*static_cast<const TrailRenderer*>(item.component), slice)) continue;
                step.vertexEnd = slice.strips.VertexCount();
                step.indexEnd = slice.strips.IndexCount();
                step.kind = Step::Kind::Strips;
                break;
            case RenderKind::Particles:
            case RenderKind::WorldText: break;
            default: continue;
        }
        slice.steps.push_back(step);
    }
}

void WorldPainter::Hand(const Slice& slice) {
    for (const Step& step : slice.steps) {
        const Component* component = step.item->component;
        switch (step.kind) {
            case Step::Kind::Sprite:
                // An image not kept yet is made here, on the frame thread.
                if (step.image) painter_.PlacePrepared(*step.image, step.sprite);
                else painter_.PlaceSprite(*static_cast<const SpriteRenderer*>(component)->GetSprite(), step.sprite);
                break;
            case Step::Kind::Strips:
                // Copies just this trail's range, so a sprite listed between two trails of the
                // slice is still handed over between them.
                painter_.Shapes().AppendQuads(slice.strips, step.vertexBegin, step.vertexEnd, step.indexBegin,
                                              step.indexEnd);
                break;
            case Step::Kind::Other:
                if (step.item->kind == RenderKind::Particles)
                    DrawParticles(*static_cast<const ParticleSystem*>(component));
                else DrawText(*static_cast<const TextMesh*>(component));
                break;
        }
    }
}

// World y grows upwards and screen y downwards, hence the minus. With 60 pixels per unit, the
// centre at (400, 300) and the eye at the world's origin, world (1, 2) lands on (460, 180).
Vec2 WorldPainter::ToScreen(Vec2 world) const {
    return {viewportCentre_.x + (world.x - eye_.x) * pixelsPerUnit_,
            viewportCentre_.y - (world.y - eye_.y) * pixelsPerUnit_};
}

bool WorldPainter::PrepareSprite(const SpriteRenderer& renderer, FramePainter::PreparedSprite& prepared) const {
    const Sprite& sprite = *renderer.GetSprite();
    const SceneObject& object = renderer.Owner();
    const Vec3 scale = object.WorldScale();
    const float degrees = renderer.Upright() ? 0.0f : object.Rotation();
    const Vec2 size = sprite.WorldSize();
    const Vec2 pivot = sprite.Pivot();
    // The pivot sits at the object's position; the rectangle's centre is offset from it.
    Vec2 offset{(0.5f - pivot.x) * size.x * scale.x, (0.5f - pivot.y) * size.y * scale.y};
    // A flip mirrors the sprite about its pivot, not its centre. With pivot x 0.25, width 2 and
    // scale 1 the centre lies 0.5 to the right of the object, and flipped 0.5 to the left. A
    // negative scale has already turned the offset's sign above.
    if (renderer.FlipX()) offset.x = -offset.x;
    if (degrees != 0.0f) {
        const float radians = degrees * kPi / 180.0f;
        // Both parts are worked out from the old offset before it is replaced; assigning x first
        // would spoil y.
        offset = {offset.x * std::cos(radians) - offset.y * std::sin(radians),
                  offset.x * std::sin(radians) + offset.y * std::cos(radians)};
    }
    FramePainter::SpriteDraw draw;
    draw.centre = ToScreen(object.Position().XY() + offset);
    // Sizes are taken without sign; a negative scale is passed on as a flip instead.
    draw.width = size.x * std::fabs(scale.x) * pixelsPerUnit_;
    draw.height = size.y * std::fabs(scale.y) * pixelsPerUnit_;
    draw.degrees = degrees;
    // Two mirrorings cancel out: a flipped sprite with a negative x scale is drawn unflipped.
    draw.flipX = renderer.FlipX() != (scale.x < 0.0f);
    draw.flipY = scale.y < 0.0f;
    draw.tint = renderer.Color();
    return painter_.PrepareSprite(sprite, draw, prepared);
}

bool WorldPainter::LayOutTrail(const TrailRenderer& trail, Slice& slice) const {
    // Points closer than a few pixels add rows to fill but no visible shape (the head moves a
    // few pixels a frame): they are skipped; the head and the tail end are always kept.
    const std::size_t pointCount = trail.PointCount();
    // Ages count back from the first point, the head, which therefore has age 0.
    const double now = trail.PointAt(0).time;
    std::vector<Vec2>& points = slice.trailPoints;
    std::vector<float>& ages = slice.trailAges;
    points.clear();
    ages.clear();
    // Keeps the division below from being by zero when the trail has no positive time.
    const float lifetime = trail.Time() > 0.0f ? trail.Time() : 1.0f;
    for (std::size_t i = 0; i < pointCount; ++i) {
        const TrailRenderer::Point& point = trail.PointAt(i);
        const Vec2 screen = ToScreen(point.position);
        const bool last = i + 1 == pointCount;
        // Measured from the last point kept, not the last one seen, so short moves add up: points
        // 4 pixels apart on a straight line are kept at 0, 12, 24 and so on.
        if (!points.empty() && !last && (screen - points.back()).SquaredLength() < kTrailStepSquared) continue;
        // The tail end is dropped only when it falls on the point before it, since a segment
        // without length has no direction to widen across.
        if (!points.empty() && last && (screen - points.back()).SquaredLength() < 1e-6f) continue;
        points.push_back(screen);
        ages.push_back(Clamp01(static_cast<float>(now - point.time) / lifetime));
    }
    const std::size_t count = points.size();
    if (count < 2) return false;
    TriangleBatch& shapes = slice.strips;
    int previousLeft = -1;
    int previousRight = -1;
    for (std::size_t i = 0; i < count; ++i) {
        // An inner point takes its direction from both neighbours, so the strip bends evenly at a
        // corner; the two ends use the one neighbour they have.
        const Vec2 before = points[i == 0 ? 0 : i - 1];
        const Vec2 after = points[i + 1 == count ? i : i + 1];
        const Vec2 direction = (after - before).Normalized();
        const Vec2 normal{-direction.y, direction.x};
        const float age = ages[i];
        // Width runs from start to end with age: from 0.4 to 0 at age 0.5 with 60 pixels per unit,
        // the half width is 6 pixels.
        const float halfWidth = 0.5f * LerpUnclamped(trail.StartWidth(), trail.EndWidth(), age) * pixelsPerUnit_;
        const Rgba color = Lerp(trail.StartColor(), trail.EndColor(), age);
        const int left = shapes.AddVertex({points[i] + normal * halfWidth, color});
        const int right = shapes.AddVertex({points[i] - normal * halfWidth, color});
        // Each quad reuses the two vertices of the row before, so the strip has no seams: 4 points
        // make 8 vertices and 3 quads.
        if (previousLeft >= 0) shapes.AddQuad(previousLeft, previousRight, right, left);
        previousLeft = left;
        previousRight = right;
    }
    return true;
}

void WorldPainter::DrawParticles(const ParticleSystem& particles) {
    TriangleBatch& shapes = painter_.Shapes();
    for (const ParticleSystem::Particle& particle : particles.Particles()) {
        // Opacity falls evenly to nothing over the lifetime: at age 1.5 of 2, a quarter is left,
        // so alpha 0.8 becomes 0.2. A particle without a positive lifetime gets 0 and is skipped.
        const float life = particle.lifetime > 0.0f ? Clamp01(1.0f - particle.age / particle.lifetime) : 0.0f;
        const Rgba color = particle.color.WithAlpha(particle.color.a * life);
        if (color.a <= 0.0f) continue;
        shapes.AddDisc(ToScreen(particle.position), 0.5f * particle.size * pixelsPerUnit_, color);
    }
}

void WorldPainter::DrawText(const TextMesh& text) {
    const SceneObject& object = text.Owner();
    const Vec2 anchor = ToScreen(object.Position().XY());
    // Only the vertical scale counts, without its sign, so a mirrored object does not mirror its
    // text.
    const float pixelSize = text.CharacterSize() * std::fabs(object.WorldScale().y) * pixelsPerUnit_;
    painter_.DrawText(text.Text(), pixelSize, text.Bold(), text.Color(), text.Alignment(), anchor.x, anchor.y);
}

}  // namespace platform
