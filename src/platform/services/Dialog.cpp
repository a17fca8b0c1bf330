/*
 * Builds a modal dialog out of UI elements under one overlay root, and reports which dialogs are
 * still up. Show checks the button count, opens the overlay, then places backdrop, card, title,
 * text lines and buttons by arithmetic on fixed sizes, the card's height following from the
 * wrapped text. Button clicks and Escape end in one shared press function, which accepts the first
 * answer, closes the overlay and then passes on the index. Each dialog shown is also recorded on
 * the layer, and Showing prunes that record before reading it.
 */
#include "platform/services/Dialog.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/SpriteFactory.h"
#include "platform/scene/Scene.h"
#include "platform/services/OverlayLayer.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/TextFit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

constexpr std::size_t kMaximumButtons = 3;
constexpr float kCardWidth = 460.0f;
constexpr float kPadding = 30.0f;
constexpr float kTitleHeight = 60.0f;
constexpr float kLineHeight = 34.0f;
constexpr float kButtonHeight = 84.0f;
constexpr float kButtonGap = 16.0f;
constexpr float kButtonLabelInset = 14.0f;
constexpr int kButtonFontSize = 28;

// Callers compute position as an offset from the parent's centre, with y growing upward.
SceneObject* AddElement(Scene& scene, SceneObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    SceneObject* object = scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

void AddText(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
             bool bold, Rgba colour, Vec2 position, Vec2 size) {
    auto* label = AddElement(scene, parent, name, position, size)->AddComponent<Text>(text);
    label->SetFontSize(fontSize);
    label->SetBold(bold);
    label->SetColor(colour);
}

/// A line broken at spaces into pieces of at most Dialog::kLineCharacters bytes (a word longer
/// than that stays whole).
void Wrap(const std::string& line, std::vector<std::string>& lines) {
    std::istringstream words(line);
    std::string current;
    for (std::string word; words >> word;) {
        // The 1 counts the joining space: 30 bytes held plus a 5-byte word make 36 and fit, while
        // a 6-byte word starts a new piece. Testing for an empty current keeps an overlong first
        // word from pushing a blank line ahead of itself.
        if (!current.empty() && current.size() + 1 + word.size() > Dialog::kLineCharacters) {
            lines.push_back(current);
            current.clear();
        }
        current += (current.empty() ? "" : " ") + word;
    }
    // Pushed even when empty, so a blank line in the text keeps its row: "a\n\nb" gives three
    // lines.
    lines.push_back(current);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::istringstream stream(text);
    // A trailing '\n' adds no row, because getline finds nothing after it.
    for (std::string line; std::getline(stream, line);) Wrap(line, lines);
    return lines;
}

/// The whole screen, dimmed; it takes every press that misses the card's buttons.
void AddBackdrop(Scene& scene, SceneObject* root, Rgba colour) {
    SceneObject* backdrop = AddElement(scene, root, "Backdrop", {}, {});
    // Anchors on the parent's opposite corners stretch the element over it, so the zero size given
    // above is enough.
    backdrop->GetComponent<RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backdrop->AddComponent<Image>()->SetColor(colour);
}

/// One size for every button label, the largest at which the longest fits its button: buttons
/// side by side read alike.
int LabelSize(const DialogSpec& spec, float labelWidth) {
    FontLibrary fonts;
    int size = kButtonFontSize;
    for (const DialogButton& button : spec.buttons) {
        // The running minimum is also the size each fit starts from, so a later label can lower
        // the result but never raise it again.
        size = std::min(size, TextFit::Size(fonts, button.label, size, true, labelWidth));
    }
    return size;
}

/// The buttons, side by side across the card, centred on y.
void AddButtons(Scene& scene, SceneObject* card, const DialogSpec& spec, float y,
                const std::function<void(int)>& press) {
    const float count = static_cast<float>(spec.buttons.size());
    // Two buttons get (460 - 60 - 16) / 2 = 192 each, three about 122.7. The division relies on
    // Show having refused an empty button list.
    const float width = (kCardWidth - 2.0f * kPadding - (count - 1.0f) * kButtonGap) / count;
    const float labelWidth = width - 2.0f * kButtonLabelInset;
    const int labelSize = LabelSize(spec, labelWidth);
    for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
        // Centre of button i, measured from the card's middle. With two buttons of 192 the centres
        // are -230 + 30 + 96 = -104 and -104 + 208 = 104.
        const float x = -kCardWidth * 0.5f + kPadding + width * 0.5f + static_cast<float>(i) * (width + kButtonGap);
        SceneObject* object = AddElement(scene, card, spec.buttons[i].objectName, {x, y}, {width, kButtonHeight});
        object->AddComponent<Image>(SpriteFactory::RoundedRect(width, kButtonHeight, kButtonHeight * 0.3f))
            ->SetColor(spec.style.button);
        auto* button = object->AddComponent<Button>();
        // The label keeps clear of the button's rounded ends.
        AddText(scene, object, "Label", spec.buttons[i].label, labelSize, true, spec.style.buttonInk, {},
                {labelWidth, kButtonHeight});
        // Each handler holds its own copy of press and its index, since both must outlive this
        // call.
        button->AddClickHandler([press, index = static_cast<int>(i)] { press(index); });
    }
}

}  // namespace

SceneObject* Dialog::Show(OverlayLayer& layer, const DialogSpec& spec, ResultCallback onResult) {
    // Checked before anything is opened, so a refusal leaves nothing to undo.
    if (spec.buttons.empty() || spec.buttons.size() > kMaximumButtons) {
        Log::Error("Dialog '" + spec.name + "' not shown: it needs one to three buttons, not " +
                   std::to_string(spec.buttons.size()));
        return nullptr;
    }
    // The answer: the dialog closes first, so that the callback may open another one.
    auto answered = std::make_shared<bool>(false);
    // Filled in after Open returns: Open needs the escape action first, and that action needs the
    // root. The copies of press share this holder and the answered flag, so a click and an Escape
    // cannot both count.
    auto root = std::make_shared<Ref<SceneObject>>();
    // The layer is captured by reference and must outlive every handler made here.
    auto press = [&layer, answered, root, onResult = std::move(onResult)](int index) {
        if (*answered) return;
        *answered = true;
        // If the root is already gone there is nothing to close, but the callback still gets the
        // answer.
        if (SceneObject* live = root->Get()) layer.Close(live);
        if (onResult) onResult(index);
    };
    const int last = static_cast<int>(spec.buttons.size()) - 1;
    SceneObject* made = layer.Open(spec.name, [press, last] { press(last); });
    *root = made;

    // The card, sized to its lines, centred on the screen.
    Scene& scene = layer.Contents();
    AddBackdrop(scene, made, spec.style.backdrop);
    const std::vector<std::string> lines = Lines(spec.text);
    const float linesHeight = kLineHeight * static_cast<float>(lines.size());
    // The four paddings lie above the title, between title and text, between text and buttons, and
    // below the buttons. Two lines give 120 + 60 + 68 + 84 = 332.
    const float height = kPadding * 4.0f + kTitleHeight + linesHeight + kButtonHeight;
    SceneObject* card = AddElement(scene, made, "Card", {}, {kCardWidth, height});
    card->AddComponent<Image>(SpriteFactory::RoundedRect(kCardWidth, height, 28.0f))->SetColor(spec.style.card);

    // Title, lines and buttons, top down.
    float y = height * 0.5f - kPadding - kTitleHeight * 0.5f;
    AddText(scene, card, "Title", spec.title, 36, true, spec.style.ink, {0.0f, y},
            {kCardWidth - 2.0f * kPadding, kTitleHeight});
    // y is the centre of the row being placed. In a card 332 high the title sits at 106, the lines
    // at 29 and -5, and the buttons at -94, which leaves the 30 of padding between the last line
    // and the buttons.
    y -= kTitleHeight * 0.5f + kPadding + kLineHeight * 0.5f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        AddText(scene, card, "Line" + std::to_string(i), lines[i], 22, false, spec.style.ink, {0.0f, y},
                {kCardWidth - 2.0f * kPadding, kLineHeight});
        y -= kLineHeight;
    }
    AddButtons(scene, card, spec, -height * 0.5f + kPadding + kButtonHeight * 0.5f, press);
    // The record keeps its own copy of the spec, so the caller's may go away while the dialog is
    // up.
    layer.Dialogs().push_back({Ref<SceneObject>(made), spec});
    return made;
}

std::vector<DialogSpec> Dialog::Showing() {
    OverlayLayer* layer = OverlayLayer::Current();
    if (!layer) return {};
    // A reference, so the erase below shortens the layer's own list and not a copy.
    std::vector<OverlayLayer::OpenDialog>& open = layer->Dialogs();
    // A closed dialog is hidden at once and destroyed at the end of its frame.
    std::erase_if(open, [](const OverlayLayer::OpenDialog& dialog) {
        const SceneObject* root = dialog.root.Get();
        return !root || !root->ActiveSelf();
    });
    std::vector<DialogSpec> specs;
    for (const OverlayLayer::OpenDialog& dialog : open) specs.push_back(dialog.spec);
    return specs;
}

}  // namespace platform
