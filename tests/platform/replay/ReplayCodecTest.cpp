/*
 * Checks that recorded runs survive being written and read back, and that bad bytes are refused
 * with an error in place of a wrong replay. VariedFrames feeds the frame writer and reader
 * directly, and through Sample it also fills a whole Replay for Encode and Decode. The refusal
 * tests damage either the finished file bytes or the fields of a Replay before Encode; the second
 * way gets past the outer checks and reaches the ones on the content. One test calls the
 * envelope's step reader on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/replay/ReplayCodec.h"
#include "platform/replay/ReplayFrameReader.h"
#include "platform/replay/ReplayFrameWriter.h"
#include "protocol/ByteWriter.h"
#include "protocol/ReplayEnvelope.h"

namespace platform::testing {
namespace {

using ReplayCodec::DecodeError;

// Fields not set here keep their defaults, so two calls with the same arguments give equal frames,
// which the runs in VariedFrames depend on.
ReplayFrame Frame(float x, float y, bool held = false) {
    ReplayFrame frame;
    frame.input.pointerPosition = {x, y};
    frame.input.pointerHeld = held;
    frame.screenWidth = 540;
    frame.screenHeight = 960;
    return frame;
}

/// Frames that exercise every part of the encoding: runs of unchanged frames, whole and
/// fractional coordinates (negative zero and the largest floats too), keys, text, the
/// overlays' share, focus and a resize.
std::vector<ReplayFrame> VariedFrames() {
    std::vector<ReplayFrame> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(Frame(270, 96));
    ReplayFrame pressed = Frame(270, 96, true);
    pressed.input.pointerPressed = true;
    frames.push_back(pressed);
    // -0.0 and 0.0 stand side by side on purpose: they compare equal as floats, so an encoder that
    // tested for change with == would lose the sign. 16777216 is 2 to the 24th, where floats stop
    // holding each whole number.
    for (float x : {271.0f, 301.25f, -0.0f, 0.0f, -12.0f, 16777216.0f, -9.5e6f, 1e-30f}) {
        frames.push_back(Frame(x, 96.5f, true));
    }
    ReplayFrame keys = Frame(5, 5);
    keys.input.keysPressed = 0b101;
    keys.input.keysHeld = 0b1101;
    keys.input.keysReleased = 0b10;
    // The last two bytes are one UTF-8 character, so the text is 6 bytes long but 5 characters.
    keys.input.typedText = "Ada \xc3\xa9";
    keys.input.withheld = true;
    keys.focusLost = true;
    frames.push_back(keys);
    ReplayFrame resized = Frame(5, 5);
    resized.focusGained = true;
    resized.screenWidth = 1080;
    resized.screenHeight = 1920;
    frames.push_back(resized);
    // The copies keep focusGained as well, so with the original they form a run of 301 equal
    // frames.
    for (int i = 0; i < 300; ++i) frames.push_back(resized);
    return frames;
}

Replay Sample() {
    Replay replay;
    replay.simulationVersion = "vellix test rules 1";
    // The top bit is set, so a seed cut to 32 bits or passed through a signed type would not come
    // back the same.
    replay.seed = 0xfedcba9876543210ull;
    replay.scaledTime = 123.456;
    replay.unscaledTime = 130.5;
    replay.startFrame = 7831;
    replay.timeScale = 1.0f;
    replay.settings = {{"int:TUTORIALSHOWN", "1"}, {"text:SHOPITEMTOUSE", "Dice"}};
    ReplayFrameWriter writer;
    for (const ReplayFrame& frame : VariedFrames()) writer.Add(frame);
    // VariedFrames gives 5 + 1 + 8 + 1 + 1 + 300 = 316 frames. The count has to be set before the
    // events and checkpoints below, which use it for their last entry.
    replay.frameCount = writer.Count();
    replay.frameBytes = writer.Finish();
    // Entries are in frame order, two may share a frame, and one may stand at frameCount itself,
    // just past the last frame. The -2 covers a negative value.
    replay.events = {{0, 1, 0, ""}, {14, 2, 0, "MoreBalls"}, {14, 4, -2, ""}, {replay.frameCount, 3, 1, ""}};
    replay.checkpoints = {{60, 0x1234}, {120, 0xffffffffffffffffull}, {replay.frameCount, 42}};
    replay.finalScore = 8641;
    replay.runOver = true;
    return replay;
}

TEST(ReplayCodec, EveryFrameComesBackBitForBit) {
    const std::vector<ReplayFrame> frames = VariedFrames();
    ReplayFrameWriter writer;
    for (const ReplayFrame& frame : frames) writer.Add(frame);
    const std::uint32_t count = writer.Count();
    const std::string bytes = writer.Finish();
    ReplayFrameReader reader(bytes, count);
    for (const ReplayFrame& expected : frames) {
        const ReplayFrame& got = reader.Next();
        EXPECT_EQ(got, expected);
        // Checked apart from the equality above, because comparing floats does not tell -0.0 from
        // 0.0.
        EXPECT_EQ(std::signbit(got.input.pointerPosition.x), std::signbit(expected.input.pointerPosition.x));
    }
    // Reading the right frames is not enough: the reader must also have no bytes left over.
    EXPECT_TRUE(reader.EndsCleanly());
    // 300 unchanged frames take a couple of bytes, not 300.
    EXPECT_LT(bytes.size(), 120u);
}

TEST(ReplayCodec, AReplayRoundTripsThroughItsFileBytes) {
    const Replay replay = Sample();
    DecodeError error;
    const auto decoded = ReplayCodec::Decode(ReplayCodec::Encode(replay), error);
    ASSERT_TRUE(decoded) << error.message;
    EXPECT_EQ(*decoded, replay);
}

TEST(ReplayCodec, DamagedTruncatedAndForeignBytesAreRefusedWithAReason) {
    const std::string good = ReplayCodec::Encode(Sample());
    struct Case {
        std::string name;
        std::string bytes;
        DecodeError::Kind kind;
    };
    // Flips one bit in the middle of the file, far from the header, so the file is still
    // recognised but counts as damaged.
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
    std::string newer = good;
    newer[4] = 2;
    // Five bytes replace the single byte at index 5, so what follows starts four bytes later.
    std::string hugeSize = good.substr(0, 5) + std::string("\xff\xff\xff\xff\x7f") + good.substr(6);
    const std::vector<Case> cases = {
        {"empty", "", DecodeError::Kind::Foreign},
        {"a PNG", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", DecodeError::Kind::Foreign},
        {"a newer format", newer, DecodeError::Kind::Foreign},
        {"a flipped byte", flipped, DecodeError::Kind::Damaged},
        {"a payload size beyond the cap", hugeSize, DecodeError::Kind::Damaged},
        {"bytes after the end", good + "x", DecodeError::Kind::Damaged},
    };
    for (const Case& test : cases) {
        DecodeError error;
        EXPECT_FALSE(ReplayCodec::Decode(test.bytes, error)) << test.name;
        EXPECT_EQ(error.kind, test.kind) << test.name;
        EXPECT_FALSE(error.message.empty()) << test.name;
    }
    // Tries each shorter length, from nothing up to one byte missing. The kind is not compared,
    // because it depends on the cut: an empty file counts as foreign, as in the first case above.
    for (std::size_t size = 0; size < good.size(); ++size) {
        DecodeError error;
        EXPECT_FALSE(ReplayCodec::Decode(good.substr(0, size), error)) << "cut at " << size;
    }
}

/// A payload that unpacks but lies about itself: what a hand-made file could hold.
TEST(ReplayCodec, FramesThatDoNotHoldWhatTheyClaimAreRefused) {
    struct Case {
        std::string name;
        std::string frameBytes;
        std::uint32_t frameCount;
    };
    // The lengths are given because the byte strings contain zeros, where a plain literal would
    // end. The text case is split in two because a and b are hex digits and would otherwise join
    // the escape before them.
    const std::vector<Case> cases = {
        {"fewer frames than counted", std::string("\x00\x02", 2), 3},
        {"a run longer than the frames", std::string("\x00\x09", 2), 3},
        {"parts that do not exist", std::string("\x80\x10", 2), 1},
        {"bad pointer flags", std::string("\x04\x09", 2), 1},
        {"a text longer than its bytes",
         std::string("\x20\x30"
                     "ab",
                     4),
         1},
        {"more bytes than frames", std::string("\x00\x01\x01\x02", 4), 1},
        {"a pointer that is not a number", std::string("\x01\x01\x00\x00\xc0\x7f", 6), 1},
        {"a pointer far beyond any screen", std::string("\x01\x01\xf9\x02\x15\x50", 6), 1},
        {"a screen of no pixels", std::string("\x80\x02\x00\x00", 4), 1},
    };
    for (const Case& test : cases) {
        Replay replay = Sample();
        replay.frameBytes = test.frameBytes;
        replay.frameCount = test.frameCount;
        // The sample's last entries stand at frame 316, past the one or three frames claimed here.
        // Left in, they could get the replay refused for the wrong reason.
        replay.events.clear();
        replay.checkpoints.clear();
        DecodeError error;
        EXPECT_FALSE(ReplayCodec::Decode(ReplayCodec::Encode(replay), error)) << test.name;
        EXPECT_EQ(error.kind, DecodeError::Kind::Damaged) << test.name;
    }
}

TEST(ReplayCodec, AClockThatCannotBeIsRefused) {
    // Encode writes these values as they are, so the refusal has to come from Decode. The NaN
    // needs care, as each ordered comparison with it is false.
    for (const double seconds : {-1.0, std::nan(""), 1e300}) {
        Replay replay = Sample();
        replay.scaledTime = seconds;
        DecodeError error;
        EXPECT_FALSE(ReplayCodec::Decode(ReplayCodec::Encode(replay), error)) << seconds;
    }
}

// Events and checkpoints are stored as steps after the entry before; a step so large that the
// sum wraps around must not take an entry back to an earlier frame.
TEST(ReplayCodec, AnEntryNeverGoesBackOrPastTheRun) {
    struct Case {
        std::uint32_t frame;
        std::uint64_t step;
        bool read;
    };
    const std::uint32_t last = 600;
    // The limit itself is allowed: 10 + 590 is 600, while 591 goes one past it. A step of 2^64 - 3
    // from frame 5 wraps round to 2, and 2^32 cut to 32 bits would leave the frame at 5, so the
    // sum must be checked before it is narrowed.
    for (const Case& test : std::vector<Case>{{0, 0, true},
                                              {10, 590, true},
                                              {10, 591, false},
                                              {600, 1, false},
                                              {5, std::numeric_limits<std::uint64_t>::max() - 2, false},
                                              {5, std::uint64_t{1} << 32, false}}) {
        ByteWriter out;
        out.Varint(test.step);
        ByteReader in(out.Bytes());
        if (test.read) {
            EXPECT_EQ(ReplayEnvelope::NextFrame(in, test.frame, last), test.frame + test.step) << test.step;
        } else {
            EXPECT_THROW(ReplayEnvelope::NextFrame(in, test.frame, last), ReplayFormatError) << test.step;
        }
    }
}

/// Random damage to the bytes inside the compression, the part its checksum cannot guard once a
/// file is made by hand: every mutation is refused or decodes to a replay whose frames all read.
TEST(ReplayCodec, RandomlyDamagedPayloadsNeverReadOutOfBounds) {
    const std::string good = ReplayCodec::Encode(Sample());
    DecodeError error;
    // The fixed start value makes each run of the test try the same damage, so a failure can be
    // repeated.
    std::uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    int decoded = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Replay mutated = Sample();
        // Even trials damage the frame bytes and odd ones the version text. Both are changed
        // before Encode, so the checksum is worked out over the damaged content and fits it.
        std::string& bytes = trial % 2 == 0 ? mutated.frameBytes : mutated.simulationVersion;
        if (bytes.empty()) continue;
        // Overwrites one to three bytes. A new value may equal the old one, so a trial can leave
        // the text unchanged.
        for (int flips = 1 + static_cast<int>(next() % 3); flips > 0; --flips) {
            bytes[next() % bytes.size()] = static_cast<char>(next());
        }
        // Refusal is a fine outcome here. A replay that is accepted must also let the reader go
        // through all its frames, which is what the inner loop tries.
        if (const auto replay = ReplayCodec::Decode(ReplayCodec::Encode(mutated), error)) {
            ++decoded;
            ReplayFrameReader frames(replay->frameBytes, replay->frameCount);
            while (!frames.Done()) frames.Next();
        }
    }
    // Without at least one accepted replay the reading loop would not have run, and the test would
    // prove less than it seems to.
    EXPECT_GT(decoded, 0) << "some damage is still a well-formed replay";
}

}  // namespace
}  // namespace platform::testing
