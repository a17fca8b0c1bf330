#pragma once

#include <cstdint>
#include <vector>

namespace platform {

/// Hands out mixer channels to voices: a free channel when there is one, else a new channel while
/// fewer than the voice cap exist, else the channel of the oldest voice, which is stolen. One-shot
/// voices are stolen before looping ones, so that a burst of effects never silences the music for
/// good (a one-shot ends by itself; a loop would not come back). Pure bookkeeping: the backend
/// does the mixer calls.
class VoiceAllocator {
public:
    /// What Acquire gave.
    struct Grant {
        int channel = -1;      ///< the channel to play on
        int stolenVoice = -1;  ///< the voice that had it and must be halted, or -1
        bool grew = false;     ///< the channel is new: the mixer must allocate ChannelCount() channels
    };

    /// voiceCap: the most channels ever allocated (at least 1).
    explicit VoiceAllocator(int voiceCap);

    /// A channel for voice (an id the caller chose); looping voices are stolen last.
    Grant Acquire(int voice, bool looping);
    /// Frees a channel (its voice ended or was stopped); out-of-range channels are ignored.
    void Release(int channel);

    /// The most channels ever allocated.
    int VoiceCap() const { return cap_; }
    /// Channels allocated so far.
    int ChannelCount() const { return static_cast<int>(slots_.size()); }
    /// The voice on a channel, or -1 when the channel is free.
    int VoiceOn(int channel) const;
    /// Channels holding a voice.
    int BusyCount() const;

private:
    struct Slot {
        int voice = -1;
        bool looping = false;
        std::uint64_t order = 0;  // when the voice got the channel; smaller is older
    };
    int FreeChannel() const;
    int OldestChannel() const;

    int cap_;
    std::vector<Slot> slots_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace platform
