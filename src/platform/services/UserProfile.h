#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// What the desktop says about the player: the login name and the pictures folder.
class UserProfile {
public:
    /// The login name (the account's, else $USER), or "Player" when none can be had.
    static std::string LoginName();
    /// The user's pictures folder: $XDG_PICTURES_DIR when set to an absolute path, else
    /// ~/Pictures; empty when there is no home either.
    static std::filesystem::path PicturesFolder();
};

}  // namespace platform
