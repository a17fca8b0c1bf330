#pragma once

#include <vector>

#include "platform/render/FramePainter.h"
#include "platform/render/internal/WorldCollector.h"

namespace platform {

class Camera;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
class TrailRenderer;

/// Draws what one camera sees: it clears the camera's viewport when the camera asks for it, then
/// draws the listed items whose object's layer is in the camera's culling mask.
class WorldPainter {
public:
    explicit WorldPainter(FramePainter& painter) : painter_(painter) {}

    void Draw(const Camera& camera, const std::vector<WorldCollector::Item>& items);

private:
    /// World point → screen pixels (origin top-left) for the camera being drawn.
    Vec2 ToScreen(Vec2 world) const;
    void DrawSprite(const SpriteRenderer& renderer);
    void DrawTrail(const TrailRenderer& trail);
    void DrawParticles(const ParticleSystem& particles);
    void DrawText(const TextMesh& text);

    FramePainter& painter_;
    Vec2 eye_;
    Vec2 viewportCentre_;  // screen pixels, origin top-left
    float pixelsPerUnit_ = 1.0f;
    std::vector<Vec2> trailPoints_;
    std::vector<float> trailAges_;
};

}  // namespace platform
