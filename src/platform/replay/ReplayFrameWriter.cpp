/*
 * Turns a sequence of frames into bytes by comparing each frame with the one before and writing a
 * mask plus the parts that differ. Frames equal to their predecessor are merely counted, and the
 * count goes out before the next differing frame or at the end, so bytes stay in frame order. Each
 * entry builds on the previous frame, so one writer serves one recording and its bytes can only be
 * decoded from the start.
 */
#include "platform/replay/ReplayFrameWriter.h"

#include <bit>
#include <cmath>

namespace platform {

namespace {

std::uint8_t PointerFlags(const Input::FrameState& input) {
    return static_cast<std::uint8_t>((input.pointerPressed ? 1u : 0u) | (input.pointerHeld ? 2u : 0u) |
                                     (input.pointerReleased ? 4u : 0u));
}

}  // namespace

bool ReplayFrameWriter::IsWholeCoordinate(float value) {
    // Whole floats below the limit convert to an integer and back without loss: 5.0 and -3.0 pass,
    // while 5.5, NaN and 16777216.0 do not.
    return std::isfinite(value) && std::fabs(value) < kLargestWholeCoordinate && std::trunc(value) == value &&
           !(value == 0.0f && std::signbit(value));
}

void ReplayFrameWriter::Add(const ReplayFrame& frame) {
    std::uint32_t mask = 0;
    const Input::FrameState& now = frame.input;
    const Input::FrameState& before = previous_.input;
    // Bits are compared, not values: == would take -0.0 and 0.0 as equal and lose the change, and
    // would find a NaN different from itself in every frame.
    if (std::bit_cast<std::uint32_t>(now.pointerPosition.x) != std::bit_cast<std::uint32_t>(before.pointerPosition.x))
        mask |= kChangedX;
    if (std::bit_cast<std::uint32_t>(now.pointerPosition.y) != std::bit_cast<std::uint32_t>(before.pointerPosition.y))
        mask |= kChangedY;
    if (PointerFlags(now) != PointerFlags(before)) mask |= kChangedPointerFlags;
    if (now.keysPressed != before.keysPressed || now.keysHeld != before.keysHeld ||
        now.keysReleased != before.keysReleased) {
        mask |= kChangedKeys;
    }
    if (now.withheld != before.withheld) mask |= kChangedWithheld;
    if (now.typedText != before.typedText) mask |= kChangedText;
    if (frame.focusLost != previous_.focusLost) mask |= kChangedFocusLost;
    if (frame.focusGained != previous_.focusGained) mask |= kChangedFocusGained;
    if (frame.screenWidth != previous_.screenWidth || frame.screenHeight != previous_.screenHeight)
        mask |= kChangedScreen;
    ++count_;
    if (mask == 0) {
        ++unchangedRun_;
        return;
    }
    // The pending run is older than this frame, so it has to be written first.
    FlushRun();
    // The parts follow in a fixed order. The withheld and focus bits have no part of their own:
    // the set bit is all that is written.
    out_.Varint(mask);
    if (mask & kChangedX) Coordinate(now.pointerPosition.x, before.pointerPosition.x);
    if (mask & kChangedY) Coordinate(now.pointerPosition.y, before.pointerPosition.y);
    if (mask & kChangedPointerFlags) out_.Byte(PointerFlags(now));
    if (mask & kChangedKeys) {
        out_.Varint(now.keysPressed);
        out_.Varint(now.keysHeld);
        out_.Varint(now.keysReleased);
    }
    if (mask & kChangedText) out_.String(now.typedText);
    if (mask & kChangedScreen) {
        out_.SignedVarint(frame.screenWidth - previous_.screenWidth);
        out_.SignedVarint(frame.screenHeight - previous_.screenHeight);
    }
    previous_ = frame;
}

void ReplayFrameWriter::Coordinate(float value, float previous) {
    if (IsWholeCoordinate(value)) {
        const auto whole = static_cast<std::int64_t>(value);
        const std::int64_t base = IsWholeCoordinate(previous) ? static_cast<std::int64_t>(previous) : 0;
        // The low bit stays clear to mark a difference. Going from 100 to 97 gives -3, zigzag 5,
        // written as 10; after a fractional position the base is 0.
        out_.Varint(ZigZag(whole - base) << 1);
        return;
    }
    // An odd marker tells the raw bits that follow from a shifted difference, which is even.
    out_.Varint(1);
    out_.Fixed32(std::bit_cast<std::uint32_t>(value));
}

void ReplayFrameWriter::FlushRun() {
    if (unchangedRun_ == 0) return;
    // A changed frame never has mask 0, so 0 can introduce a run length.
    out_.Varint(0);
    out_.Varint(unchangedRun_);
    unchangedRun_ = 0;
}

std::string ReplayFrameWriter::Finish() {
    FlushRun();
    return out_.Take();
}

}  // namespace platform
