/*
 * Builds the share card on the overlay layer, either with the screenshot, message, saved paths and
 * buttons or as a short failure notice. Both forms go through OpenCard, which closes the earlier
 * panel and remembers the new root in PanelRoot. The button handlers, SetStatus and Status find
 * the panel again through that shared reference and by element name, so renaming "Card" or
 * "StatusText" in one place breaks the status line. Long texts are wrapped by BrokenPath first and
 * then laid out one text element per line by AddLines.
 */
#include "game/services/SharePanel.h"

#include <algorithm>
#include <memory>

#include "game/kit/UiKit.h"
#include "game/services/SocialSettings.h"
#include "game/services/WebShareLink.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Clipboard.h"
#include "platform/services/FolderOpener.h"
#include "platform/services/WebPage.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;

namespace {

constexpr const char* kPanelName = "SharePanel";
constexpr float kCardWidth = 480.0f;
constexpr float kThumbnailHeight = 300.0f;
constexpr std::size_t kPathLineCharacters = 40;

// The one open panel's root, shared by the static methods. It is read through Get and tested for
// null on each use, as the object may be gone.
Ref<SceneObject>& PanelRoot() {
    static Ref<SceneObject> root;
    return root;
}

platform::OverlayLayer* Layer() { return platform::OverlayLayer::Current(); }

/// A reduced copy of the screenshot, to fit height pixels high.
platform::SpriteRef Thumbnail(const platform::RgbImage& image, float height) {
    // Whole-number step between sampled pixels, rounded down, so the copy is at least as high as
    // asked for: 1920 rows for 300 give step 6 and 320 rows. An image lower than height keeps step
    // 1 and its own size.
    const int step = std::max(1, static_cast<int>(static_cast<float>(image.height) / height));
    platform::Image32 small;
    small.width = image.width / step;
    small.height = image.height / step;
    small.pixels.reserve(static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height));
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            const platform::RgbImage::Rgb pixel = image.At(x * step, y * step);
            // Packs the pixel as opaque ARGB: red 0x12, green 0x34 and blue 0x56 become
            // 0xff123456.
            small.pixels.push_back(0xff000000u | (std::uint32_t{pixel.r} << 16) | (std::uint32_t{pixel.g} << 8) |
                                   pixel.b);
        }
    }
    return std::make_shared<const platform::Sprite>("ShareThumbnail", std::move(small), 100.0f);
}

/// Where a word too long for a line is cut: after the last path separator that leaves a piece
/// of at most width characters, or at width when it has none (a file name is never cut
/// elsewhere while a folder can end the line).
std::size_t CutOfLongWord(const std::string& word, std::size_t width) {
    // The search starts at index width - 1, so a separator there still ends a piece of exactly
    // width characters. A separator at index 0 is passed over, as it would leave a line holding
    // nothing but the slash.
    const std::size_t separator = word.rfind('/', width - 1);
    return separator == std::string::npos || separator == 0 ? width : separator + 1;
}

/// Text broken into lines that fit the card: at spaces, and words too long for a line (paths)
/// after their folder separators.
std::string BrokenPath(const std::string& text) {
    std::string lines;
    std::string line;
    auto flush = [&] {
        if (!lines.empty()) lines += '\n';
        lines += line;
        line.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        // Without a further space the word runs to the end of the text, and the step past it then
        // ends the loop.
        const std::size_t space = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, space - at);
        at = space + 1;
        // The 1 is the joining space: a line of 20 takes a word of 19 to make 40 characters, but a
        // word of 20 starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > kPathLineCharacters) flush();
        // Each pass puts one piece on a line of its own. The last piece, never empty, stays in
        // word and can share its line with the words that follow.
        while (word.size() > kPathLineCharacters) {
            if (!line.empty()) flush();
            const std::size_t cut = CutOfLongWord(word, kPathLineCharacters);
            line = word.substr(0, cut);
            word.erase(0, cut);
            flush();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // Empty text still passes through flush and comes back as one empty line.
    if (!line.empty() || lines.empty()) flush();
    return lines;
}

std::size_t LineCount(const std::string& text) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void AddLines(platform::Scene& scene, SceneObject* card, const std::string& name, const std::string& text, float y,
              platform::Rgba colour) {
    std::size_t start = 0;
    // The comparison includes text.size(), so empty text makes one element and a final line break
    // adds an empty one, matching LineCount. The first element keeps the plain name, and the next
    // ones are called name2, name3 and so on.
    for (int line = 0; start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        AddText(scene, card, line == 0 ? name : name + std::to_string(line + 1), text.substr(start, end - start),
                {20, colour}, {0.0f, y - 28.0f * static_cast<float>(line)}, {kCardWidth - 40.0f, 28.0f});
        start = end + 1;
    }
}

platform::Button* AddPanelButton(platform::Scene& scene, SceneObject* card, const std::string& name,
                                 const std::string& label, Vec2 position, platform::Rgba colour) {
    return AddButton(scene, card, name, ButtonShape::Wide, position, {210.0f, 72.0f},
                     {colour, nullptr, label, kNavy, 24});
}

// Does nothing when the panel is closed or its card has no status line, as on the failure card.
void SetStatus(const std::string& status) {
    SceneObject* root = PanelRoot().Get();
    SceneObject* line = root ? root->FindChild("Card") : nullptr;
    line = line ? line->FindChild("StatusText") : nullptr;
    if (auto* text = line ? line->GetComponent<platform::Text>() : nullptr) text->SetText(status);
}

}  // namespace

SceneObject* SharePanel::OpenCard(const std::string& title, float height) {
    // PanelRoot holds a single panel, so the earlier one must be closed before its reference is
    // overwritten below.
    Close();
    platform::OverlayLayer* layer = Layer();
    if (!layer) {
        platform::Log::Info("Share panel not shown: there is no overlay layer");
        return nullptr;
    }
    SceneObject* root = layer->Open(kPanelName, [] { Close(); });
    PanelRoot() = root;
    platform::Scene& scene = layer->Contents();
    AddStretched(scene, root, "Backdrop")->AddComponent<platform::Image>()->SetColor(kNight.WithAlpha(0.8f));
    SceneObject* card = AddElement(scene, root, "Card", {0.0f, 0.0f}, {kCardWidth, height});
    auto* face = card->AddComponent<platform::Image>(CardFace({kCardWidth, height}));
    face->SetColor(kCard);
    face->SetPreserveAspect(false);
    AddText(scene, card, "Title", title, {38, kInk, true}, {0.0f, height * 0.5f - 45.0f}, {kCardWidth - 40.0f, 56.0f});
    return card;
}

void SharePanel::Open(const std::string& text, const std::string& path, const std::string& copiedTo,
                      const platform::RgbImage* thumbnail) {
    constexpr float kHeight = 860.0f;
    SceneObject* card = OpenCard("SHARE", kHeight);
    if (!card) return;
    platform::Scene& scene = Layer()->Contents();
    // Positions are measured from the card's centre, upwards. Half the height is 430, so the
    // thumbnail's centre lies at 430 - 90 - 150 = 190 and the message below it at 10.
    float y = kHeight * 0.5f - 90.0f - kThumbnailHeight * 0.5f;
    // The height test also guards the division below. Without a picture its space stays empty,
    // since y moves down by the same amount either way.
    if (thumbnail && thumbnail->height > 0) {
        // Keeps the screenshot's proportions: 1080 by 1920 is shown 168.75 wide and 300 high.
        const float width =
            kThumbnailHeight * static_cast<float>(thumbnail->width) / static_cast<float>(thumbnail->height);
        AddImage(scene, card, "Thumbnail", Thumbnail(*thumbnail, kThumbnailHeight), platform::Rgba::White(), {0.0f, y},
                 {width, kThumbnailHeight});
    }
    y -= kThumbnailHeight * 0.5f + 30.0f;
    AddText(scene, card, "MessageText", "\"" + text + "\"", {22, kYellow}, {0.0f, y}, {kCardWidth - 40.0f, 30.0f});
    y -= 40.0f;
    // In a browser the picture went to the share sheet or the downloads, not to a path worth showing.
    if (!platform::WebPage::InBrowser()) {
        const std::string saved = "Saved as\n" + BrokenPath(path);
        AddLines(scene, card, "SavedText", saved, y, kMutedInk);
        // Moves down by the lines really used: a path that fits one line makes two with its
        // heading, so y drops by 56 + 12 = 68.
        y -= 28.0f * static_cast<float>(LineCount(saved)) + 12.0f;
    }
    if (!copiedTo.empty()) AddLines(scene, card, "CopyText", "A copy is in\n" + BrokenPath(copiedTo), y, kMutedInk);
    // The buttons are placed from the bottom edge, here at -430 + 150 = -280, so wrapped paths
    // above do not shift them.
    const float row = -kHeight * 0.5f + 150.0f;
    // The handler holds its own copy of text, because it runs after Open has returned and the
    // caller's string may be gone.
    AddPanelButton(scene, card, "CopyTextButton", "COPY TEXT", {-115.0f, row}, kSky)->AddClickHandler([text] {
        SetStatus(platform::Clipboard::SetText(text) ? "Copied!" : "Could not copy the text.");
    });
    // The folder the player will look in: the one with the dated copy, when there is one.
    const std::string folder = std::filesystem::path(copiedTo.empty() ? path : copiedTo).parent_path().string();
    // A browser has no folder to open: the picture went to its share sheet or its downloads.
    if (!platform::WebPage::InBrowser()) {
        AddPanelButton(scene, card, "OpenFolderButton", "OPEN FOLDER", {115.0f, row}, kGold)->AddClickHandler([folder] {
            if (!platform::FolderOpener::Open(folder)) SetStatus("Could not open the folder.");
        });
    }
    const std::string urlTemplate = SocialSettings::ShareWebUrlTemplate();
    if (!urlTemplate.empty()) {
        // The link is made now and stored in the handler, so a later change of the setting does
        // not reach an open panel.
        AddPanelButton(scene, card, "WebShareButton", "SHARE ON WEB", {-115.0f, row - 88.0f}, kLavender)
            ->AddClickHandler([url = WebShareLink::Make(urlTemplate, text)] { platform::UrlOpener::Open(url); });
    }
    // With no web button beside it, the close button moves to the middle of its row.
    AddPanelButton(scene, card, "CloseShareButton", "CLOSE", {urlTemplate.empty() ? 0.0f : 115.0f, row - 88.0f}, kPink)
        ->AddClickHandler([] { Close(); });
    // Starts empty and is filled by SetStatus from the button handlers, which look it up by this
    // name.
    AddText(scene, card, "StatusText", "", {22, kGreen}, {0.0f, row + 60.0f}, {kCardWidth - 40.0f, 30.0f});
}

void SharePanel::OpenFailure(const std::string& why) {
    constexpr float kHeight = 360.0f;
    SceneObject* card = OpenCard("Share failed", kHeight);
    if (!card) return;
    platform::Scene& scene = Layer()->Contents();
    // The reason is wrapped like a path, so a long sentence breaks at its spaces and a long file
    // name after its folders.
    AddLines(scene, card, "FailureText", BrokenPath(why), 40.0f, kInk);
    AddPanelButton(scene, card, "CloseShareButton", "CLOSE", {0.0f, -kHeight * 0.5f + 70.0f}, kPink)
        ->AddClickHandler([] { Close(); });
}

void SharePanel::Close() {
    SceneObject* root = PanelRoot().Get();
    platform::OverlayLayer* layer = Layer();
    // A root that is gone or already inactive is not handed to the layer again. The reference is
    // cleared in every case, so OpenCard can call this with no panel open.
    if (root && layer && root->ActiveSelf()) layer->Close(root);
    PanelRoot() = nullptr;
}

bool SharePanel::Showing() {
    const SceneObject* root = PanelRoot().Get();
    // A remembered root is not enough: one that still exists but has been made inactive counts as
    // closed.
    return root && root->ActiveSelf();
}

// Empty text has several meanings: no panel, a failure card without a status line, or no message
// set yet.
std::string SharePanel::Status() {
    SceneObject* root = PanelRoot().Get();
    SceneObject* card = root ? root->FindChild("Card") : nullptr;
    SceneObject* line = card ? card->FindChild("StatusText") : nullptr;
    const auto* text = line ? line->GetComponent<platform::Text>() : nullptr;
    return text ? text->GetText() : "";
}

}  // namespace vellix
