/*
 * Wires the play's objects together by filling their callable members with small lambdas. Connect
 * finds each object that owns links and hands it to a helper, which assigns them; later the owner
 * calls a link without knowing the class behind it. The lambdas capture no scene object from the
 * time of wiring, so a target may appear, vanish or be replaced afterwards. When a target is
 * absent, an action does nothing and a query answers false or null.
 */
#include "game/scene/PlayLinks.h"

#include "game/balls/AutoShoot.h"
#include "game/balls/BallsManager.h"
#include "game/gameflow/GameEventsCollection.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/screens/GUIManager.h"
#include "game/screens/InGameGUI.h"
#include "game/screens/LeaderboardGUI.h"
#include "game/screens/OneMoreChanceGUI.h"
#include "game/screens/SavingNotice.h"
#include "game/screens/ShopGUI.h"
#include "game/services/AdNetworks.h"
#include "game/services/Leaderboard.h"
#include "game/services/RewardedVideoAds.h"
#include "game/services/RunTape.h"
#include "game/shop/ShopHandler.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

namespace {

// Showing goes through the router, which may do more than set one flag: the game-over screen also
// hides the menu, and a new second-chance offer clears the remembered focus loss.
void ConnectScreens(RunLinks& links) {
    links.showInGameScreen = [] {
        if (GUIManager* gui = GUIManager::instance.Get()) gui->ShowInGameGUI();
    };
    // The router has no operation for hiding this screen, so the link switches off the screen's
    // own object.
    links.hideInGameScreen = [] {
        if (InGameGUI* inGame = InGameGUI::instance.Get()) inGame->Owner().SetActive(false);
    };
    links.showGameOverScreen = [] {
        if (GUIManager* gui = GUIManager::instance.Get()) gui->ShowGameOverGUI();
    };
    // Lets the game's flow ask before it shows the offer, because ShowOneMoreChanceGUI uses its
    // screen reference without a null check.
    links.secondChanceScreenBuilt = [] {
        const GUIManager* gui = GUIManager::instance.Get();
        return gui && gui->oneMoreChanceGUI;
    };
    links.showSecondChanceScreen = [] {
        if (GUIManager* gui = GUIManager::instance.Get()) gui->ShowOneMoreChanceGUI();
    };
    links.pauseIfFocusLostDuringVideo = [] {
        if (GUIManager* gui = GUIManager::instance.Get()) gui->PauseIfFocusLostDuringVideo();
    };
    // Without a router this answers false, so play is not held up by screens that do not exist.
    links.freezingScreenShowing = [] {
        const GUIManager* gui = GUIManager::instance.Get();
        return gui && gui->FreezingScreenShowing();
    };
    links.showSavingNotice = [] { SavingNotice::Show(); };
}

void ConnectAdsAndBoard(RunLinks& links) {
    links.showBanner = [] {
        if (AdNetworks* ads = AdNetworks::instance.Get()) ads->ShowBanner();
    };
    links.hideBanner = [] {
        if (AdNetworks* ads = AdNetworks::instance.Get()) ads->HideBanner();
    };
    links.showInterstitial = [] {
        if (AdNetworks* ads = AdNetworks::instance.Get()) ads->ShowInterstitial();
    };
    // The readiness check is passed to RunTape as a callable rather than as a finished answer, so
    // RunTape's result is what the game gets. With no video service RunTape is not consulted at
    // all.
    links.secondChanceVideoReady = [] {
        const RewardedVideoAds* videos = RewardedVideoAds::instance.Get();
        return videos && RunTape::VideoReadyForSecondChance([videos] { return videos->IsVideoReady(); });
    };
    links.reportScore = [](std::int64_t score) {
        if (Leaderboard* board = Leaderboard::instance.Get()) board->reportScore(score);
    };
}

void ConnectManager(VellixGameManager& manager) {
    ConnectScreens(manager.links);
    ConnectAdsAndBoard(manager.links);
    manager.links.spawnStartingBatch = [] {
        if (BallsManager* balls = BallsManager::instance.Get()) balls->SpawnStartingBatch();
    };
}

void ConnectEvents(GameEventsCollection& events) {
    events.startAutomaticFire = [] {
        if (AutoShoot* autoShoot = AutoShoot::instance.Get()) autoShoot->ActivateAutoShoot();
    };
    events.stopAutomaticFire = [] {
        if (AutoShoot* autoShoot = AutoShoot::instance.Get()) autoShoot->StopAutoShoot();
    };
}

void ConnectAutomaticFire(AutoShoot& autoShoot) {
    autoShoot.spawnPowerup = [] {
        if (PowerupSpawner* spawner = PowerupSpawner::instance.Get()) spawner->SpawnRandomPowerup();
    };
}

// The skin is read from the shop item at each call, so a change of item shows at the next one.
// Null means there is no shop, no chosen item or no sprite on it, and the caller must handle that.
void ConnectBalls(BallsManager& balls) {
    balls.skinInUse = []() -> const platform::SpriteRenderer* {
        const ShopHandler* shop = ShopHandler::instance.Get();
        if (!shop || !shop->shopItemToUse) return nullptr;
        return shop->shopItemToUse->Owner().GetComponent<platform::SpriteRenderer>();
    };
}

// One link both opens and closes the screen. The router's shop reference is tested as well as the
// router, since it is set separately from the other screens.
void ConnectShop(ShopHandler& shop) {
    shop.showScreen = [](bool shown) {
        if (GUIManager* router = GUIManager::instance.Get(); router && router->shopGUI) {
            router->shopGUI->Owner().SetActive(shown);
        }
    };
}

void ConnectLeaderboard(Leaderboard& board) {
    board.screenBuilt = [] { return LeaderboardGUI::instance.Get() != nullptr; };
    board.openScreen = [](const std::vector<platform::ScoreRow>& scores, std::optional<std::int64_t> highlightId) {
        if (LeaderboardGUI* screen = LeaderboardGUI::instance.Get()) screen->Open(scores, highlightId);
    };
}

}  // namespace

// Run this after the owners exist: one that is missing now is skipped and keeps whatever links it
// had. The order of these lines does not matter, as no link is called here, and a repeated call
// simply assigns the links again.
void PlayLinks::Connect() {
    if (VellixGameManager* manager = VellixGameManager::instance.Get()) ConnectManager(*manager);
    if (GameEventsCollection* events = GameEventsCollection::instance.Get()) ConnectEvents(*events);
    if (AutoShoot* autoShoot = AutoShoot::instance.Get()) ConnectAutomaticFire(*autoShoot);
    if (BallsManager* balls = BallsManager::instance.Get()) ConnectBalls(*balls);
    if (ShopHandler* shop = ShopHandler::instance.Get()) ConnectShop(*shop);
    if (Leaderboard* board = Leaderboard::instance.Get()) ConnectLeaderboard(*board);
}

}  // namespace vellix
