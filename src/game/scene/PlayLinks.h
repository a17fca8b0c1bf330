#pragma once

namespace vellix {

/// Fills in the links by which the lower folders of the play reach the higher ones: the game's
/// flow reaches the balls, the ads, the board and the screens; the balls reach the power-ups and
/// the shop; the shop and the board reach their screens. Each link calls that folder's single
/// instance, looked up at the call, so it does what a direct call would.
class PlayLinks {
public:
    /// Fills in the links of every single instance of the running scene that has them (the game
    /// manager, the event hub, automatic fire, the ball population, the shop, the leaderboard).
    /// The scene builder calls it once the scene is built, and so does a test that builds a scene
    /// of its own.
    static void Connect();
};

}  // namespace vellix
