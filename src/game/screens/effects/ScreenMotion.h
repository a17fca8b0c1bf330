#pragma once

#include <initializer_list>
#include <string_view>

namespace platform {
class SceneObject;
}

namespace vellix {

class GUICanvas;
class GUIElement;

/// How a screen builder makes its screen move: the screen's canvas, elements that pop in one
/// after the other, and buttons that breathe once they have settled. Everything here is scene
/// set-up; the behaviours do the rest when the screen shows.
namespace motion {

/// The pop-in of a screen's elements: a short overshoot, each element a little after the one
/// before it.
struct PopIn {
    float firstDelay = 0.0f;  ///< seconds before the first element starts
    float stagger = 0.03f;    ///< seconds between two elements' starts
    float velocity = 6.5f;    ///< local-scale units per second
    float overshoot = 0.12f;  ///< how far past its size an element grows
};

/// The breathing of a button that invites a press.
struct Breath {
    float offset = 0.05f;    ///< how far past its size it swells
    float velocity = 0.14f;  ///< local-scale units per second (a cycle of about a second)
};

/// Makes the screen whose root is root animate its elements when it shows; screens that freeze
/// the game animate on unscaled time.
GUICanvas* AnimateScreen(platform::SceneObject* root, bool unscaledTime = false);

/// Makes object pop in, delay seconds after its screen shows.
GUIElement* AddPopIn(platform::SceneObject* object, float delay, const PopIn& popIn = {});

/// Makes every child of frame pop in, in sibling order, except those named in skip. Returns the
/// delay a next element would get.
float PopInChildren(platform::SceneObject* frame, const PopIn& popIn = {},
                    std::initializer_list<std::string_view> skip = {});

/// Makes an element that pops in breathe once its pop-in has settled (no pop-in: from the start).
void AddBreathing(platform::SceneObject* object, const Breath& breath = {});

}  // namespace motion
}  // namespace vellix
