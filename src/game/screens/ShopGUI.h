#pragma once

#include "platform/core/Rgba.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The shop screen: the selected skin's name, its price with the diamond icon while it is
/// locked, the player's diamonds, and the unlock, play and back buttons. An owned skin shows
/// the play button (wear it); a locked one its price and the unlock button. Back and play
/// return to the menu.
class ShopGUI : public platform::Behaviour {
public:
    /// Set at creation.
    static inline platform::Ref<ShopGUI> instance;

    platform::Ref<platform::Text> selectedItemText;
    platform::Ref<platform::Text> selectedItemPriceText;
    platform::Ref<platform::Text> specialPointsText;
    /// Tells whether the selected skin is the one in use; empty for the others.
    platform::Ref<platform::Text> selectedItemStateText;
    platform::Ref<platform::SceneObject> unlockButton;
    platform::Ref<platform::SceneObject> playButton;
    platform::Ref<platform::Image> bottomSpecialPointImage;
    /// The unlock button's face: drawn dimmed while the diamonds do not cover the price.
    platform::Ref<platform::Image> unlockButtonFace;
    platform::Rgba affordableColour = platform::Rgba::White();
    platform::Rgba unaffordableColour = platform::Rgba::White();

    void OnCreate() override;
    /// Both buttons start hidden; the per-frame step shows the right one.
    void OnStart() override;
    /// Rewrites the labels and switches the buttons for the selected skin.
    void OnUpdate() override;

    /// Buys the selected skin when it is locked and the diamonds cover its price.
    void onUnlockButtonClick();
    /// Puts the selected skin in use, when owned, and returns to the menu.
    void onPlayButtonClick();
    /// Returns to the menu; the skin in use stays.
    void OnBackButtonClick();

private:
    void ShowOwned();
    void ShowLocked();
    /// Back to the menu; after a finished run the field is made afresh for the next one.
    void ReturnToMenu();
};

}  // namespace vellix
