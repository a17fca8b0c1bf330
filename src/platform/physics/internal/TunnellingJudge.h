#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>

#include "platform/physics/PhysicsLayers.h"

namespace platform {

/// Judges, body by body and step by step, whether a step could carry a body through a solid shape
/// it collides with, so that the world runs time of impact only in the steps that need it. Lengths
/// are physics units.
///
/// A body passes through a shape only when, within one step, it moves more than its own
/// half-thickness plus the shape's (a centre that stops short of the other's middle is pushed back
/// out on the side it came from); a margin keeps clear of that limit. The motion counted is the
/// linear travel plus the arc its farthest shape swings through about the body's centre of mass,
/// and a kinematic body's travel counts against every dynamic body's allowance (both may close in
/// on each other). Before a step the velocity is the one the step starts with plus a step of
/// gravity; inside the step it is the solved velocity that moved the body, which includes what
/// contacts gave it. A body fast enough for the thinnest shapes it may meet is looked at where it
/// is: only a shape that thin within its reach in the step counts (a ball falling fast through an
/// open field needs no time of impact). Not counted: Box2D's position correction, which only
/// pushes overlapping shapes apart, and teleports, which Box2D never sweeps.
class TunnellingJudge {
public:
    TunnellingJudge();

    /// Seconds per step.
    void SetStepSeconds(float seconds) { stepSeconds_ = seconds; }
    /// Physics units / s².
    void SetGravity(b2Vec2 gravity) { gravity_ = gravity.Length(); }

    /// Learns the thinnest shapes from every fixture of the world and the layer matrix as it is.
    void Rescan(const b2World& world);
    /// Takes in a fixture built since the last scan. True when it made some body's allowance
    /// smaller, so that bodies judged safe before must be judged again.
    bool Learn(const b2Fixture& fixture);
    /// True when the layer matrix changed since the last scan.
    bool LayersChanged() const { return layerVersion_ != PhysicsLayers::Version(); }

    /// Sets how far the fastest kinematic body moves in a step. True when that grew.
    bool SetKinematicTravel(float travel);
    float KinematicTravel() const { return kinematicTravel_; }

    /// Could the body pass through something it collides with in this step? beforeStep: its
    /// velocity is the one it starts the step with; otherwise the one the step moved it with.
    bool MayTunnel(const b2Body& body, bool beforeStep) const;
    /// How far the body's shapes may move in one step, its linear travel and swing together.
    float Travel(const b2Body& body, bool beforeStep) const;

private:
    /// The most the body may move in one step without reaching the middle of what it collides with.
    float Allowed(const b2Body& body) const;
    /// True when a shape the body could pass through at that travel lies within its reach.
    static bool ThinShapeWithinReach(const b2Body& body, float travel);
    void RefreshLimits();

    static constexpr int kLayers = PhysicsLayers::kCount;
    float stepSeconds_ = 1.0f / 60.0f;
    float gravity_ = 0.0f;          ///< physics units / s²
    float kinematicTravel_ = 0.0f;  ///< per step, of the fastest kinematic body
    /// Per layer: the thinnest solid shape on that layer, on still (static or kinematic) bodies and
    /// on any body.
    std::array<float, kLayers> stillOnLayer_{};
    std::array<float, kLayers> anyOnLayer_{};
    /// Per layer: the thinnest shape that a shape on that layer collides with.
    std::array<float, kLayers> stillLimit_{};
    std::array<float, kLayers> anyLimit_{};
    float thinnestAny_ = 0.0f;  ///< the thinnest solid shape of all; bounds every allowance below
    float widestSwing_ = 0.0f;  ///< the farthest any solid shape sits from its body's centre of mass
    std::uint32_t layerVersion_ = 0;
};

}  // namespace platform
