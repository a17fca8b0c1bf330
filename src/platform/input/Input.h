#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Vec2.h"
// The screen's size in pixels comes with the input that is measured in it.
#include "platform/input/Screen.h"

namespace platform {

/// The keys the game and the drivers read.
enum class Key : std::uint8_t { S, A, Q, Space, Escape, F11, Enter, Alt, Left, Right, Up, Down, Backspace, Count };
static_assert(static_cast<int>(Key::Count) <= 16, "a replay keeps the keys in 16-bit masks");

/// Everything one frame's input readers see (Input::FrameState): what a replay records and
/// plays back.
struct InputFrameState {
    bool pointerPressed = false;
    bool pointerHeld = false;
    bool pointerReleased = false;
    Vec2 pointerPosition;
    std::uint16_t keysPressed = 0;  ///< bit i: Key(i)
    std::uint16_t keysHeld = 0;
    std::uint16_t keysReleased = 0;
    std::string typedText;
    bool withheld = false;  ///< the service overlays took the frame's pointer and keys
    bool operator==(const InputFrameState&) const = default;
};

/// Pointer and keyboard state of the frame. The pointer is the primary mouse button or the first
/// touch; positions are in screen pixels with the origin at the bottom-left corner.
///
/// Real events (from the window driver) and injected ones (tests, the bot, scenario scripts) go
/// through the same queue; the frame's state is latched from it at frame step 1. One pointer
/// transition is taken per frame, so a press and release queued together read as a press in one
/// frame and a release in the next, and every press is seen by whoever polls.
class Input {
public:
    /// The pointer went down in this frame.
    static bool PointerPressed() { return !Here().withheld && Here().state.pointerPressed; }
    /// The pointer is down.
    static bool PointerHeld() { return !Here().withheld && Here().state.pointerHeld; }
    /// The pointer went up in this frame.
    static bool PointerReleased() { return !Here().withheld && Here().state.pointerReleased; }
    /// Pointer position in pixels, origin bottom-left.
    static Vec2 PointerPosition() { return Here().state.pointerPosition; }

    /// The key went down in this frame (never while a text field has the keyboard).
    static bool KeyPressed(Key key) { return !Here().keyboardFocused && FieldKeyPressed(key); }
    /// The key is down (never while a text field has the keyboard).
    static bool KeyHeld(Key key) { return !Here().keyboardFocused && FieldKeyHeld(key); }
    /// The key went up in this frame (never while a text field has the keyboard).
    static bool KeyReleased(Key key) {
        return !Here().keyboardFocused && !Here().withheld && Here().state.keyReleased[Index(key)];
    }

    /// A text field takes the keyboard (true) or gives it back (false). While it has it, the
    /// letters and the Space typed into it are no shortcuts: KeyPressed, KeyHeld and KeyReleased
    /// read nothing for everyone else, and the field reads its keys through FieldKeyPressed and
    /// FieldKeyHeld. Giving it back takes effect at the next frame's step 1, so the key that
    /// ended the typing (Enter, Escape) reaches nobody else either.
    static void SetKeyboardFocused(bool focused);
    /// True while a text field has the keyboard.
    static bool KeyboardFocused() { return Here().keyboardFocused; }
    /// The key went down in this frame, for the text field that has the keyboard.
    static bool FieldKeyPressed(Key key) { return !Here().withheld && Here().state.keyPressed[Index(key)]; }
    /// The key is down, for the text field that has the keyboard.
    static bool FieldKeyHeld(Key key) { return !Here().withheld && Here().state.keyHeld[Index(key)]; }

    /// The text typed in this frame (UTF-8, as the keyboard layout gives it); empty when none.
    static const std::string& TypedText() { return Here().withheld ? kNoText : Here().state.typedText; }

    /// Takes the rest of this frame's pointer and keys for whoever read them first (the service
    /// overlays at frame step 1): until the next frame's step 1 everyone else reads nothing
    /// pressed, held or released. What was latched is kept for the next frame's transitions.
    /// In a frame imposed from a replay the recorded choice stands and this does nothing.
    static void Withhold() {
        if (!Here().imposed) Here().withheld = true;
    }
    /// True while this frame's pointer and keys are withheld.
    static bool Withheld() { return Here().withheld; }

    /// Whether more than one touch is taken (off: only the first touch drives the pointer).
    static bool MultiTouchEnabled() { return Here().multiTouch; }
    static void SetMultiTouchEnabled(bool enabled) { Here().multiTouch = enabled; }

    // --- Event queue ------------------------------------------------------------------------
    static void QueuePointerDown(Vec2 pixels);
    static void QueuePointerMove(Vec2 pixels);
    static void QueuePointerUp(Vec2 pixels);
    static void QueueKeyDown(Key key);
    static void QueueKeyUp(Key key);
    /// Text typed on the keyboard (UTF-8); texts queued for one frame are joined.
    static void QueueText(std::string utf8);

    /// Frame step 1: clears the per-frame flags and applies queued events.
    /// A frame imposed since the last one is taken instead (and the queue forgotten).
    static void BeginFrame();

    /// Everything one frame's readers see: what a replay records and plays back.
    using FrameState = InputFrameState;
    /// The frame's latched state as its readers see it (after the overlays took their share).
    static FrameState Snapshot();
    /// The next BeginFrame takes this state as it is, instead of the queued events.
    static void ImposeNextFrame(FrameState state);
    /// Forgets every queued event and all state (tests, new engine).
    static void Reset();

private:
    struct Event {
        enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text } kind;
        Vec2 position;
        Key key = Key::Count;
        std::string text;
    };
    struct State {
        bool pointerPressed = false;
        bool pointerHeld = false;
        bool pointerReleased = false;
        Vec2 pointerPosition;
        std::array<bool, static_cast<std::size_t>(Key::Count)> keyPressed{};
        std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld{};
        std::array<bool, static_cast<std::size_t>(Key::Count)> keyReleased{};
        std::string typedText;
    };
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

    // What the façade keeps between calls, in the current Runtime.
    struct Record {
        State state;
        std::deque<Event> queue;
        bool multiTouch = false;
        bool withheld = false;
        bool keyboardFocused = false;
        bool keyboardReleasePending = false;
        bool imposed = false;  ///< this frame came from ImposeNextFrame
        bool imposePending = false;
        FrameState pending;
    };
    static Record& Here() { return Runtime::Current().Get<Record>(); }
    static inline const std::string kNoText;
};

}  // namespace platform
