#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace platform {

class Button;

/// A one-line text entry. Put it on an object with a Button: a press on it gives it the keyboard,
/// a press anywhere else, Enter or Escape takes it away again. While it has the keyboard, typed
/// text is appended (control characters dropped, at most MaxBytes bytes of UTF-8) and Backspace
/// removes the last character, and held down goes on removing them, as a desktop text box does. Losing the keyboard commits the text: the commit handler accepts
/// it, or refuses it and the text goes back to the last accepted one.
class TextField : public Behaviour {
public:
    /// Decides whether a committed text is taken; true keeps it.
    using CommitHandler = std::function<bool(const std::string&)>;

    /// The label that shows the text (with a caret while the field has the keyboard).
    Ref<Text> label;

    const std::string& GetText() const { return text_; }
    /// Sets the text as accepted, without a commit.
    void SetText(std::string text);
    bool Focused() const { return focused_; }
    /// Gives the field the keyboard, or takes it away (which commits).
    void SetFocused(bool focused);
    void SetCommitHandler(CommitHandler handler) { onCommit_ = std::move(handler); }
    std::size_t MaxBytes() const { return maxBytes_; }
    void SetMaxBytes(std::size_t bytes) { maxBytes_ = bytes; }

    /// Replaces the text with one typed elsewhere (the browser page's text box), takes the
    /// keyboard away and commits it.
    void TakeEnteredText(const std::string& entered);
    /// Whether the browser page's text box is editing this field's text (set when it gets the
    /// keyboard in the browser build, cleared when the text comes back).
    bool AwaitingPage() const { return awaitingPage_; }

    /// Takes this frame's presses, keys and typed text.
    void OnUpdate() override;
    /// A field hidden with its screen commits what was typed.
    void OnDisable() override;

    /// text without its last UTF-8 character (a lone continuation byte counts as one).
    static std::string WithoutLastCharacter(const std::string& text);

    /// Held Backspace repeats after this long, seconds.
    static constexpr float kRepeatDelay = 0.5f;
    /// Then removes a character this often, seconds.
    static constexpr float kRepeatInterval = 1.0f / 25.0f;

private:
    /// True in the frames where Backspace removes a character: when pressed, then repeating.
    bool BackspaceRepeats();
    void Type(const std::string& typed);
    void Commit();
    void ShowText();

    std::string text_;
    std::string accepted_;
    bool focused_ = false;
    bool awaitingPage_ = false;
    float backspaceHeld_ = 0.0f;  ///< unscaled seconds since Backspace went down
    std::size_t maxBytes_ = 32;
    CommitHandler onCommit_;
};

}  // namespace platform
