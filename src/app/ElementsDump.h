#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The animated elements of the screens shown, as JSON, part of the state dump:
///   elements  [{path, scale, alpha, pressable, entering}] in screen and hierarchy order: the path
///             as in `texts` ("MainMenuGUI/PlayButton"), the local scale (x), the element's own
///             alpha, whether a click on it would be taken now (buttons only; null for other
///             elements) and whether its entrance is still running.
///   leavingScreens  the screens that still show while their exit effects play (names of the
///             screens' objects, as the first segment of `path`), in scene order.
class ElementsDump {
public:
    /// The keys above, as one object to merge into the state dump.
    static nlohmann::json Capture();
};

}  // namespace vellix
