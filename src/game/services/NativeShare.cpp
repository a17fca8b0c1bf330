#include "game/services/NativeShare.h"

#include <ctime>
#include <system_error>

#include "game/services/SharePanel.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/render/Png.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/UserProfile.h"
#include "platform/services/WebPage.h"

namespace vellix {

namespace fs = std::filesystem;

namespace {

/// "vellix-20260131-235959.png" for the time of the share.
std::string DatedName(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    char text[64] = "vellix.png";
    // The name uses local time and whole seconds. If the conversion fails, the plain "vellix.png"
    // set above remains.
    if (localtime_r(&time, &local)) std::strftime(text, sizeof text, "vellix-%Y%m%d-%H%M%S.png", &local);
    return text;
}

}  // namespace

platform::StepRoutine NativeShare::ShareScreenshotWithText(std::string text) {
    Here().last = Outcome{getPath().string(), text, "", "", 0};
    // The frame being shown is complete.
    co_await platform::EndOfFrame();
    if (!TakeScreenshot()) {
        Fail("The screen could not be captured.");
        co_return;
    }
    if (const std::string why = SaveScreenshotAsFile(); !why.empty()) {
        Fail(why);
        co_return;
    }
    // A few checks, a frame apart, rather than one a frame for ever.
    while (!screenshotSaved()) {
        if (Here().last.checks >= kMaximumChecks) {
            Fail("The screenshot file could not be read back.");
            co_return;
        }
        co_await platform::NextFrame();
    }
    Share(text, getPath().string());
}

fs::path NativeShare::getPath() {
    std::error_code error;
    const fs::path folder = fs::absolute(platform::DataDirectory::InUse(), error);
    // If the absolute path cannot be worked out, the data directory is used as it was given.
    return (error ? platform::DataDirectory::InUse() : folder) / "stackScreenshot.png";
}

bool NativeShare::TakeScreenshot() {
    Here().screenshotTex.reset();  // the previous capture is freed before the next is taken
    Here().screenshotTex = platform::ScreenCapture::ReadPixels();
    return Here().screenshotTex.has_value();
}

std::string NativeShare::SaveScreenshotAsFile() {
    const fs::path path = getPath();
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // Png::Save replaces the file only once the new one is whole on the disk, so a full disk
    // keeps the last good screenshot.
    if (!platform::Png::Save(path.string(), *Here().screenshotTex)) {
        return "The screenshot could not be saved in " + path.parent_path().string() + ".";
    }
    return "";
}

bool NativeShare::screenshotSaved() {
    ++Here().last.checks;
    const std::optional<platform::RgbImage> image = platform::Png::Load(getPath().string());
    return image && Here().screenshotTex && image->width == Here().screenshotTex->width &&
           image->height == Here().screenshotTex->height;
}

void NativeShare::Share(const std::string& shareText, const std::string& imagePath) {
    // In a browser the page shares through its own sheet (or downloads the picture and copies
    // the text); there is no pictures folder to copy to.
    if (platform::WebPage::InBrowser()) platform::WebPage::Share(imagePath, shareText);
    else Here().last.copiedTo = CopyToPictures(imagePath);
    platform::Log::Info("Shared screenshot " + imagePath);
    SharePanel::Open(shareText, imagePath, Here().last.copiedTo,
                     Here().screenshotTex ? &*Here().screenshotTex : nullptr);
}

std::string NativeShare::CopyToPictures(const fs::path& image) {
    const fs::path folder = platform::UserProfile::PicturesFolder();
    if (folder.empty()) return "";
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path copy = folder / DatedName(platform::DeviceClock::NowUnixSeconds());
    // Two shares within one second get the same name, and the later one replaces the earlier. This
    // call also resets the error left by creating the folder, so only the copy's own result is
    // tested below.
    fs::copy_file(image, copy, fs::copy_options::overwrite_existing, error);
    if (error) {
        platform::Log::Warning("Could not copy the screenshot to " + folder.string() + ": " + error.message());
        return "";
    }
    return copy.string();
}

void NativeShare::Fail(const std::string& why) {
    Here().last.failure = why;
    platform::Log::Warning("Share failed: " + why);
    SharePanel::OpenFailure(why);
}

void NativeShare::Reset() {
    Here().screenshotTex.reset();
    Here().last = Outcome{};
}

}  // namespace vellix
