#pragma once

#include <cstdint>
#include <functional>

namespace vellix {

/// What the game manager asks, around a run, of the folders above the game's flow: the screens,
/// the ads, the board and the balls. The scene fills each link in when it is built (PlayLinks)
/// with a call on that folder's single instance, looked up at the call as a direct call would; a
/// link left as it is does nothing and answers false, as a missing instance does.
struct RunLinks {
    // The screens.
    std::function<void()> showInGameScreen = [] {};
    /// Hides the in-play screen through its own active flag.
    std::function<void()> hideInGameScreen = [] {};
    std::function<void()> showGameOverScreen = [] {};
    /// True when the screen router is there and holds a second-chance screen.
    std::function<bool()> secondChanceScreenBuilt = [] { return false; };
    std::function<void()> showSecondChanceScreen = [] {};
    /// The pause screen opens if the window lost the focus while the second chance's video played.
    std::function<void()> pauseIfFocusLostDuringVideo = [] {};
    /// The pause or the tutorial screen shows.
    std::function<bool()> freezingScreenShowing = [] { return false; };
    /// The in-play line telling the player that progress cannot be saved.
    std::function<void()> showSavingNotice = [] {};

    // The ads and the board.
    std::function<void()> showBanner = [] {};
    std::function<void()> hideBanner = [] {};
    std::function<void()> showInterstitial = [] {};
    /// A rewarded video is ready for the second chance, as the run's tape answers it.
    std::function<bool()> secondChanceVideoReady = [] { return false; };
    /// Reports a finished run's score to the leaderboard.
    std::function<void(std::int64_t)> reportScore = [](std::int64_t) {};

    // The balls.
    /// Spawns a run's starting batch of balls.
    std::function<void()> spawnStartingBatch = [] {};
};

}  // namespace vellix
