#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/services/NativeShare.h"
#include "game/services/ShareManager.h"
#include "game/services/SharePanel.h"
#include "game/services/SocialFixture.h"
#include "game/services/WebShareLink.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/render/Png.h"
#include "platform/services/Clipboard.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/FolderOpener.h"
#include "platform/services/OverlayLayer.h"
#include "platform/ui/Text.h"
#include "platform/services/UrlOpener.h"

namespace vellix::testing {
namespace {

namespace fs = std::filesystem;

TEST(WebShareLinkTest, EncodesEveryCharacterThatCouldChangeTheAddress) {
    struct Row {
        std::string text, encoded;
    };
    // Text is escaped byte by byte in UTF-8, so ö, the bytes C3 B6, becomes %C3%B6. A space
    // becomes %20 and a real plus sign %2B, which keeps the two apart.
    const std::vector<Row> rows = {
        {"plain-text_1.0~", "plain-text_1.0~"},
        {"a&b=c", "a%26b%3Dc"},
        {"#1 score", "%231%20score"},
        {"line\nnext", "line%0Anext"},
        {"Größe é ß", "Gr%C3%B6%C3%9Fe%20%C3%A9%20%C3%9F"},
        {"50% + ?/", "50%25%20%2B%20%3F%2F"},
    };
    for (const Row& row : rows) EXPECT_EQ(WebShareLink::Encode(row.text), row.encoded) << row.text;
    // The text is encoded before it goes in, and both placeholders are filled. A template without
    // a placeholder comes back unchanged.
    EXPECT_EQ(WebShareLink::Make("https://share.example/?t={text}&u={text}", "a&b"),
              "https://share.example/?t=a%26b&u=a%26b");
    EXPECT_EQ(WebShareLink::Make("https://share.example/", "a"), "https://share.example/");
}

class ShareTest : public SocialFixture {
protected:
    /// The panel's lines of one text (name, name2, name3, ...), and the path they show joined.
    static std::pair<std::vector<std::string>, std::string> PanelLines(const std::string& name) {
        std::vector<std::string> lines;
        platform::Scene& overlay = platform::OverlayLayer::Current()->Contents();
        for (int line = 1;; ++line) {
            platform::SceneObject* object = overlay.Find(line == 1 ? name : name + std::to_string(line));
            const auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
            if (!text) break;
            lines.push_back(text->GetText());
        }
        std::string whole;
        for (std::size_t i = 1; i < lines.size(); ++i) whole += lines[i];
        return {lines, whole};
    }
};

// A headless share writes the frame as the screenshot file (and a dated copy in the pictures
// folder) and opens the panel, whose buttons copy the text, show the folder and open the web
// share link.
TEST_F(ShareTest, WritesTheFrameAndShowsThePanel) {
    Set("share.message", "Top score & more #1\nÜber!");
    Set("share.webUrlTemplate", "https://share.example/post?text={text}");
    Launch(&SocialScene, true);
    RunFrames(2);
    ShareManager::instance->share();
    ShareManager::instance->share();  // one share at a time
    RunFrames(3);

    const fs::path file = platform::DataDirectory::InUse() / "stackScreenshot.png";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp")));
    const auto written = platform::Png::Load(file.string());
    ASSERT_TRUE(written && NativeShare::Screenshot());
    EXPECT_EQ(*written, *NativeShare::Screenshot());
    EXPECT_EQ(written->width, 540);
    EXPECT_EQ(written->height, 960);
    EXPECT_TRUE(SharePanel::Showing());
    const NativeShare::Outcome& outcome = NativeShare::LastOutcome();
    EXPECT_EQ(outcome.checks, 1);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(fs::path(outcome.copiedTo).parent_path(), folder / "Pictures");
    EXPECT_TRUE(fs::exists(outcome.copiedTo));

    Click("CopyTextButton");
    EXPECT_EQ(platform::Clipboard::LastText(), "Top score & more #1\nÜber!");
    EXPECT_EQ(SharePanel::Status(), "Copied!");
    // The folder with the dated copy, where the player goes looking for the picture.
    Click("OpenFolderButton");
    EXPECT_EQ(platform::FolderOpener::History(),
              std::vector<std::string>{fs::path(outcome.copiedTo).parent_path().string()});
    // Long paths break after a folder, never inside a name.
    for (const auto& [lines, whole] : {PanelLines("SavedText"), PanelLines("CopyText")}) {
        ASSERT_GT(lines.size(), 2u) << whole;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].back(), '/') << lines[i];
    }
    EXPECT_EQ(PanelLines("SavedText").second, file.string());
    EXPECT_EQ(PanelLines("CopyText").second, outcome.copiedTo);
    EXPECT_EQ(PanelLines("SavedText").first.back(), "stackScreenshot.png");
    EXPECT_EQ(PanelLines("CopyText").first.back(), fs::path(outcome.copiedTo).filename().string());
    Click("WebShareButton");
    EXPECT_EQ(
        platform::UrlOpener::History(),
        std::vector<std::string>{"https://share.example/post?text=Top%20score%20%26%20more%20%231%0A%C3%9Cber%21"});
    const auto dump = Dump()["share"];
    EXPECT_EQ(dump["lastPath"], file.string());
    EXPECT_EQ(dump["panelShown"], true);
    Click("CloseShareButton");
    EXPECT_FALSE(SharePanel::Showing());
}

// A folder that cannot be written ends the share within three frames, with the reason on the
// panel, and leaves no earlier screenshot to be shared by mistake.
TEST_F(ShareTest, AnUnwritableFolderEndsTheShareWithTheFailureShown) {
    // A plain file stands where a parent directory is needed, so creating the data folder fails
    // even for a user whom permission bits would not stop.
    std::ofstream(folder / "not-a-folder") << "x";
    platform::DataDirectory::Use(folder / "not-a-folder" / "data");
    Launch(&SocialScene, true);
    RunFrames(2);
    ShareManager::instance->share();
    int frames = 0;
    // The cap of ten frames turns a share that never ends into a failed check below instead of a
    // hang.
    while (ShareManager::instance->Sharing() && frames < 10) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_LE(frames, 3);
    EXPECT_NE(NativeShare::LastOutcome().failure, "");
    EXPECT_TRUE(SharePanel::Showing());
    EXPECT_EQ(Dump()["share"]["failure"], NativeShare::LastOutcome().failure);
    Click("CloseShareButton");
    EXPECT_FALSE(SharePanel::Showing());
}

TEST_F(ShareTest, NoCaptureIsAFailureToo) {
    // Nothing is drawn in this launch, so there is no frame to capture.
    Launch(&SocialScene, false);
    RunFrames(2);
    ShareManager::instance->share();
    RunFrames(2);
    EXPECT_EQ(NativeShare::LastOutcome().failure, "The screen could not be captured.");
    EXPECT_TRUE(SharePanel::Showing());
}

}  // namespace
}  // namespace vellix::testing
