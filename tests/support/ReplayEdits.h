#pragma once

#include <cstdint>

#include "platform/replay/Replay.h"
#include "platform/replay/ReplayFrameReader.h"
#include "platform/replay/ReplayFrameWriter.h"

namespace testkit {

/// A replay of the same run whose frames from step from to step to had the pointer moved by dx
/// pixels: the edit a cheater makes to a recorded run's inputs.
inline platform::Replay WithPointerMoved(const platform::Replay& replay, std::uint32_t from, std::uint32_t to,
                                         float dx) {
    platform::ReplayFrameReader reader(replay.frameBytes, replay.frameCount);
    platform::ReplayFrameWriter writer;
    for (std::uint32_t frame = 1; frame <= replay.frameCount; ++frame) {
        platform::ReplayFrame edited = reader.Next();
        if (frame >= from && frame <= to) edited.input.pointerPosition.x += dx;
        writer.Add(edited);
    }
    platform::Replay edited = replay;
    edited.frameCount = writer.Count();
    edited.frameBytes = writer.Finish();
    return edited;
}

}  // namespace testkit
