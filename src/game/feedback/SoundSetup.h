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
    /// Volume of the effects' model source, 0..1 (the settings' effects volume scales it).
    static constexpr float kEffectsVolume = 1.0f;
    /// Volume of the music source, 0..1 (the settings' music volume scales it).
    static constexpr float kMusicVolume = 0.9f;

    /// The sounds manager on its own root object, its base source (kEffectsVolume) on a child.
    static SoundsManager* BuildSounds(platform::Scene& scene);
    /// The looping music (kMusicVolume) on its own root object; a reload's copy removes itself and
    /// the first one plays on.
    static BackgroundMusic* BuildMusic(platform::Scene& scene);
};

}  // namespace vellix
