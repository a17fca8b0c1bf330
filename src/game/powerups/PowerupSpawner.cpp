/*
 * Draws a place and a template, puts the power-up into the scene and lets a watch routine hold the
 * busy flag until that object is gone. Random and named requests meet in Place; the random one
 * gives way to a power-up already present, while the named one removes it first. Each placement
 * gets a number that its watch carries along, which is how a late-ending watch can tell that the
 * flag now belongs to a successor.
 */
#include "game/powerups/PowerupSpawner.h"

#include "game/powerups/PowerupStatistics.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

using platform::Random;
using platform::Vec3;

namespace {

constexpr const char* kKindPrefix = "pwr_";

/// Clears the spawner's busy flag when a watch routine's frame goes, unless a later placement
/// has taken over the flag meanwhile.
struct ClearBusyFlag {
    platform::Ref<PowerupSpawner> spawner;
    int placement;
    ~ClearBusyFlag() {
        if (PowerupSpawner* live = spawner.Get(); live && live->Placements() == placement) live->powerUpActive = false;
    }
};

}  // namespace

void PowerupSpawner::OnCreate() { instance = this; }

void PowerupSpawner::OnUpdate() {
    if (platform::Input::KeyPressed(platform::Key::Q)) SpawnRandomPowerup();
}

void PowerupSpawner::SpawnRandomPowerup() {
    if (powerUpActive) return;
    // The place is drawn before the index, and swapping the two would change what a given sequence
    // of random numbers produces.
    const Vec3 place = DrawPlace();
    const int index = DrawIndex();
    if (index < 0) return;
    Place(index, place);
}

bool PowerupSpawner::SpawnPowerupNamed(const std::string& name) {
    const int index = IndexOf(name);
    // An unknown name is turned away before anything is touched, so the power-up in the field
    // stays.
    if (index < 0) {
        platform::Log::Warning("No power-up template named '" + name + "'");
        return false;
    }
    StopRoutine(watch_);
    if (platform::SceneObject* present = current_.Get()) OwnerScene().Destroy(present);
    powerUpActive = false;
    Place(index, DrawPlace());
    return true;
}

platform::StepRoutine PowerupSpawner::WaitForNewPowerUP(platform::Ref<platform::SceneObject> pwr, int placement) {
    const ClearBusyFlag clear{this, placement};
    powerUpActive = true;
    while (pwr) co_await platform::EndOfFrame{};
    // By the guard above.
}

int PowerupSpawner::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < powerUps.size(); ++i) {
        const std::string& templateName = powerUps[i].Name();
        if (templateName == name || templateName == kKindPrefix + name) return static_cast<int>(i);
    }
    return -1;
}

Vec3 PowerupSpawner::DrawPlace() const {
    const Vec3 centre = Owner().Position();
    const Vec3 offset = Random::Shared().InsideUnitSphere();
    // The z of the drawn offset is dropped to keep the place in the spawner's plane. With a
    // spawnOffset of 0.5, the offset (0.6, -0.2, 0.7) moves the place by (0.3, -0.1).
    return {centre.x + offset.x * spawnOffset, centre.y + offset.y * spawnOffset, centre.z};
}

int PowerupSpawner::DrawIndex() {
    const int count = static_cast<int>(powerUps.size());
    if (count == 0) {
        if (!emptyWarned_) platform::Log::Warning("PowerupSpawner has no power-up templates: none is placed");
        emptyWarned_ = true;
        return -1;
    }
    // With one template the "not the same twice" rule cannot hold: that one comes every time.
    if (count == 1) return 0;
    // This loop ends because at least two templates are left here. Before the first placement
    // latestPowerUp is -1, so the first draw stands.
    int index = Random::Shared().Range(0, count);
    while (index == latestPowerUp) index = Random::Shared().Range(0, count);
    return index;
}

void PowerupSpawner::Place(int index, const Vec3& place) {
    latestPowerUp = index;
    platform::SceneObject* placed = powerUps[static_cast<std::size_t>(index)].Instantiate(place);
    current_ = placed;
    if (placed) PowerupStatistics::Current().CountAppeared(placed->Name());
    ++placements_;
    watch_ = StartRoutine(WaitForNewPowerUP(placed, placements_));
}

}  // namespace vellix
