/*
 * Creates the two root objects that carry the game's sound and fills them with clips from the
 * shared library. The first use of that library synthesises the effects, and later scene builds
 * reuse them.
 */
#include "game/feedback/SoundSetup.h"

#include "game/feedback/BackgroundMusic.h"
#include "game/feedback/SoundLibrary.h"
#include "game/feedback/SoundsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"

namespace vellix {

SoundsManager* SoundSetup::BuildSounds(platform::Scene& scene) {
    platform::SceneObject* object = scene.CreateObject("SoundsManager");
    auto* sounds = object->AddComponent<SoundsManager>();
    // The model source sits on a child of its own: cloning it must not copy the manager.
    auto* base = scene.CreateObject("BaseAudioSource", object)->AddComponent<platform::AudioSource>();
    // Set on the model because each temporary source is a clone of it.
    base->SetVolume(kEffectsVolume);
    sounds->baseSource = base;
    // Copies the table of clip references; the clips themselves stay shared with the library, in
    // SoundEffect order, which PlayAt relies on for its index.
    sounds->gameSounds = SoundLibrary::Shared().Effects();
    return sounds;
}

BackgroundMusic* SoundSetup::BuildMusic(platform::Scene& scene) {
    platform::SceneObject* object = scene.CreateObject("BackgroundMusic");
    auto* source = object->AddComponent<platform::AudioSource>();
    source->SetClip(SoundLibrary::Shared().Music());
    source->SetLoop(true);
    source->SetVolume(kMusicVolume);
    auto* music = object->AddComponent<BackgroundMusic>();
    music->audio = source;
    return music;
}

}  // namespace vellix
