/*
 * Starts runs and places power-ups on behalf of callers outside the game, noting each action on
 * the run's tape before carrying it out.
 */
#include "app/RunActions.h"

#include <exception>

#include "game/gameflow/VellixGameManager.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/services/RunTape.h"
#include "game/screens/MainMenuGUI.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void RunActions::StartRunFromMenu() {
    RunTape::Note(RunTape::Event::StartRun);
    try {
        // The menu gets the click only while it is active in the hierarchy; otherwise the game
        // manager starts the run directly.
        if (MainMenuGUI* menu = MainMenuGUI::instance.Get(); menu && menu->Owner().ActiveInHierarchy()) {
            menu->OnPlayButtonClick();
        } else if (VellixGameManager* manager = VellixGameManager::instance.Get()) {
            manager->StartGame();
        }
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("Starting a run failed: ") + error.what());
    } catch (...) {
        platform::Log::Error("Starting a run failed");
    }
}

void RunActions::PlacePowerup(const std::string& kind) {
    // Noted before the spawner is looked up, so the tape holds the request even when there is no
    // spawner.
    RunTape::Note(RunTape::Event::PlacePowerup, 0, kind);
    if (PowerupSpawner* spawner = PowerupSpawner::instance.Get()) spawner->SpawnPowerupNamed(kind);
    else platform::Log::Warning("Scenario: no power-up spawner in the scene");
}

}  // namespace vellix
