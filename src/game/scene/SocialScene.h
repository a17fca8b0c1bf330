#pragma once

namespace platform {
class Scene;
}

namespace vellix {

/// The social services of the game scene: the rate prompt and the store page, the share, the
/// leaderboard and the like reward, each on a root object of its own named after it. The rate
/// prompt, the leaderboard and the like reward keep their first copy across scene reloads.
class SocialScene {
public:
    /// Adds the services' objects to scene; call at every build of the game scene.
    static void Build(platform::Scene& scene);
};

}  // namespace vellix
