#pragma once

namespace platform {
class Scene;
}

namespace vellix::uikit {
struct ScreenParts;
}

namespace vellix {

/// The menu's decorations that run by themselves: the title's letters cycling through the ball
/// colours, the play button's arrow nudging sideways, and, when the menu has its like button, a
/// fan of lights turning around it, an arrow stepping towards it and a breathing description,
/// the button hiding once the page has been liked.
class MenuDecorations {
public:
    /// Adds them to the menu screen's parts; call before the menu is first shown.
    static void Attach(platform::Scene& scene, const uikit::ScreenParts& menu);
};

}  // namespace vellix
