#include "game/gameflow/ScoreHandler.h"

#include "platform/core/Math.h"
#include "platform/prefs/Prefs.h"

namespace vellix {

using platform::Prefs;
using platform::WrappingAdd;
using platform::WrappingSubtract;

void ScoreHandler::OnCreate() {
    instance = this;
    loadHighScoreFromPrefs();
    highScoreBeforeRun = highScore;
    loadLifeTimeScoreFromPrefs();
    loadSpecialPointsFromPrefs();
    loadNumberOfGamesFromPrefs();
}

void ScoreHandler::increaseScore(int valueToAdd) {
    // Both scores grow together.
    score = WrappingAdd(score, valueToAdd);
    lifetimeScore = WrappingAdd(lifetimeScore, valueToAdd);
    // Written at every point event, not at the end of the run.
    saveLifeTimeScoreToPrefs();
    // Only a strictly better score is a new high score.
    if (score > highScore) {
        highScore = score;
        saveHighScoreToPrefs();
    }
}

void ScoreHandler::increaseSpecialPoints(int valueToAdd) {
    specialPoints = WrappingAdd(specialPoints, valueToAdd);
    saveSpecialPointsToPrefs();
}

void ScoreHandler::removeSpecialPoints(int specialPointsToRemove) {
    specialPoints = WrappingSubtract(specialPoints, specialPointsToRemove);
    saveSpecialPointsToPrefs();
}

void ScoreHandler::removeSpecialPoints(int specialPointsToRemove, std::vector<platform::PrefsEntry> storedWith) {
    const int remaining = WrappingSubtract(specialPoints, specialPointsToRemove);
    storedWith.push_back({specialPointsPrefsName, remaining});
    Prefs::Store().SetBatch(storedWith);
    // Only once both are stored: a refused purchase neither pays nor loses the payment.
    specialPoints = remaining;
}

void ScoreHandler::increaseSecondaryScore(int valueToAdd) { secondaryScore = WrappingAdd(secondaryScore, valueToAdd); }

void ScoreHandler::incrementNumberOfGames() {
    numberOfGames = WrappingAdd(numberOfGames, 1);
    Prefs::Store().SetInt(numberOfGamesPrefsName, numberOfGames);
}

void ScoreHandler::reset() {
    score = 0;
    secondaryScore = 0;
}

void ScoreHandler::loadHighScoreFromPrefs() { highScore = Prefs::Store().GetInt(highScorePrefsName, 0); }
void ScoreHandler::loadLifeTimeScoreFromPrefs() { lifetimeScore = Prefs::Store().GetInt(lifeTimeScorePrefsName, 0); }
void ScoreHandler::loadSpecialPointsFromPrefs() { specialPoints = Prefs::Store().GetInt(specialPointsPrefsName, 0); }
void ScoreHandler::loadNumberOfGamesFromPrefs() { numberOfGames = Prefs::Store().GetInt(numberOfGamesPrefsName, 0); }

void ScoreHandler::saveHighScoreToPrefs() { Prefs::Store().SetInt(highScorePrefsName, highScore); }
void ScoreHandler::saveLifeTimeScoreToPrefs() { Prefs::Store().SetInt(lifeTimeScorePrefsName, lifetimeScore); }
void ScoreHandler::saveSpecialPointsToPrefs() { Prefs::Store().SetInt(specialPointsPrefsName, specialPoints); }

}  // namespace vellix
