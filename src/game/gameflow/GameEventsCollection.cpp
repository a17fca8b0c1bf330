/*
 * Turns game events into direct calls on the score, sound and manager instances, skipping an
 * instance that does not exist.
 */
#include "game/gameflow/GameEventsCollection.h"

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"

namespace vellix {

namespace {
// Time between the last ball's death and the game-over screens, seconds of scaled time.
constexpr float kGameOverDelay = 0.25f;
}  // namespace

void GameEventsCollection::OnCreate() { instance = this; }

void GameEventsCollection::StartGame() { startAutomaticFire(); }

void GameEventsCollection::IncreasePoint(int val) {
    if (ScoreHandler* scores = ScoreHandler::instance.Get()) scores->increaseScore(val);
}

void GameEventsCollection::GetSpecialPoints(int value) {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlaySpecialPoint();
    if (ScoreHandler* scores = ScoreHandler::instance.Get()) scores->increaseSpecialPoints(value);
}

// Firing stops first because the manager may offer a second chance instead of ending the run;
// resuming from that offer calls StartGame here, which switches firing on again.
void GameEventsCollection::GameOver() {
    stopAutomaticFire();
    if (VellixGameManager* manager = VellixGameManager::instance.Get()) manager->GameOver(kGameOverDelay);
}

}  // namespace vellix
