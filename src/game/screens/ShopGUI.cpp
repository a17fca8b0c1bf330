/*
 * Keeps the shop screen in step with ShopHandler and ScoreHandler by reading them afresh in each
 * update instead of being told of changes. OnUpdate rewrites the labels, and ShowOwned or
 * ShowLocked picks the button that fits the selected skin. The click handlers only change the
 * shop's state, and a later update makes the result visible. Back and play both leave through
 * ReturnToMenu.
 */
#include "game/screens/ShopGUI.h"

#include <string>

#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/screens/GUIManager.h"
#include "game/shop/ShopHandler.h"
#include "platform/engine/Engine.h"

namespace vellix {

using platform::Ref;

namespace {

// OnUpdate asks for the same state over and over, so the object is touched only when its state
// really differs.
void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

void SetText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void PlayClick() {
    if (SoundsManager* sounds = SoundsManager::instance.Get()) sounds->PlayMenuButtonSound();
}

}  // namespace

void ShopGUI::OnCreate() { instance = this; }

void ShopGUI::OnStart() {
    SetActive(unlockButton, false);
    SetActive(playButton, false);
}

void ShopGUI::OnUpdate() {
    const ShopHandler* shop = ShopHandler::instance.Get();
    const ShopItem* s = shop ? shop->selectedItem.Get() : nullptr;
    const int points = ScoreHandler::instance ? ScoreHandler::instance->specialPoints : 0;
    SetText(specialPointsText, std::to_string(points));
    if (!s) {
        // An empty strip: nothing to name, buy or wear.
        SetText(selectedItemText, "");
        SetText(selectedItemStateText, "");
        SetActive(unlockButton, false);
        SetActive(playButton, false);
        return;
    }
    SetText(selectedItemText, s->Owner().Name());
    SetText(selectedItemPriceText, std::to_string(s->price));
    // Three outcomes: "IN USE" for the skin being worn, "OWNED" for any other unlocked one, and
    // nothing for a locked one, which shows its price instead.
    SetText(selectedItemStateText, s->unlocked ? (s == shop->shopItemToUse.Get() ? "IN USE" : "OWNED") : "");
    if (s->unlocked) {
        ShowOwned();
    } else {
        ShowLocked();
        // An exact match is enough: with a price of 50, 50 diamonds give the affordable colour and
        // 49 the other. onUnlockButtonClick uses the same comparison, so the colour agrees with
        // what a click will do.
        if (unlockButtonFace) unlockButtonFace->SetColor(points >= s->price ? affordableColour : unaffordableColour);
    }
}

void ShopGUI::ShowOwned() {
    // The icon's state stands for the price text too, so the two must always be switched together,
    // here and in ShowLocked.
    if (bottomSpecialPointImage && bottomSpecialPointImage->Enabled()) {
        bottomSpecialPointImage->SetEnabled(false);
        if (selectedItemPriceText) selectedItemPriceText->SetEnabled(false);
    }
    SetActive(unlockButton, false);
    SetActive(playButton, true);
}

void ShopGUI::ShowLocked() {
    if (bottomSpecialPointImage && !bottomSpecialPointImage->Enabled()) {
        bottomSpecialPointImage->SetEnabled(true);
        if (selectedItemPriceText) selectedItemPriceText->SetEnabled(true);
    }
    SetActive(playButton, false);
    SetActive(unlockButton, true);
}

void ShopGUI::onUnlockButtonClick() {
    PlayClick();
    // A skin already owned is not sold twice (a second click before the button hides).
    ShopItem* selected = ShopHandler::instance ? ShopHandler::instance->selectedItem.Get() : nullptr;
    if (!selected || selected->unlocked) return;
    if (ScoreHandler::instance->specialPoints >= selected->price) selected->Buy();
}

void ShopGUI::onPlayButtonClick() {
    PlayClick();
    ShopHandler& shop = *ShopHandler::instance;
    // The selection is taken before ReturnToMenu deactivates the shop, so the skin put in use is
    // the one that was selected at the click.
    const Ref<ShopItem> selected = shop.selectedItem;
    ReturnToMenu();
    // Only an owned skin can be worn.
    if (selected && selected->unlocked) shop.SetShopItemToUse(selected.Get());
}

void ShopGUI::OnBackButtonClick() {
    PlayClick();
    ReturnToMenu();
}

void ShopGUI::ReturnToMenu() {
    // After a finished run every ball is gone: the next run needs a fresh field, as the
    // game-over screen's play button gives it.
    const bool runFinished = VellixGameManager::instance->gameState == VellixGameManager::GameState::gameover;
    GUIManager::instance->ShowMainMenuGUI();
    ShopHandler::instance->Deactivate();
    if (runFinished) platform::Engine::Current().RequestSceneReload();
}

}  // namespace vellix
