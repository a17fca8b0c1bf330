#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/ByteReader.h"
#include "platform/replay/Replay.h"

namespace platform {

/// Decodes what ReplayFrameWriter encoded, one frame at a time; damaged bytes throw
/// ReplayFormatError.
class ReplayFrameReader {
public:
    ReplayFrameReader(std::string_view bytes, std::uint32_t count) : in_(bytes), left_(count) {}

    /// The next frame; throws once the frames are used up or the bytes do not hold them.
    const ReplayFrame& Next();
    bool Done() const { return left_ == 0; }
    /// True when every frame was read and no byte is left over.
    bool EndsCleanly() const { return left_ == 0 && unchangedRun_ == 0 && in_.AtEnd(); }

private:
    float Coordinate(float previous);

    ByteReader in_;
    std::uint32_t left_;
    std::uint64_t unchangedRun_ = 0;
    ReplayFrame frame_;
};

}  // namespace platform
