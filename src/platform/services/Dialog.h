#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Rgba.h"

namespace platform {

class OverlayLayer;
class SceneObject;

/// One button of a dialog: the name of its object (scripts click it by that name) and its label.
struct DialogButton {
    std::string objectName;
    std::string label;
};

/// How a dialog looks; the game passes its own palette.
struct DialogStyle {
    Rgba backdrop = Rgba::FromHex(0x000000, 0.7f);  ///< over the whole screen
    Rgba card = Rgba::FromHex(0x1f2533);
    Rgba ink = Rgba::White();  ///< title and text
    Rgba button = Rgba::FromHex(0x4a90e2);
    Rgba buttonInk = Rgba::White();
};

/// What a dialog says and offers.
struct DialogSpec {
    /// The name of the dialog's root object.
    std::string name = "Dialog";
    std::string title;
    /// Shown under the title; each '\n' starts a new line.
    std::string text;
    /// One to three buttons, left to right; Escape presses the last one.
    std::vector<DialogButton> buttons;
    DialogStyle style;
};

/// A modal dialog on the overlay layer: a dimmed screen, and on a card a title, a text and one to
/// three buttons. Pressing a button (or Escape, which stands for the last one) closes the dialog
/// and then calls onResult with the index of that button, on the frame thread; it is called once.
/// Laid out on the 540x960 reference frame: the card is 460 wide, the buttons share its width.
class Dialog {
public:
    /// Called with the index (0-based, in spec order) of the button that closed the dialog.
    using ResultCallback = std::function<void(int buttonIndex)>;

    /// Opens the dialog on layer; returns its root object, or null (logged) when the description
    /// has no button or more than three.
    static SceneObject* Show(OverlayLayer& layer, const DialogSpec& spec, ResultCallback onResult);
    /// What the dialogs open now say, in the order they were opened (for state dumps).
    static std::vector<DialogSpec> Showing();
    /// A long line of the text is broken at spaces into lines of at most this many characters,
    /// so that it fits the card.
    static constexpr std::size_t kLineCharacters = 36;
};

}  // namespace platform
