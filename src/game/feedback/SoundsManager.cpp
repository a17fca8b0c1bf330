#include "game/feedback/SoundsManager.h"

#include <string>

#include "game/stats/RunStatistics.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"

namespace vellix {

using platform::AudioClipRef;
using platform::AudioSource;

void SoundsManager::OnCreate() { instance = this; }

void SoundsManager::OnUpdate() {
    // Written every frame: whatever else touched the master volume, the flag decides.
    platform::AudioListener::SetVolume(audioEnabled ? 1.0f : 0.0f);
}

void SoundsManager::PlayMenuButtonSound() { PlayAt(SoundEffect::MenuButton); }
void SoundsManager::PlayGameOverSound() { PlayAt(SoundEffect::GameOver); }
void SoundsManager::PlayBallBounce() { PlayAt(SoundEffect::BallBounce); }
void SoundsManager::PlayBallReturn() { PlayAt(SoundEffect::BallReturn); }
void SoundsManager::PlayBallShot() { PlayAt(SoundEffect::BallShot); }
void SoundsManager::PlayPowerUpHit() { PlayAt(SoundEffect::PowerUpHit); }
void SoundsManager::PlayPowerUpSpawn() { PlayAt(SoundEffect::PowerUpSpawn); }
void SoundsManager::PlaySpecialPoint() { PlayAt(SoundEffect::SpecialPoint); }

void SoundsManager::PlayAt(SoundEffect effect) {
    const auto index = static_cast<std::size_t>(effect);
    Play(index < gameSounds.size() ? gameSounds[index] : nullptr);
}

void SoundsManager::Play(AudioClipRef clip) {
    if (clip) ++RunStatistics::Current().soundPlays[clip->Name()];
    StartRoutine(PlayAndDestroySource(std::move(clip)));
}

platform::StepRoutine SoundsManager::PlayAndDestroySource(AudioClipRef clip) {
    // A clone of the base source's object, and its source.
    platform::Ref<AudioSource> source = CreateTempSource(*baseSource);
    // Under this object, so that a scene reload takes it along.
    source->Owner().SetParent(&Owner());
    // Named after its clip, which makes a crowd of sources readable in a state dump.
    source->Owner().SetName((clip ? clip->Name() : std::string()) + "_AudioSource");
    source->SetClip(std::move(clip));
    source->Play();
    // Checked at once and then at the end of every frame.
    while (source && source->IsPlaying()) co_await platform::EndOfFrame{};
    if (source) platform::Destroy(&source->Owner());
}

AudioSource* SoundsManager::CreateTempSource(AudioSource& audioSource) {
    platform::SceneObject* clone = OwnerScene().Clone(audioSource.Owner());
    return clone->GetComponent<AudioSource>();
}

}  // namespace vellix
