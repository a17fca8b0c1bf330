#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace testkit {

/// A fresh folder of its own under the system's temporary folder, removed with everything in it
/// when the holder goes. The purpose names it ("vellix-<purpose>-XXXXXX"), so that a folder left
/// behind by a killed run says which tests made it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("vellix-" + purpose + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                                    std::error_code(errno, std::generic_category()));
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testkit
