/*
 * Reads and writes the player's data files so that a link leading out of the data folder is not
 * followed and a crash does not leave a half-written file. Guard looks at what stands at a name
 * and renames outward links away; Read and Replace call it first, while WriteInPlace skips it and
 * overwrites directly. Failures come back as a false or empty result with the reason in why.
 */
#include "platform/prefs/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ErrorText(int code) { return std::error_code(code, std::generic_category()).message(); }

// A bare file name has an empty parent path, which system calls reject, so it becomes ".".
fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Whether the link at file leads to a name inside its own folder (or below it).
bool LeadsInside(const fs::path& file) {
    std::error_code error;
    const fs::path folder = fs::canonical(FolderOf(file), error);
    if (error) return false;
    fs::path target = fs::read_symlink(file, error);
    if (error) return false;
    // A relative link target counts from the link's own folder, not from the working folder.
    if (target.is_relative()) target = FolderOf(file) / target;
    // The weak form accepts a target that does not exist yet, while still resolving links and ".."
    // in the part that does.
    target = fs::weakly_canonical(target, error);
    if (error) return false;
    // Both paths are canonical, so comparing text is enough. With folder /data, /data/a/b gives
    // a/b and passes; /etc/x gives ../etc/x and fails.
    const fs::path relative = target.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Renames the link itself and leaves its target untouched. Guard reports the file missing whether
// or not this succeeds.
void SetAsideLink(const fs::path& file) {
    std::error_code error;
    const fs::path target = fs::read_symlink(file, error);
    const std::string stamp = DataFile::UtcStamp(DeviceClock::NowUnixSeconds());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        fs::path aside = file;
        aside += ".link-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        struct stat taken {};
        // rename would silently replace an existing entry, so taken names are skipped; lstat also
        // sees dangling links. The second try ends in "-2".
        if (::lstat(aside.c_str(), &taken) == 0) continue;
        if (::rename(file.c_str(), aside.c_str()) != 0) break;
        Log::Warning("Data file " + file.string() + " was a link to " + target.string() +
                     ", outside the data folder; set the link aside as " + aside.filename().string());
        return;
    }
    Log::Error("Data file " + file.string() + " is a link to " + target.string() +
               ", outside the data folder, and could not be set aside; it is not used");
}

bool WriteAll(int descriptor, std::string_view data, std::string& why) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t step = ::write(descriptor, data.data() + written, data.size() - written);
        if (step < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, or the loop could spin forever.
        if (step <= 0) {
            why = step < 0 ? ErrorText(errno) : "nothing could be written";
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    return true;
}

// The permission bits the file at file has now (through a link inside the folder), if any.
std::optional<mode_t> ModeOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return status.st_mode & 07777;
}

// The process's umask, read without changing it (umask() itself would, for a moment, for every
// thread).
mode_t ProcessUmask() {
    std::string why;
    if (const auto status = DataFile::Read("/proc/self/status", why)) {
        const std::size_t at = status->find("\nUmask:");
        // Seven is the length of the searched text including its newline; strtoul skips the tab
        // after it and reads octal.
        if (at != std::string::npos)
            return static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8)) & 0777;
    }
    return 022;
}

// Makes a finished rename survive a power loss. Errors are ignored because the new file is already
// in place by then.
void SyncFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

DataFile::Kind DataFile::Guard(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return Kind::Missing;
    if (S_ISLNK(status.st_mode)) {
        if (!LeadsInside(file)) {
            SetAsideLink(file);
            return Kind::Missing;
        }
        // The first status described the link; this one describes its target. A dangling link
        // inside the folder fails here and counts as missing.
        if (::stat(file.c_str(), &status) != 0) return Kind::Missing;
    }
    return S_ISREG(status.st_mode) ? Kind::Regular : Kind::Other;
}

DataFile::Kind DataFile::GuardDatabase(const fs::path& file) {
    // SQLite opens these files by name beside the database, so links at those names need the same
    // treatment. Their kinds are ignored; only the main file's is returned.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path beside = file;
        beside += companion;
        Guard(beside);
    }
    return Guard(file);
}

std::optional<std::string> DataFile::Read(const fs::path& file, std::string& why) {
    const Kind kind = Guard(file);
    if (kind != Kind::Regular) {
        why = kind == Kind::Missing ? "it is missing" : "it is not a regular file";
        return std::nullopt;
    }
    // O_NONBLOCK: a FIFO put in its place since the look above still cannot hold the open.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        why = ErrorText(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::string text;
    // Checks the opened file itself, since the name may have changed hands after Guard.
    bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (!ok) why = "it is not a regular file";
    char buffer[16384];
    while (ok) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            why = ErrorText(errno);
            ok = false;
        }
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    if (!ok) return std::nullopt;
    return text;
}

// Writes a temporary file beside the target, then renames it over the name, so readers see the old
// content or the new, never a mixture. Only a folder at the name is refused; a link inside the
// data folder is itself replaced, not its target.
bool DataFile::Replace(const fs::path& file, std::string_view data, mode_t mode, std::string& why, bool keepMode) {
    if (Guard(file) == Kind::Other) {
        struct stat status {};
        if (::lstat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            why = "a folder stands at its name";
            return false;
        }
    }
    // mkstemp makes the name with O_CREAT|O_EXCL: a link or file someone placed is never reused.
    std::string temporary = file.string() + ".tmp-XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        why = ErrorText(errno);
        return false;
    }
    // fchmod ignores the umask, so it is applied by hand for a new file: 0666 with umask 022
    // becomes 0644. Without keepMode the mode is used exactly as given.
    const mode_t chosen = keepMode ? ModeOf(file).value_or(mode & ~ProcessUmask()) : mode;
    bool ok = ::fchmod(descriptor, chosen) == 0;
    if (!ok) why = ErrorText(errno);
    ok = ok && WriteAll(descriptor, data, why);
    // The data must reach the disk before the rename, or a crash could leave the name pointing at
    // an empty file.
    if (ok && ::fsync(descriptor) != 0) {
        why = ErrorText(errno);
        ok = false;
    }
    // close runs even after a failure; testing ok second keeps the first reason in why.
    if (::close(descriptor) != 0 && ok) {
        why = ErrorText(errno);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        why = ErrorText(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(file));
    return true;
}

// Truncates on opening, so a failed write leaves the file short. The mode 0644 applies only when
// the file is created.
bool DataFile::WriteInPlace(const fs::path& path, std::string_view data, std::string& why) {
    // O_NONBLOCK: a FIFO nobody reads is refused at once instead of holding the open.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        why = ErrorText(errno);
        return false;
    }
    // Back to blocking writes: a pipe with a slow reader would otherwise return EAGAIN, which
    // WriteAll treats as failure.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    bool ok = WriteAll(descriptor, data, why);
    if (::close(descriptor) != 0 && ok) {
        why = ErrorText(errno);
        ok = false;
    }
    return ok;
}

// Makes each missing level in turn: /a/b tries /, /a, then /a/b. Only new folders get 0700;
// existing ones keep their permissions.
bool DataFile::MakePrivateFolder(const fs::path& folder, std::string& why) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
        // Some systems refuse to make "/" with another error than EEXIST (the browser build's
        // file system says EINVAL): a folder that is already there is all that is asked for.
        const int refused = errno;
        // stat may overwrite errno, so the mkdir error is saved for the message.
        struct stat existing {};
        if (::stat(made.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) continue;
        errno = refused;
        why = "cannot make " + made.string() + ": " + ErrorText(errno);
        return false;
    }
    struct stat status {};
    // EEXIST is also what mkdir reports for a plain file, so the end result is checked once more.
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        why = folder.string() + " is not a folder";
        return false;
    }
    return true;
}

// Gives sortable text without colons, fit for file names: 0 becomes 19700101T000000Z.
std::string DataFile::UtcStamp(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace platform
