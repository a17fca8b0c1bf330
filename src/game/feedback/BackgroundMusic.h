#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace vellix {

/// Plays the music from the first load of the scene and keeps it going, without a restart,
/// across the reloads that start each new run: its object survives reloads, and the copy that a
/// reloaded scene brings removes itself at once and plays nothing. Put it on a root object.
class BackgroundMusic : public platform::Behaviour {
public:
    /// The one music behaviour that lives across scene reloads (kept by SingleSurvivor).
    static inline platform::Ref<BackgroundMusic> instance;

    /// The source that plays the music; its clip and looping are set in the scene.
    platform::Ref<platform::AudioSource> audio;

    /// The first one registers and survives reloads; a later copy destroys its own object.
    void OnCreate() override;
    /// Starts the music (the first instance only).
    void OnStart() override;
};

}  // namespace vellix
