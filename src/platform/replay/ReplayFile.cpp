/*
 * Moves whole replay files between disk and memory, leaving their format to ReplayCodec. Read
 * takes in a capped number of bytes and decodes them. Write encodes the replay, checks the folder,
 * fills and flushes a temporary file, renames it over the target and then flushes the folder. That
 * order matters: until the rename, the target still holds its old contents.
 */
#include "platform/replay/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform::ReplayFile {
namespace {

using DecodeError = ReplayCodec::DecodeError;

/// Reads at most limit + 1 bytes of a regular file; false with error set otherwise.
bool ReadCapped(const std::filesystem::path& path, std::size_t limit, std::string& bytes, DecodeError& error) {
    std::error_code code;
    // Looked at before opening, because opening a named pipe for reading would wait for a writer.
    // This follows links, so a link to a regular file is read.
    const auto status = std::filesystem::status(path, code);
    if (code || !std::filesystem::is_regular_file(status)) {
        error = {DecodeError::Kind::Damaged, "no replay file at " + path.string()};
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = {DecodeError::Kind::Damaged, "cannot read " + path.string() + ": " + std::strerror(errno)};
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    // At exactly the limit one more read is made: it finds either the end of the file or the bytes
    // that make it too large.
    while (bytes.size() <= limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal cut the call short before it read anything; it is simply made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = {DecodeError::Kind::Damaged, "cannot read " + path.string() + ": " + std::strerror(errno)};
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (bytes.size() > limit) {
        error = {DecodeError::Kind::Damaged,
                 path.string() + " is larger than a replay may be (" + std::to_string(limit >> 20) + " MB)"};
        return false;
    }
    return true;
}

// A write may take fewer bytes than it was given, so each round goes on from where the last one
// stopped. A result of 0 counts as failure, or the loop could turn for ever.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The new name is an entry of the folder, so the folder needs a flush of its own for the rename to
// outlast a power cut. A failure here is not reported: the file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// The folder exists as a real folder (made private when missing); a link or a file of that name
/// is left alone.
bool UsableFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code code;
    // Does not follow links, so a link to a folder shows up as a link and is refused below.
    const auto status = std::filesystem::symlink_status(folder, code);
    if (!code && std::filesystem::is_directory(status)) return true;
    if (!code && std::filesystem::exists(status)) {
        error = folder.string() + " is not a folder of its own (a link or a file); nothing written";
        return false;
    }
    // Reached when the name is missing or could not be looked up; in the second case mkdir fails
    // and gives the reason. It makes one level only, so the parent must exist.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        error = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<Replay> Read(const std::filesystem::path& path, DecodeError& error) {
    std::string bytes;
    if (!ReadCapped(path, kMostFileBytes, bytes, error)) return std::nullopt;
    return ReplayCodec::Decode(bytes, error);
}

bool Write(const std::filesystem::path& path, const Replay& replay, std::string& error) {
    const std::string bytes = ReplayCodec::Encode(replay);
    // A bare file name has an empty parent, which could not be checked or opened as a folder.
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (!UsableFolder(folder, error)) return false;
    // Made exclusively beside the target, never through a name someone placed there.
    std::string temporary = (folder / (path.filename().string() + ".XXXXXX")).string();
    // Replaces the X's in place, so temporary holds the real name from here on. Being in the
    // target's folder keeps the rename within one file system.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    // Flushed before the rename, or a crash could leave the new name on a file whose contents
    // never reached the disk.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept because close may overwrite errno before the message is made.
    const int savedErrno = errno;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : savedErrno);
        std::error_code ignored;
        // A failure to remove the leftover is ignored, so that the caller gets the first reason.
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace platform::ReplayFile
