#include "platform/ui/TextField.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

namespace platform {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool IsContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

/// The length of the first UTF-8 character of text at from, continuation bytes included.
std::size_t CharacterLength(const std::string& text, std::size_t from) {
    // Starting one past from makes the length at least 1, so Type moves on even at a stray
    // continuation byte.
    std::size_t end = from + 1;
    while (end < text.size() && IsContinuation(static_cast<unsigned char>(text[end]))) ++end;
    return end - from;
}

}  // namespace

void TextField::SetText(std::string text) {
    text_ = std::move(text);
    accepted_ = text_;
    ShowText();
}

void TextField::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Input::SetKeyboardFocused(focused_);
    if (!focused_) Commit();
    ShowText();
#ifdef __EMSCRIPTEN__
    // A phone shows its keyboard only for the page's own text box: the page shows one over the
    // game and hands its text back through vellix_text_entered.
    if (focused_) {
        awaitingPage_ = true;
        EM_ASM(
            {
                if (Module.vellix) Module.vellix.editText(UTF8ToString($0), $1);
            },
            text_.c_str(), static_cast<int>(maxBytes_));
    }
#endif
}

void TextField::TakeEnteredText(const std::string& entered) {
    awaitingPage_ = false;
    text_.clear();
    Type(entered);
    focused_ = false;
    Commit();
    ShowText();
}

void TextField::OnUpdate() {
    if (Input::PointerPressed()) {
        const Button* own = Owner().GetComponent<Button>();
        SetFocused(own && UiModule::PressedButton() == own);
    }
    if (!focused_) return;
    if (Input::FieldKeyPressed(Key::Enter) || Input::FieldKeyPressed(Key::Escape)) {
        SetFocused(false);
        return;
    }
    if (BackspaceRepeats()) text_ = WithoutLastCharacter(text_);
    Type(Input::TypedText());
    ShowText();
}

bool TextField::BackspaceRepeats() {
    if (Input::FieldKeyPressed(Key::Backspace)) {
        backspaceHeld_ = 0.0f;
        return true;
    }
    if (!Input::FieldKeyHeld(Key::Backspace)) return false;
    // Unscaled: a field on the pause screen types at the same pace.
    const float before = backspaceHeld_;
    backspaceHeld_ += Time::UnscaledDeltaTime();
    if (backspaceHeld_ < kRepeatDelay) return false;
    const auto repeats = [](float held) {
        return held < kRepeatDelay ? -1 : static_cast<int>((held - kRepeatDelay) / kRepeatInterval);
    };
    return repeats(backspaceHeld_) != repeats(before);
}

void TextField::OnDisable() { SetFocused(false); }

void TextField::Type(const std::string& typed) {
    // Whole characters only: one that does not fit leaves the text as it is.
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t length = CharacterLength(typed, at);
        const bool control = length == 1 && IsControl(static_cast<unsigned char>(typed[at]));
        // With 31 of 32 bytes used, a two-byte character is skipped, yet a one-byte character
        // after it still fits.
        if (!control && text_.size() + length <= maxBytes_) text_.append(typed, at, length);
        at += length;
    }
}

void TextField::Commit() {
    if (text_ == accepted_) return;
    // Without a handler, any text is accepted.
    if (onCommit_ && !onCommit_(text_)) text_ = accepted_;
    else accepted_ = text_;
}

void TextField::ShowText() {
    if (Text* shown = label.Get()) shown->SetText(focused_ ? text_ + "|" : text_);
}

std::string TextField::WithoutLastCharacter(const std::string& text) {
    if (text.empty()) return text;
    // Steps back over continuation bytes to the lead byte: "aé" is three bytes, start goes from 2
    // to 1, and "a" remains.
    std::size_t start = text.size() - 1;
    while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
    return text.substr(0, start);
}

}  // namespace platform
