#pragma once

#include <vector>

#include "game/feedback/SoundLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// The game's short sound effects. Every play clones the base source's object as a temporary
/// child of this one, so effects overlap freely and each clone removes itself once its clip has
/// stopped. One class-wide flag mutes everything, music included, through the master volume.
class SoundsManager : public platform::Behaviour {
public:
    /// The model of every temporary source: volume, pitch and output settings are shared through
    /// it. Keep it on an object of its own (a child), so that cloning it copies no behaviour.
    platform::Ref<platform::AudioSource> baseSource;
    /// The clip table, indexed by SoundEffect; at least eight clips.
    std::vector<platform::AudioClipRef> gameSounds;

    /// The single instance, set at creation.
    static inline platform::Ref<SoundsManager> instance;
    /// Sound on (true) or muted. Class-wide, so it outlives scene reloads, but never stored: every
    /// start of the program begins with sound on.
    static inline bool audioEnabled = true;

    void OnCreate() override;
    /// Writes the master volume from audioEnabled: 1 when on, 0 when muted.
    void OnUpdate() override;

    /// Any screen button was pressed.
    virtual void PlayMenuButtonSound();
    /// The run has ended (after the game-over wait).
    virtual void PlayGameOverSound();
    /// A ball in flight touched the path or the bar.
    virtual void PlayBallBounce();
    /// A ball entered the return zone.
    virtual void PlayBallReturn();
    /// The launcher fired a ball.
    virtual void PlayBallShot();
    /// A ball hit a power-up.
    virtual void PlayPowerUpHit();
    /// A power-up was placed in the field.
    virtual void PlayPowerUpSpawn();
    /// Special points were earned through the event hub.
    virtual void PlaySpecialPoint();

    /// Plays any clip on a temporary source of its own.
    void Play(platform::AudioClipRef clip);
    /// The play routine: a temporary source plays clip and is removed at the end of the first
    /// frame in which it no longer plays. It waits for end of frame, not scaled time, so sources
    /// finish and go away while the game is paused too.
    platform::StepRoutine PlayAndDestroySource(platform::AudioClipRef clip);
    /// The audio source of a fresh clone of audioSource's object.
    platform::AudioSource* CreateTempSource(platform::AudioSource& audioSource);

private:
    /// Plays the clip at index; a table too short for it plays nothing rather than read past its
    /// end (the play then fails to start and its source goes at once).
    void PlayAt(SoundEffect effect);
};

}  // namespace vellix
