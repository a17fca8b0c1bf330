#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/replay/ReplayCodec.h"

namespace platform {

/// Replay files on disk: read with a size cap, written atomically (a temporary file made
/// exclusively beside the target, flushed to the disk and renamed over it), so that a crash or a
/// full disk leaves the old file whole.
namespace ReplayFile {

/// The largest replay file read, bytes; a day of play is well under it.
inline constexpr std::size_t kMostFileBytes = 32u << 20;

/// The replay in the file, or why not (error set): missing, unreadable, oversized, foreign or
/// damaged. Reads only that file.
std::optional<Replay> Read(const std::filesystem::path& path, ReplayCodec::DecodeError& error);

/// Writes the replay to path atomically, making its folder (private) when missing; false (error
/// says why) when it could not, or when the folder is a link or a file.
bool Write(const std::filesystem::path& path, const Replay& replay, std::string& error);

}  // namespace ReplayFile

}  // namespace platform
