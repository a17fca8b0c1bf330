#pragma once

namespace platform {

/// The master volume of everything heard, 0..1.
class AudioListener {
public:
    /// The master volume, 0..1 (1 when the program starts).
    static float Volume();
    /// Sets the master volume, clamped to 0..1 (non-finite values count as 0); playing voices
    /// follow at once.
    static void SetVolume(float volume);
};

}  // namespace platform
