#pragma once

#include <string>

#include "platform/render/RgbImage.h"

namespace platform {
class SceneObject;
}

namespace vellix {

/// The desktop's share sheet, on the overlay above the screens: the screenshot's thumbnail,
/// where it was saved (and its dated copy in the pictures folder), and the buttons
/// `CopyTextButton` (the message to the clipboard), `OpenFolderButton` (the folder in the file
/// manager), `WebShareButton` (only when the settings give a web share address) and
/// `CloseShareButton` (Escape too). After a failed share it says what went wrong instead, with
/// the close button only. One panel at a time: opening one closes the one before.
class SharePanel {
public:
    /// Opens the panel for a saved screenshot; thumbnail may be null.
    static void Open(const std::string& text, const std::string& path, const std::string& copiedTo,
                     const platform::RgbImage* thumbnail);
    /// Opens the panel saying why the share failed.
    static void OpenFailure(const std::string& why);
    /// Closes the panel, if open.
    static void Close();
    /// True while the panel is open.
    static bool Showing();
    /// The panel's status line ("Copied!" after a copy), or empty.
    static std::string Status();

private:
    static platform::SceneObject* OpenCard(const std::string& title, float height);
};

}  // namespace vellix
