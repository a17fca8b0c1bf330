#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
///
/// The items are worked out in slices shared among the band workers: each slice places its
/// sprites (size, turn, tint, where, and the prepared image when it is kept) and lays its trails
/// out as strips of its own; then the slices
/// are handed to the frame painter in order, so what is drawn, and in what order, is the same
/// whatever the number of workers (none included). Particles and world texts, few and drawn from
/// caches, are handed over in their place.
class WorldPainter {
public:
    explicit WorldPainter(FramePainter& painter) : painter_(painter) {}

    void Draw(const Camera& camera, const std::vector<WorldCollector::Item>& items);

private:
    /// What a slice made of one item, in draw order.
    struct Step {
        enum class Kind : std::uint8_t { Sprite, Strips, Other } kind;
        const WorldCollector::Item* item;
        FramePainter::PreparedSprite sprite;
        const SpriteVariantCache::Variant* image;                  // Sprite: its image when kept already
        std::size_t vertexBegin, vertexEnd, indexBegin, indexEnd;  // Strips: in the slice's batch
    };
    /// One slice of the items and what it made of them.
    struct Slice {
        std::vector<Step> steps;
        TriangleBatch strips;
        std::vector<Vec2> trailPoints;
        std::vector<float> trailAges;
    };

    /// World point → screen pixels (origin top-left) for the camera being drawn.
    Vec2 ToScreen(Vec2 world) const;
    /// Works out items [begin, end) into the slice (any thread).
    void Prepare(Slice& slice, const std::vector<WorldCollector::Item>& items, std::size_t begin,
                 std::size_t end) const;
    bool PrepareSprite(const SpriteRenderer& renderer, FramePainter::PreparedSprite& prepared) const;
    /// Lays the trail out in the slice's batch; false when it shows nothing.
    bool LayOutTrail(const TrailRenderer& trail, Slice& slice) const;
    /// Hands a prepared slice to the frame painter (frame thread).
    void Hand(const Slice& slice);
    void DrawParticles(const ParticleSystem& particles);
    void DrawText(const TextMesh& text);

    FramePainter& painter_;
    Vec2 eye_;
    Vec2 viewportCentre_;  // screen pixels, origin top-left
    float pixelsPerUnit_ = 1.0f;
    std::uint32_t cullingMask_ = 0;
    std::vector<std::unique_ptr<Slice>> slices_;  // kept from frame to frame with their memory
};

}  // namespace platform
