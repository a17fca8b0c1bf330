/*
 * Tracks which voice holds which channel, a channel being an index into slots_. Acquire tries a
 * free slot, then growth, then a steal, and stamps the slot with a rising order number that later
 * decides which voice is oldest. Slots are never removed, so channel numbers stay valid.
 */
#include "platform/audio/internal/VoiceAllocator.h"

#include <algorithm>

namespace platform {

// A cap of at least 1 means Acquire always has a channel to grow or steal.
VoiceAllocator::VoiceAllocator(int voiceCap) : cap_(std::max(voiceCap, 1)) {}

VoiceAllocator::Grant VoiceAllocator::Acquire(int voice, bool looping) {
    Grant grant;
    grant.channel = FreeChannel();
    if (grant.channel < 0 && ChannelCount() < cap_) {
        slots_.emplace_back();
        grant.channel = ChannelCount() - 1;
        grant.grew = true;
    }
    if (grant.channel < 0) {
        grant.channel = OldestChannel();
        grant.stolenVoice = slots_[static_cast<std::size_t>(grant.channel)].voice;
    }
    // Overwriting the slot also evicts a stolen voice, so releasing the channel for that voice
    // afterwards would free the new one.
    slots_[static_cast<std::size_t>(grant.channel)] = Slot{voice, looping, nextOrder_++};
    return grant;
}

void VoiceAllocator::Release(int channel) {
    if (channel < 0 || channel >= ChannelCount()) return;
    slots_[static_cast<std::size_t>(channel)].voice = -1;
}

int VoiceAllocator::VoiceOn(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return -1;
    return slots_[static_cast<std::size_t>(channel)].voice;
}

int VoiceAllocator::BusyCount() const {
    const auto busy = [](const Slot& slot) { return slot.voice >= 0; };
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), busy));
}

int VoiceAllocator::FreeChannel() const {
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        if (slots_[static_cast<std::size_t>(channel)].voice < 0) return channel;
    }
    return -1;
}

int VoiceAllocator::OldestChannel() const {
    // Compares (looping, order): any one-shot is older than any loop.
    int oldest = 0;
    for (int channel = 1; channel < ChannelCount(); ++channel) {
        const Slot& slot = slots_[static_cast<std::size_t>(channel)];
        const Slot& best = slots_[static_cast<std::size_t>(oldest)];
        // With a loop of order 0 and one-shots of orders 1 and 2, order 1 is taken; the loop goes
        // only when every slot loops.
        if (slot.looping != best.looping ? !slot.looping : slot.order < best.order) oldest = channel;
    }
    return oldest;
}

}  // namespace platform
