#pragma once

namespace platform {
class Scene;
}

namespace vellix {

class BackgroundMusic;
class SoundsManager;

/// Puts the game's sound into a scene: the sounds manager with its model source and the effect
/// clips, and the background music. Called at every build of the game scene.
class SoundSetup {
public:
    /// The sounds manager on its own root object, its base source (volume 0.9) on a child.
    static SoundsManager* BuildSounds(platform::Scene& scene);
    /// The looping music (volume 0.55) on its own root object; a reload's copy removes itself and
    /// the first one plays on.
    static BackgroundMusic* BuildMusic(platform::Scene& scene);
};

}  // namespace vellix
