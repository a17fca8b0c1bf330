/*
 * Keeps one master volume per Runtime and tells the running audio module of changes.
 */
#include "platform/audio/AudioListener.h"

#include <cmath>

#include "platform/audio/AudioModule.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

// The master volume, in the current Runtime.
struct MasterVolume {
    float volume = 1.0f;
};

float& Master() { return Runtime::Current().Get<MasterVolume>().volume; }

}  // namespace

float AudioListener::Volume() { return Master(); }

void AudioListener::SetVolume(float volume) {
    // The finite test comes first, so positive infinity gives 0 and not 1, while 1.5 gives 1.
    Master() = std::isfinite(volume) ? Clamp01(volume) : 0.0f;
    if (AudioModule* module = AudioModule::Running()) module->ApplyListenerVolume();
}

}  // namespace platform
