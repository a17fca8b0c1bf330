#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Component.h"

namespace platform {

class Collision2D;
class Collider2D;

/// A component with game logic. Lifecycle, in this order:
///   1. OnCreate     once, when added to an object active in the hierarchy, or when its object is
///                   first activated if it starts inactive (templates stay uncreated until cloned).
///   2. OnEnable     after OnCreate, and whenever the behaviour becomes enabled on an active object.
///   3. OnStart      once, in the frame's first-frame pass before its first OnUpdate
///                   (the frame after it was added when added during a frame).
///   4. OnUpdate     every frame while enabled on an active object. Only behaviours that override
///                   it are visited: the base version takes the behaviour off the per-frame list.
///   5. OnDisable    when disabled or its object deactivated (and before OnDestroy if enabled).
///   6. OnDestroy    once, when its destruction takes effect (only if OnCreate ran).
/// Plus OnCollisionBegin and OnTriggerBegin, delivered by the physics after each step to
/// enabled behaviours on active objects.
///
/// Step routines started by a behaviour belong to it: they stop when it calls
/// StopAllRoutines(), when its object is deactivated, or when it is destroyed. Disabling only
/// the behaviour does not stop them.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    /// The base does nothing and is called at most once: it takes this behaviour off the frame's
    /// per-frame list, so a behaviour without an update of its own costs nothing per frame.
    virtual void OnUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionBegin(const Collision2D& /*collision*/) {}
    virtual void OnTriggerBegin(Collider2D& /*other*/) {}

    /// Starts a routine: it runs at once up to its first wait. Returns a handle that other
    /// routines can wait on. On an inactive object the routine is not started (logged).
    RoutineHandle StartRoutine(StepRoutine routine);
    /// Wakes a routine of this behaviour sleeping in UntilWoken (it resumes at the end of this
    /// frame); does nothing when it is not sleeping.
    void WakeRoutine(RoutineHandle handle);
    /// Stops one routine of this behaviour.
    void StopRoutine(RoutineHandle handle);
    /// Stops every routine of this behaviour. Safe from inside one of them: that one ends at its
    /// next wait.
    void StopAllRoutines();
    /// Number of this behaviour's routines that have not ended.
    int RunningRoutineCount() const;

    bool Created() const { return created_; }
    bool Started() const { return started_; }

    // Engine side of the lifecycle.
    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnEnabledChanged() override;
    void OnDetached() override;

private:
    friend class Scene;
    friend class RoutineScheduler;
    /// Lists a routine as this behaviour's before its first step runs, so that StopAllRoutines
    /// from inside that step reaches it.
    void TrackRoutine(RoutineHandle handle);
    void RunCreate();
    void RunEnable();
    void RunDisable();
    bool created_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable ran without a matching OnDisable
    bool registered_ = false;       // listed by the scene
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t startSlot_ = kNoSlot;   // place in the scene's list of behaviours still to start
    std::size_t updateSlot_ = kNoSlot;  // place in the scene's per-frame list
    std::vector<RoutineHandle> routines_;
};

}  // namespace platform
