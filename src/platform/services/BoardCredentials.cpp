/*
 * Keeps one player's board identity in a private JSON file. Loading and saving share the path made
 * by InDirectory but hold no state between calls. Load turns a missing, malformed or incomplete
 * file into the same empty result, so a caller has one case to handle. Save builds the new content
 * beside the old file and swaps it in as the last step.
 */
#include "platform/services/BoardCredentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {
namespace {

// One write may take only part of the text: if 60 of 100 bytes go out, the next call offers 40
// from offset 60. An interrupted call is repeated; a count of zero is treated as failure, so the
// loop cannot spin forever.
bool WriteAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

std::filesystem::path BoardCredentials::InDirectory(const std::filesystem::path& directory) {
    return directory / "board-player.json";
}

std::optional<BoardCredentials> BoardCredentials::Load(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    // Tests the group and other bits alone: 0644 leaves 044 and is tightened, 0600 leaves 0 and
    // passes.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::Warning("board credentials " + file.string() + " were readable by others; made private (0600)");
        ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value that is not an object,
    // so the lookups below all come back empty.
    const auto root = nlohmann::json::parse(text.str(), nullptr, false);
    // The contains test must come before the index, because reading an absent key from a const
    // JSON object is undefined.
    const auto textOf = [&](const char* key) {
        return root.is_object() && root.contains(key) && root[key].is_string() ? root[key].get<std::string>() : std::string();
    };
    BoardCredentials credentials{textOf("url"), textOf("id"), textOf("token")};
    if (credentials.url.empty() || credentials.id.empty() || credentials.token.empty()) {
        Log::Warning("board credentials " + file.string() + " are unusable; the game registers again");
        return std::nullopt;
    }
    return credentials;
}

bool BoardCredentials::Save(const std::filesystem::path& file) const {
    const std::string text = nlohmann::json{{"url", url}, {"id", id}, {"token", token}}.dump(2) + "\n";
    // Same directory as the target, so the rename stays within one file system. A leftover from an
    // interrupted save is removed first, since O_EXCL would refuse it.
    const std::string temporary = file.string() + ".tmp";
    ::unlink(temporary.c_str());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        Log::Error("cannot write board credentials " + temporary + ": " + std::strerror(errno));
        return false;
    }
    // The data is flushed before the rename, so the final name is not given to content still
    // waiting to be written.
    const bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        Log::Error("cannot write board credentials " + file.string() + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
