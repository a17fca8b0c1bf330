#include "platform/input/Input.h"

namespace platform {

Input::State Input::state_;
std::deque<Input::Event> Input::queue_;
bool Input::multiTouch_ = false;

void Input::QueuePointerDown(Vec2 pixels) { queue_.push_back({Event::Kind::PointerDown, pixels, Key::Count, {}}); }
void Input::QueuePointerMove(Vec2 pixels) { queue_.push_back({Event::Kind::PointerMove, pixels, Key::Count, {}}); }
void Input::QueuePointerUp(Vec2 pixels) { queue_.push_back({Event::Kind::PointerUp, pixels, Key::Count, {}}); }
void Input::QueueKeyDown(Key key) { queue_.push_back({Event::Kind::KeyDown, {}, key, {}}); }
void Input::QueueKeyUp(Key key) { queue_.push_back({Event::Kind::KeyUp, {}, key, {}}); }
void Input::QueueText(std::string utf8) { queue_.push_back({Event::Kind::Text, {}, Key::Count, std::move(utf8)}); }

void Input::SetKeyboardFocused(bool focused) {
    if (focused) {
        keyboardFocused_ = true;
        keyboardReleasePending_ = false;
    } else if (keyboardFocused_) {
        keyboardReleasePending_ = true;
    }
}

void Input::BeginFrame() {
    withheld_ = false;
    if (keyboardReleasePending_) keyboardFocused_ = false;
    keyboardReleasePending_ = false;
    state_.pointerPressed = false;
    state_.pointerReleased = false;
    state_.keyPressed.fill(false);
    state_.keyReleased.fill(false);
    state_.typedText.clear();
    bool pointerChanged = false;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyChanged{};
    while (!queue_.empty()) {
        const Event event = queue_.front();
        switch (event.kind) {
            case Event::Kind::PointerMove:
                state_.pointerPosition = event.position;
                break;
            case Event::Kind::PointerDown:
                if (pointerChanged) return;  // the next frame takes it
                pointerChanged = true;
                state_.pointerPosition = event.position;
                if (!state_.pointerHeld) state_.pointerPressed = true;
                state_.pointerHeld = true;
                break;
            case Event::Kind::PointerUp:
                if (pointerChanged) return;
                pointerChanged = true;
                state_.pointerPosition = event.position;
                if (state_.pointerHeld) state_.pointerReleased = true;
                state_.pointerHeld = false;
                break;
            case Event::Kind::KeyDown:
            case Event::Kind::KeyUp: {
                const std::size_t key = Index(event.key);
                if (key >= keyChanged.size()) break;
                if (keyChanged[key]) return;
                keyChanged[key] = true;
                const bool down = event.kind == Event::Kind::KeyDown;
                if (down && !state_.keyHeld[key]) state_.keyPressed[key] = true;
                if (!down && state_.keyHeld[key]) state_.keyReleased[key] = true;
                state_.keyHeld[key] = down;
                break;
            }
            case Event::Kind::Text:
                state_.typedText += event.text;
                break;
        }
        queue_.pop_front();
    }
}

void Input::Reset() {
    state_ = State{};
    queue_.clear();
    withheld_ = false;
    keyboardFocused_ = false;
    keyboardReleasePending_ = false;
}

}  // namespace platform
