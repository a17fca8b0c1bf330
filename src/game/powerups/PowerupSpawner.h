#pragma once

#include <string>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace vellix {

/// Places one power-up at a time at a random spot within spawnOffset of its own position, drawn
/// from its templates so that the same one never comes twice in a row. Asks made while a
/// power-up is in the field are dropped, not queued. The Q key asks for one in every game state.
///
/// With a single template that one is used every time; with none, nothing is placed (logged
/// once).
class PowerupSpawner : public platform::Behaviour {
public:
    /// The single instance; null while no spawner is in the scene.
    static inline platform::Ref<PowerupSpawner> instance;

    /// Radius of the random placement around the spawner, world units.
    float spawnOffset = 0.5f;
    /// The power-up templates to draw from.
    std::vector<platform::ObjectTemplate> powerUps;
    /// Index in powerUps of the template placed last; -1 before the first placement.
    int latestPowerUp = -1;
    /// True from a placement until the placed power-up has been destroyed.
    bool powerUpActive = false;

    void OnCreate() override;
    /// The Q shortcut.
    void OnUpdate() override;

    /// Places a power-up unless one is present.
    virtual void SpawnRandomPowerup();
    /// Places the template of that name ("pwr_MoreBalls", or "MoreBalls") the same way, at once:
    /// a power-up already in the field is removed first. For scenario scripts and reproductions;
    /// false (logged) when no template has that name.
    bool SpawnPowerupNamed(const std::string& name);
    /// Keeps powerUpActive set while the placed object pwr exists. However the routine ends, it
    /// clears the flag of its own placement, so that a stopped watch cannot block placements for
    /// the rest of the scene.
    platform::StepRoutine WaitForNewPowerUP(platform::Ref<platform::SceneObject> pwr, int placement);

    /// The power-up placed last while it still exists, or null.
    platform::SceneObject* CurrentPowerUp() const { return current_.Get(); }
    /// Placements made so far in this scene.
    int Placements() const { return placements_; }
    /// The index in powerUps of the template with that name (with or without "pwr_"), or -1.
    int IndexOf(const std::string& name) const;

private:
    /// A place within spawnOffset of the spawner, denser toward the centre.
    platform::Vec3 DrawPlace() const;
    /// A template index other than the last one, or -1 when there is no template.
    int DrawIndex();
    void Place(int index, const platform::Vec3& place);

    platform::Ref<platform::SceneObject> current_;
    platform::RoutineHandle watch_;
    int placements_ = 0;
    bool emptyWarned_ = false;
};

}  // namespace vellix
