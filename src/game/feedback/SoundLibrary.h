#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vellix {

/// The index of each effect in the sounds manager's clip table.
enum class SoundEffect : std::size_t {
    MenuButton = 0,    ///< a screen button pressed
    GameOver = 1,      ///< the run has ended
    BallBounce = 2,    ///< a ball in flight hit the path or the bar
    BallReturn = 3,    ///< a ball entered the return zone
    BallShot = 4,      ///< the launcher fired a ball
    PowerUpHit = 5,    ///< a ball hit a power-up
    PowerUpSpawn = 6,  ///< a power-up appeared
    SpecialPoint = 7,  ///< special points (diamonds) were earned
};
/// Entries of the clip table.
inline constexpr std::size_t kSoundEffectCount = 8;

/// Every sound of the game, synthesised by our own code (there are no sample files; the music on first play):
/// the eight effects of the clip table and the background music loop. Each effect peaks at
/// -6 dBFS or below (the busiest ones lowest) and the music at -8 dBFS, its loudest moments
/// rounded off so that it sits near -20 dBFS RMS; the mixer scales whatever still adds up too loud.
class SoundLibrary {
public:
    /// Peak level of the music, dBFS.
    static constexpr float kMusicPeakDbfs = -8.0f;
    /// How much the music's loudest moments are rounded off (StereoBuffer::Saturate).
    static constexpr float kMusicDrive = 2.0f;

    /// Synthesises every clip: about 0.1 s of one core in an optimised build, most of it the music.
    SoundLibrary();

    /// The library built at the first call, shared by every later scene load, so that reloads
    /// between runs do not synthesise again.
    static const SoundLibrary& Shared();

    /// The clip table, indexed by SoundEffect.
    const std::vector<platform::AudioClipRef>& Effects() const { return effects_; }
    /// One effect's clip.
    const platform::AudioClipRef& Effect(SoundEffect effect) const {
        return effects_[static_cast<std::size_t>(effect)];
    }
    /// The new-best fanfare of the game-over screen (outside the clip table).
    const platform::AudioClipRef& NewBest() const { return newBest_; }
    /// Peak level of the new-best fanfare, dBFS.
    static constexpr float kNewBestPeakDbfs = -6.0f;
    /// The background music: play it looping; it repeats without a seam.
    const platform::AudioClipRef& Music() const { return music_; }

    /// The peak level an effect is made at, dBFS.
    static float EffectPeakDbfs(SoundEffect effect);

private:
    std::vector<platform::AudioClipRef> effects_;
    platform::AudioClipRef music_;
    platform::AudioClipRef newBest_;
};

}  // namespace vellix
