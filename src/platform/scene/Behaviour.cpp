/*
 * Turns attach, activation, enable and detach notices into the lifecycle hooks that game logic
 * overrides, and manages the routines a behaviour owns. The notices can arrive repeatedly or from
 * inside a hook, so two flags decide whether creation and enabling are still due; this keeps
 * OnEnable and OnDisable paired. Hooks run through Scene::Guard, while routines are run by the
 * current scheduler and only their handles are held here.
 */
#include "platform/scene/Behaviour.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/Scene.h"

namespace platform {

// Only the Component part is copied: a clone starts uncreated, unlisted and without routines, and
// goes through its own lifecycle.
Behaviour::Behaviour(const Behaviour& other) : Component(other) {}

Behaviour::~Behaviour() = default;

void Behaviour::OnUpdate() {
    if (OwnerPointer()) OwnerScene().DropFromUpdates(*this);
}

void Behaviour::OnAttached() {
    if (!Owner().ActiveInHierarchy()) return;  // created when the object is first activated
    RunCreate();
    // Checked after OnCreate, which may have disabled the behaviour.
    if (IsActiveAndEnabled()) RunEnable();
}

void Behaviour::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) {
        if (!created_) RunCreate();
        if (IsActiveAndEnabled()) RunEnable();
    } else {
        // Stopped even when the behaviour itself was disabled, since its routines may still be
        // running then.
        StopAllRoutines();
        RunDisable();
    }
}

void Behaviour::OnEnabledChanged() {
    if (!created_) return;
    if (IsActiveAndEnabled()) RunEnable();
    else RunDisable();
}

void Behaviour::OnDetached() {
    StopAllRoutines();
    if (!created_) return;
    // OnDisable and OnDestroy both run while the scene still lists the behaviour; it is
    // unregistered after them.
    RunDisable();
    Scene::Guard(*this, "OnDestroy", [this] { OnDestroy(); });
    OwnerScene().UnregisterBehaviour(this);
    created_ = false;
}

void Behaviour::RunCreate() {
    if (created_) return;
    // Set before the hook, so a notice arriving from inside OnCreate does not create it again.
    created_ = true;
    OwnerScene().RegisterBehaviour(this);
    Scene::Guard(*this, "OnCreate", [this] { OnCreate(); });
}

void Behaviour::RunEnable() {
    if (enableDelivered_) return;
    // Set before the hook: if OnEnable disables the behaviour, RunDisable sees the flag and still
    // delivers the matching OnDisable.
    enableDelivered_ = true;
    Scene::Guard(*this, "OnEnable", [this] { OnEnable(); });
}

void Behaviour::RunDisable() {
    if (!enableDelivered_) return;
    enableDelivered_ = false;
    Scene::Guard(*this, "OnDisable", [this] { OnDisable(); });
}

RoutineHandle Behaviour::StartRoutine(StepRoutine routine) {
    // The owner pointer is tested first because Owner() dereferences it.
    if (!OwnerPointer() || !Owner().ActiveInHierarchy() || IsDestroyed()) {
        Log::Warning("Routine not started: " + TypeName() + " on '" +
                     (OwnerPointer() ? Owner().Name() : std::string("?")) + "' is inactive");
        return {};
    }
    RoutineScheduler& scheduler = RoutineScheduler::Current();
    // Ended routines leave their handles in the list, so they are swept out once it holds 16. This
    // is no limit: with 16 still running, none is removed and the list grows.
    if (routines_.size() >= 16) {
        std::erase_if(routines_, [&scheduler](RoutineHandle handle) { return !scheduler.IsRunning(handle); });
    }
    // The handle is not added here, because TrackRoutine has to list it before the first step
    // runs.
    const RoutineHandle handle = scheduler.Start(*this, std::move(routine));
    return handle;
}

void Behaviour::WakeRoutine(RoutineHandle handle) {
    if (handle.IsSet()) RoutineScheduler::Current().Wake(handle);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (!handle.IsSet()) return;
    RoutineScheduler::Current().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (routines_.empty()) return;
    RoutineScheduler& scheduler = RoutineScheduler::Current();
    std::vector<RoutineHandle> stopping;
    // The member list is emptied first, so a nested call returns at once and a routine started
    // meanwhile cannot disturb the loop.
    stopping.swap(routines_);
    for (RoutineHandle handle : stopping) scheduler.Stop(handle);
}

void Behaviour::TrackRoutine(RoutineHandle handle) { routines_.push_back(handle); }

int Behaviour::RunningRoutineCount() const {
    RoutineScheduler& scheduler = RoutineScheduler::Current();
    // The list may hold ended routines, so its size would count too many.
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [&scheduler](RoutineHandle handle) { return scheduler.IsRunning(handle); }));
}

}  // namespace platform
