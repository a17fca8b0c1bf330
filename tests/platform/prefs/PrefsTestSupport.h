#pragma once

// Helpers shared by the preference store tests: scratch folders and raw file contents.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <system_error>

#include "platform/prefs/PrefsEntry.h"
#include "support/ScratchFolder.h"

namespace platform {

// Readable test failures: key = 12 or key = "text" (long texts cut short).
inline void PrintTo(const PrefsEntry& entry, std::ostream* out) {
    *out << entry.key << " = ";
    if (const std::optional<std::int64_t> number = IntegerOf(entry.value)) {
        *out << *number;
    } else {
        const std::string& text = std::get<std::string>(entry.value);
        *out << '"' << text.substr(0, 40)
             << (text.size() > 40 ? "...\" (" + std::to_string(text.size()) + " bytes)" : "\"");
    }
}

}  // namespace platform

namespace platform::prefs_test {

// A scratch folder with the preference store's file in it.
class ScratchFolder : public testkit::ScratchFolder {
public:
    ScratchFolder() : testkit::ScratchFolder("prefs-test") {}
    std::filesystem::path StoreFile() const { return Path() / "prefs.sqlite3"; }
};

// While alive, no file of this process may grow past bytes, as on a full disk: writes past it
// fail with EFBIG (the signal that would come with them is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t previous_ = SIG_DFL;
};

inline std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

}  // namespace platform::prefs_test
