#pragma once

namespace platform {
class WindowDriver;
}

namespace vellix {

/// What the browser page and its checks may ask of the running game (functions exported from the
/// WebAssembly module; nothing in the desktop build):
///   vellix_state_dump()         the state dump (StateDump) as JSON text
///   vellix_frames()             frames the engine has run since start-up
///   vellix_button_point(name)   {"x", "y", "settled"}: the centre of the active button of that name
///                               in CSS pixels from the canvas' top-left corner, whether it takes a
///                               press now; null when there is none
///   vellix_text_entered(text)   the text the page's text box holds for the game's text field
class WebExports {
public:
    /// The window driver whose screen the points are measured on.
    static void UseDriver(platform::WindowDriver* driver);
};

}  // namespace vellix
