/*
 * Queues pointer, key and text events and turns them once per frame into the state that the
 * polling calls read. The Queue calls only append; BeginFrame latches from the front of the queue,
 * or takes a whole state handed over by ImposeNextFrame. Snapshot yields such a state in the same
 * form, so a recorded frame can be imposed later. Everything is kept in one record of the current
 * Runtime, so a new Runtime starts with an empty queue.
 */
#include "platform/input/Input.h"

namespace platform {

void Input::QueuePointerDown(Vec2 pixels) {
    Here().queue.push_back({Event::Kind::PointerDown, pixels, Key::Count, {}});
}
void Input::QueuePointerMove(Vec2 pixels) {
    Here().queue.push_back({Event::Kind::PointerMove, pixels, Key::Count, {}});
}
void Input::QueuePointerUp(Vec2 pixels) { Here().queue.push_back({Event::Kind::PointerUp, pixels, Key::Count, {}}); }
void Input::QueueKeyDown(Key key) { Here().queue.push_back({Event::Kind::KeyDown, {}, key, {}}); }
void Input::QueueKeyUp(Key key) { Here().queue.push_back({Event::Kind::KeyUp, {}, key, {}}); }
void Input::QueueText(std::string utf8) {
    Here().queue.push_back({Event::Kind::Text, {}, Key::Count, std::move(utf8)});
}

// Taking the focus works at once and cancels a release still waiting; giving it back only marks it
// for BeginFrame, and does nothing when no field has the keyboard.
void Input::SetKeyboardFocused(bool focused) {
    if (focused) {
        Here().keyboardFocused = true;
        Here().keyboardReleasePending = false;
    } else if (Here().keyboardFocused) {
        Here().keyboardReleasePending = true;
    }
}

namespace {

// Packs key i into bit i: with S (0) and Q (2) down the mask is 1 + 4 = 5. Unmask turns 5 back
// into the same two keys.
std::uint16_t Mask(const std::array<bool, static_cast<std::size_t>(Key::Count)>& keys) {
    std::uint16_t mask = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]) mask = static_cast<std::uint16_t>(mask | (1u << i));
    }
    return mask;
}

void Unmask(std::uint16_t mask, std::array<bool, static_cast<std::size_t>(Key::Count)>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = (mask >> i) & 1u;
}

}  // namespace

// Copies the latched flags unfiltered, with withheld beside them, so imposing the result gives
// readers the same answers as in the recorded frame.
Input::FrameState Input::Snapshot() {
    const Record& here = Here();
    FrameState frame;
    frame.pointerPressed = here.state.pointerPressed;
    frame.pointerHeld = here.state.pointerHeld;
    frame.pointerReleased = here.state.pointerReleased;
    frame.pointerPosition = here.state.pointerPosition;
    frame.keysPressed = Mask(here.state.keyPressed);
    frame.keysHeld = Mask(here.state.keyHeld);
    frame.keysReleased = Mask(here.state.keyReleased);
    frame.typedText = here.state.typedText;
    frame.withheld = here.withheld;
    return frame;
}

// A second call before the next BeginFrame replaces the first state.
void Input::ImposeNextFrame(FrameState state) {
    Here().pending = std::move(state);
    Here().imposePending = true;
}

void Input::BeginFrame() {
    Record& here = Here();
    // Runs before the imposed branch, so a waiting release takes effect in either kind of frame.
    if (here.keyboardReleasePending) here.keyboardFocused = false;
    here.keyboardReleasePending = false;
    here.imposed = here.imposePending;
    here.imposePending = false;
    if (here.imposed) {
        // Real events queued meanwhile are dropped, so they cannot surface in a later frame.
        here.queue.clear();
        here.state.pointerPressed = here.pending.pointerPressed;
        here.state.pointerHeld = here.pending.pointerHeld;
        here.state.pointerReleased = here.pending.pointerReleased;
        here.state.pointerPosition = here.pending.pointerPosition;
        Unmask(here.pending.keysPressed, here.state.keyPressed);
        Unmask(here.pending.keysHeld, here.state.keyHeld);
        Unmask(here.pending.keysReleased, here.state.keyReleased);
        here.state.typedText = std::move(here.pending.typedText);
        here.withheld = here.pending.withheld;
        return;
    }
    // Held flags and the pointer position are not cleared: they carry over until an event changes
    // them.
    Here().withheld = false;
    Here().state.pointerPressed = false;
    Here().state.pointerReleased = false;
    Here().state.keyPressed.fill(false);
    Here().state.keyReleased.fill(false);
    Here().state.typedText.clear();
    bool pointerChanged = false;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyChanged{};
    // An event leaves the queue only after its case breaks. A return keeps it at the front with
    // all later ones behind it, so order holds: down, up, text gives a press this frame, then the
    // release and the text in the next.
    while (!Here().queue.empty()) {
        const Event event = Here().queue.front();
        switch (event.kind) {
            case Event::Kind::PointerMove: Here().state.pointerPosition = event.position; break;
            case Event::Kind::PointerDown:
                if (pointerChanged) return;  // the next frame takes it
                pointerChanged = true;
                Here().state.pointerPosition = event.position;
                // A down while already held moves the pointer but is no new press; likewise an up
                // without a hold is no release.
                if (!Here().state.pointerHeld) Here().state.pointerPressed = true;
                Here().state.pointerHeld = true;
                break;
            case Event::Kind::PointerUp:
                if (pointerChanged) return;
                pointerChanged = true;
                Here().state.pointerPosition = event.position;
                if (Here().state.pointerHeld) Here().state.pointerReleased = true;
                Here().state.pointerHeld = false;
                break;
            case Event::Kind::KeyDown:
            case Event::Kind::KeyUp: {
                const std::size_t key = Index(event.key);
                // Key::Count has no slot in the arrays, so such an event is dropped.
                if (key >= keyChanged.size()) break;
                // The limit is per key: S down and A down share a frame, while S down and S up
                // take two.
                if (keyChanged[key]) return;
                keyChanged[key] = true;
                const bool down = event.kind == Event::Kind::KeyDown;
                if (down && !Here().state.keyHeld[key]) Here().state.keyPressed[key] = true;
                if (!down && Here().state.keyHeld[key]) Here().state.keyReleased[key] = true;
                Here().state.keyHeld[key] = down;
                break;
            }
            case Event::Kind::Text: Here().state.typedText += event.text; break;
        }
        Here().queue.pop_front();
    }
}

void Input::Reset() {
    Here().state = State{};
    Here().queue.clear();
    Here().withheld = false;
    Here().keyboardFocused = false;
    Here().keyboardReleasePending = false;
    Here().imposed = false;
    Here().imposePending = false;
}

}  // namespace platform
