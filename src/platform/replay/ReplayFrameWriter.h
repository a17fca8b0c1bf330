#pragma once

#include <cstdint>
#include <string>

#include "protocol/ByteWriter.h"
#include "platform/replay/Replay.h"

namespace platform {

/// Encodes frames one after another as what changed from the frame before: a bit mask of the
/// changed parts, then those parts; a run of unchanged frames is one zero mask and its length.
/// Pointer coordinates that are whole pixels (a mouse's always are) go as the difference from the
/// last whole value, others as their exact 32 bits.
class ReplayFrameWriter {
public:
    void Add(const ReplayFrame& frame);
    /// Ends the pending run of unchanged frames; returns the bytes and the number of frames.
    std::string Finish();
    std::uint32_t Count() const { return count_; }

    /// Pointer coordinates that go as differences: whole pixels below 2^24 in size (negative zero
    /// is not one: it would come back as positive zero).
    static bool IsWholeCoordinate(float value);
    static constexpr float kLargestWholeCoordinate = 16777216.0f;

private:
    void FlushRun();
    void Coordinate(float value, float previous);

    ByteWriter out_;
    ReplayFrame previous_;
    std::uint64_t unchangedRun_ = 0;
    std::uint32_t count_ = 0;
};

/// The parts of a frame that a mask bit says changed.
enum ReplayFrameChange : std::uint32_t {
    kChangedX = 1u << 0,
    kChangedY = 1u << 1,
    kChangedPointerFlags = 1u << 2,
    kChangedKeys = 1u << 3,
    kChangedWithheld = 1u << 4,
    kChangedText = 1u << 5,
    kChangedFocusLost = 1u << 6,
    kChangedFocusGained = 1u << 7,
    kChangedScreen = 1u << 8,
    kAllFrameChanges = (1u << 9) - 1u,
};

}  // namespace platform
