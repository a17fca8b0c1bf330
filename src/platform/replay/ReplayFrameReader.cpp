/*
 * Decodes recorded frames one after another, keeping the last one and changing only what the next
 * one says is different. A frame starts with a mask of its changed parts, followed by their values
 * in a fixed order; a mask of 0 starts a run of frames equal to the last. Values out of bounds
 * throw, and the kept frame may be partly changed by then.
 */
#include "platform/replay/ReplayFrameReader.h"

#include <bit>
#include <cmath>

#include "platform/replay/ReplayFrameWriter.h"

namespace platform {
namespace {

/// The largest screen side a replay may name, pixels (a screen is at least one pixel wide).
constexpr int kLargestScreenSide = 16384;
/// The farthest a pointer can be from the screen, pixels: a drag goes on outside the window,
/// but never this far, and nothing that is not a number gets into play.
constexpr float kFarthestPointer = 1e8f;
/// Bytes one frame's typed text may take.
constexpr std::size_t kMostTextBytes = 256;

}  // namespace

// The reference is to the one frame kept between calls, so a caller that needs it after the next
// call must copy it.
const ReplayFrame& ReplayFrameReader::Next() {
    if (left_ == 0) throw ReplayFormatError("more frames asked for than recorded");
    --left_;
    if (unchangedRun_ > 0) {
        --unchangedRun_;
        return frame_;
    }
    const std::uint64_t mask = in_.Varint();
    if (mask == 0) {
        const std::uint64_t run = in_.Varint();
        // left_ no longer counts this frame, hence the 1: with 10 frames to go it is 9 here, and a
        // run of 10 is still allowed.
        if (run == 0 || run > left_ + 1ull) throw ReplayFormatError("a run of frames is out of bounds");
        // This call returns the run's first frame: a run of 5 leaves 4 to be repeated without
        // reading a byte.
        unchangedRun_ = run - 1;
        return frame_;
    }
    if (mask > kAllFrameChanges) throw ReplayFormatError("a frame names parts that do not exist");
    Input::FrameState& input = frame_.input;
    if (mask & kChangedX) input.pointerPosition.x = Coordinate(input.pointerPosition.x);
    if (mask & kChangedY) input.pointerPosition.y = Coordinate(input.pointerPosition.y);
    if (mask & kChangedPointerFlags) {
        const std::uint8_t flags = in_.Byte();
        // Three bits, one per flag: 5 means pressed and released but not held.
        if (flags > 7u) throw ReplayFormatError("bad pointer flags");
        input.pointerPressed = flags & 1u;
        input.pointerHeld = flags & 2u;
        input.pointerReleased = flags & 4u;
    }
    if (mask & kChangedKeys) {
        input.keysPressed = static_cast<std::uint16_t>(in_.Bounded(0xFFFFu, "a key mask"));
        input.keysHeld = static_cast<std::uint16_t>(in_.Bounded(0xFFFFu, "a key mask"));
        input.keysReleased = static_cast<std::uint16_t>(in_.Bounded(0xFFFFu, "a key mask"));
    }
    // The mask bit alone says that the flag turned over, so no value follows; the focus flags
    // below work the same way.
    if (mask & kChangedWithheld) input.withheld = !input.withheld;
    if (mask & kChangedText) input.typedText = in_.String(kMostTextBytes);
    if (mask & kChangedFocusLost) frame_.focusLost = !frame_.focusLost;
    if (mask & kChangedFocusGained) frame_.focusGained = !frame_.focusGained;
    if (mask & kChangedScreen) {
        // Sizes are stored as differences from the last frame: 1920 followed by -640 gives 1280.
        // They are checked before being narrowed to int.
        const std::int64_t width = frame_.screenWidth + in_.SignedVarint();
        const std::int64_t height = frame_.screenHeight + in_.SignedVarint();
        if (width < 1 || height < 1 || width > kLargestScreenSide || height > kLargestScreenSide) {
            throw ReplayFormatError("a screen size is out of bounds");
        }
        frame_.screenWidth = static_cast<int>(width);
        frame_.screenHeight = static_cast<int>(height);
    }
    return frame_;
}

float ReplayFrameReader::Coordinate(float previous) {
    const std::uint64_t token = in_.Varint();
    // A token of 1 announces a raw float. Even tokens hold a zigzag difference above the lowest
    // bit: after 100, token 12 gives 6, which stands for +3, so 103.
    if (token == 1) {
        const float value = std::bit_cast<float>(in_.Fixed32());
        // A value that is not a number would slip through the distance comparison alone.
        if (!std::isfinite(value) || std::fabs(value) > kFarthestPointer)
            throw ReplayFormatError("a coordinate is out of bounds");
        return value;
    }
    if (token & 1u) throw ReplayFormatError("bad coordinate");
    // After a position that is not whole there is nothing to count from, so the difference is
    // taken from 0 and is the value itself.
    const std::int64_t base = ReplayFrameWriter::IsWholeCoordinate(previous) ? static_cast<std::int64_t>(previous) : 0;
    const std::int64_t whole = base + UnZigZag(token >> 1);
    constexpr auto kBound = static_cast<std::int64_t>(ReplayFrameWriter::kLargestWholeCoordinate);
    if (whole <= -kBound || whole >= kBound) throw ReplayFormatError("a coordinate is out of bounds");
    return static_cast<float>(whole);
}

}  // namespace platform
