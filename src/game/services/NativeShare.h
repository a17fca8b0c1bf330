#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/render/RgbImage.h"
#include "platform/scene/StepRoutine.h"

namespace vellix {

/// Shares a screenshot with a text. The routine captures the finished frame, writes it as
/// "stackScreenshot.png" in the data directory (through a temporary file renamed over it, so a
/// failed write never leaves half a picture), checks that the file decodes (at most three
/// times, a frame apart), and then shares: on the desktop, a copy goes to the pictures folder
/// under a dated name and the share panel opens on the overlay. Every failure ends the routine
/// with the share panel saying what went wrong.
class NativeShare {
public:
    /// How the last share ended.
    struct Outcome {
        std::string path;      ///< the screenshot file
        std::string text;      ///< the text shared with it
        std::string copiedTo;  ///< the dated copy in the pictures folder, or empty
        std::string failure;   ///< what went wrong, or empty
        int checks = 0;        ///< times the file was checked
    };

    /// Checks of the written file before the share gives up.
    static constexpr int kMaximumChecks = 3;

    /// The share routine for text; the behaviour that runs it owns it.
    static platform::StepRoutine ShareScreenshotWithText(std::string text);
    /// The screenshot file: the data directory followed by "/stackScreenshot.png".
    static std::filesystem::path getPath();
    /// Captures the screen into the screenshot (the previous one is freed); false when the
    /// engine draws nowhere.
    static bool TakeScreenshot();
    /// Writes the screenshot to getPath(); the reason it could not, or empty.
    static std::string SaveScreenshotAsFile();
    /// True when the file at getPath() reads back as a picture of the screenshot's size.
    static bool screenshotSaved();
    /// The desktop share: the dated copy, and the share panel with the text and the picture.
    static void Share(const std::string& shareText, const std::string& imagePath);

    /// The last capture, if any.
    static const std::optional<platform::RgbImage>& Screenshot() { return Here().screenshotTex; }
    /// How the last share went (empty before the first).
    static const Outcome& LastOutcome() { return Here().last; }
    /// Forgets the capture and the outcome (tests, a new engine).
    static void Reset();

private:
    static std::string CopyToPictures(const std::filesystem::path& image);
    static void Fail(const std::string& why);

    // What the share keeps between calls, in the current Runtime.
    struct Record {
        std::optional<platform::RgbImage> screenshotTex;
        Outcome last;
    };
    static Record& Here() { return platform::Runtime::Current().Get<Record>(); }
};

}  // namespace vellix
