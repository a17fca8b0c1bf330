#pragma once

#include "game/kit/UiKit.h"
#include "platform/services/Dialog.h"

namespace vellix {

/// The game's dialogs in the palette of its screens.
inline platform::DialogStyle GameDialogStyle() {
    platform::DialogStyle style;
    style.backdrop = uikit::kNight.WithAlpha(0.75f);
    style.card = uikit::kCard;
    style.ink = uikit::kInk;
    style.button = uikit::kSky;
    style.buttonInk = uikit::kNavy;
    return style;
}

}  // namespace vellix
