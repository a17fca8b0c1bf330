#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace vellix::testing {

/// Writes a clip as a 16-bit stereo PCM WAV file, for listening to and examining the synthesised
/// sounds; false when the file cannot be written.
bool WriteWavFile(const platform::AudioClip& clip, const std::string& path);

}  // namespace vellix::testing
