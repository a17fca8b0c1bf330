#pragma once

#include <string>
#include <vector>

#include "platform/prefs/PrefsEntry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Owns every number the player earns: the run score, the high score, the lifetime score, the
/// special points (diamonds) and the games played. The four lasting counters are loaded at
/// creation and each is written to the preference store the moment it changes, so closing the
/// game mid-run loses nothing. A refused write throws the store's error after the counter in
/// memory has changed; the steps after that write do not run.
///
/// Counters are 32-bit and unchecked: past the int range they wrap around.
class ScoreHandler : public platform::Behaviour {
public:
    /// Points of the current run (not persisted).
    int score = 0;
    /// A second per-run counter, cleared with score (not persisted).
    int secondaryScore = 0;
    /// Points of all runs ("LIFETIMESCORE").
    int lifetimeScore = 0;
    /// Best run score ("HIGHSCORE").
    int highScore = 0;
    /// The best score as loaded with the scene, before this run could beat it (every run loads
    /// the scene afresh): the game-over screen tells a new best by it.
    int highScoreBeforeRun = 0;
    /// Special-points balance ("SPECIALPOINTS").
    int specialPoints = 0;
    /// Runs started ("NUMBEROFGAMES").
    int numberOfGames = 0;

    /// The single instance, set at creation.
    static inline platform::Ref<ScoreHandler> instance;

    void OnCreate() override;

    /// Adds to the run and lifetime scores, writes the lifetime score, and raises and writes the
    /// high score when the run score beats it.
    void increaseScore(int valueToAdd);
    /// Adds special points and writes them.
    void increaseSpecialPoints(int valueToAdd);
    /// Takes special points away (no lower bound) and writes them.
    void removeSpecialPoints(int specialPointsToRemove);
    /// Takes special points away and stores the new balance in one batch with storedWith (a
    /// purchase and its price): when the store refuses the batch, the balance, in memory and
    /// stored, and the other keys stay as they were, and the store's error is thrown.
    void removeSpecialPoints(int specialPointsToRemove, std::vector<platform::PrefsEntry> storedWith);
    /// Adds to the secondary score; nothing is written.
    void increaseSecondaryScore(int valueToAdd);
    /// Counts one more game and writes it.
    void incrementNumberOfGames();
    /// Clears the per-run counters; nothing is written.
    void reset();

    void loadHighScoreFromPrefs();
    void loadLifeTimeScoreFromPrefs();
    void loadSpecialPointsFromPrefs();
    void loadNumberOfGamesFromPrefs();
    void saveHighScoreToPrefs();
    void saveLifeTimeScoreToPrefs();
    void saveSpecialPointsToPrefs();

private:
    std::string highScorePrefsName = "HIGHSCORE";
    std::string specialPointsPrefsName = "SPECIALPOINTS";
    std::string numberOfGamesPrefsName = "NUMBEROFGAMES";
    std::string lifeTimeScorePrefsName = "LIFETIMESCORE";
};

}  // namespace vellix
