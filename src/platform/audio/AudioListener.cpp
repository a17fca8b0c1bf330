/*
 * Keeps the master volume in one process-wide variable, so a value set while no engine runs is
 * still picked up by the next AudioModule's constructor.
 */
#include "platform/audio/AudioListener.h"

#include <cmath>

#include "platform/audio/AudioModule.h"
#include "platform/core/Math.h"

namespace platform {
namespace {

float masterVolume = 1.0f;

}  // namespace

float AudioListener::Volume() { return masterVolume; }

void AudioListener::SetVolume(float volume) {
    masterVolume = std::isfinite(volume) ? Clamp01(volume) : 0.0f;
    if (AudioModule* module = AudioModule::Running()) module->ApplyListenerVolume();
}

}  // namespace platform
