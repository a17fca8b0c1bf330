#include "game/gameflow/ScoreHandler.h"

#include "platform/core/Math.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsWriteError.h"

namespace vellix {

using platform::Prefs;
using platform::WrappingAdd;
using platform::WrappingSubtract;

namespace {

// A counter the store refuses (read-only, full) stays in memory for the session: the points keep
// counting, the best keeps rising and the handler that scored goes on; the store logs the key
// once, and the player was told at the run's start that nothing is saved.
void KeepInt(const std::string& key, int value) {
    try {
        Prefs::Store().SetInt(key, value);
    } catch (const platform::PrefsWriteError&) {}
}

}  // namespace

void ScoreHandler::OnCreate() {
    instance = this;
    loadHighScoreFromPrefs();
    // Has to follow the high-score load, or it would hold the initial 0 and any score would look
    // like a new best.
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
        // With a high score of 40 and a run score going from 38 to 43, 43 is stored; each further
        // gain in that run raises and writes it again.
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
    // The new balance is worked out aside: from 120 points a price of 50 puts 70 in the batch
    // while the member still reads 120.
    const int remaining = WrappingSubtract(specialPoints, specialPointsToRemove);
    // storedWith is a by-value parameter, so the added entry does not show up in the caller's
    // list.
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

void ScoreHandler::saveHighScoreToPrefs() { KeepInt(highScorePrefsName, highScore); }
void ScoreHandler::saveLifeTimeScoreToPrefs() { KeepInt(lifeTimeScorePrefsName, lifetimeScore); }
void ScoreHandler::saveSpecialPointsToPrefs() { KeepInt(specialPointsPrefsName, specialPoints); }

}  // namespace vellix
