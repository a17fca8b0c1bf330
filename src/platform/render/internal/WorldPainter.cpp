#include "platform/render/internal/WorldPainter.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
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
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f)) return;
    painter_.SetClip(ViewportBox(viewport));
    if (camera.ClearsBackground()) painter_.ClearClip(camera.BackgroundColor());
    if (!(camera.OrthographicSize() > 0.0f)) return;
    eye_ = camera.Owner().Position().XY();
    pixelsPerUnit_ = viewport.height / (2.0f * camera.OrthographicSize());
    viewportCentre_ = {viewport.x + viewport.width * 0.5f,
                       static_cast<float>(Screen::Height()) - (viewport.y + viewport.height * 0.5f)};
    const std::uint32_t mask = camera.CullingMask();
    for (const WorldCollector::Item& item : items) {
        if (!LayerSeen(mask, item.component->Owner().Layer())) continue;
        switch (item.kind) {
            case RenderKind::Sprite: DrawSprite(*static_cast<const SpriteRenderer*>(item.component)); break;
            case RenderKind::Trail: DrawTrail(*static_cast<const TrailRenderer*>(item.component)); break;
            case RenderKind::Particles: DrawParticles(*static_cast<const ParticleSystem*>(item.component)); break;
            case RenderKind::WorldText: DrawText(*static_cast<const TextMesh*>(item.component)); break;
            default: break;
        }
    }
}

Vec2 WorldPainter::ToScreen(Vec2 world) const {
    return {viewportCentre_.x + (world.x - eye_.x) * pixelsPerUnit_,
            viewportCentre_.y - (world.y - eye_.y) * pixelsPerUnit_};
}

void WorldPainter::DrawSprite(const SpriteRenderer& renderer) {
    const Sprite& sprite = *renderer.GetSprite();
    const SceneObject& object = renderer.Owner();
    const Vec3 scale = object.WorldScale();
    const float degrees = renderer.Upright() ? 0.0f : object.Rotation();
    const Vec2 size = sprite.WorldSize();
    const Vec2 pivot = sprite.Pivot();
    // The pivot sits at the object's position; the rectangle's centre is offset from it.
    Vec2 offset{(0.5f - pivot.x) * size.x * scale.x, (0.5f - pivot.y) * size.y * scale.y};
    if (renderer.FlipX()) offset.x = -offset.x;
    if (degrees != 0.0f) {
        const float radians = degrees * kPi / 180.0f;
        offset = {offset.x * std::cos(radians) - offset.y * std::sin(radians),
                  offset.x * std::sin(radians) + offset.y * std::cos(radians)};
    }
    FramePainter::SpriteDraw draw;
    draw.centre = ToScreen(object.Position().XY() + offset);
    draw.width = size.x * std::fabs(scale.x) * pixelsPerUnit_;
    draw.height = size.y * std::fabs(scale.y) * pixelsPerUnit_;
    draw.degrees = degrees;
    draw.flipX = renderer.FlipX() != (scale.x < 0.0f);
    draw.flipY = scale.y < 0.0f;
    draw.tint = renderer.Color();
    painter_.DrawSprite(sprite, draw);
}

void WorldPainter::DrawTrail(const TrailRenderer& trail) {
    // Points closer than a few pixels add rows to fill but no visible shape (the head moves a
    // few pixels a frame): they are skipped; the head and the tail end are always kept.
    const std::size_t pointCount = trail.PointCount();
    const double now = trail.PointAt(0).time;
    trailPoints_.clear();
    trailAges_.clear();
    const float lifetime = trail.Time() > 0.0f ? trail.Time() : 1.0f;
    for (std::size_t i = 0; i < pointCount; ++i) {
        const TrailRenderer::Point& point = trail.PointAt(i);
        const Vec2 screen = ToScreen(point.position);
        const bool last = i + 1 == pointCount;
        if (!trailPoints_.empty() && !last && (screen - trailPoints_.back()).SquaredLength() < kTrailStepSquared) continue;
        if (!trailPoints_.empty() && last && (screen - trailPoints_.back()).SquaredLength() < 1e-6f) continue;
        trailPoints_.push_back(screen);
        trailAges_.push_back(Clamp01(static_cast<float>(now - point.time) / lifetime));
    }
    const std::size_t count = trailPoints_.size();
    if (count < 2) return;
    TriangleBatch& shapes = painter_.Shapes();
    int previousLeft = -1;
    int previousRight = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 before = trailPoints_[i == 0 ? 0 : i - 1];
        const Vec2 after = trailPoints_[i + 1 == count ? i : i + 1];
        const Vec2 direction = (after - before).Normalized();
        const Vec2 normal{-direction.y, direction.x};
        const float age = trailAges_[i];
        const float halfWidth = 0.5f * LerpUnclamped(trail.StartWidth(), trail.EndWidth(), age) * pixelsPerUnit_;
        const Rgba color = Lerp(trail.StartColor(), trail.EndColor(), age);
        const int left = shapes.AddVertex({trailPoints_[i] + normal * halfWidth, color});
        const int right = shapes.AddVertex({trailPoints_[i] - normal * halfWidth, color});
        if (previousLeft >= 0) shapes.AddQuad(previousLeft, previousRight, right, left);
        previousLeft = left;
        previousRight = right;
    }
}

void WorldPainter::DrawParticles(const ParticleSystem& particles) {
    TriangleBatch& shapes = painter_.Shapes();
    for (const ParticleSystem::Particle& particle : particles.Particles()) {
        const float life = particle.lifetime > 0.0f ? Clamp01(1.0f - particle.age / particle.lifetime) : 0.0f;
        const Rgba color = particle.color.WithAlpha(particle.color.a * life);
        if (color.a <= 0.0f) continue;
        shapes.AddDisc(ToScreen(particle.position), 0.5f * particle.size * pixelsPerUnit_, color);
    }
}

void WorldPainter::DrawText(const TextMesh& text) {
    const SceneObject& object = text.Owner();
    const Vec2 anchor = ToScreen(object.Position().XY());
    const float pixelSize = text.CharacterSize() * std::fabs(object.WorldScale().y) * pixelsPerUnit_;
    painter_.DrawText(text.Text(), pixelSize, text.Bold(), text.Color(), text.Alignment(), anchor.x, anchor.y);
}

}  // namespace platform
