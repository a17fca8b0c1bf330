/*
 * Gives each of the five social services a root object of its own, so that one can be kept or
 * removed without touching the others. Nothing is wired between them here, and no pointers are
 * handed back.
 */
#include "game/scene/SocialScene.h"

#include "game/services/FBLikeToUnlock.h"
#include "game/services/Leaderboard.h"
#include "game/services/RateManager.h"
#include "game/services/RateUsPopup.h"
#include "game/services/ShareManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void SocialScene::Build(platform::Scene& scene) {
    scene.CreateObject("RateUsPopup")->AddComponent<RateUsPopup>();
    scene.CreateObject("RateManager")->AddComponent<RateManager>();
    scene.CreateObject("ShareManager")->AddComponent<ShareManager>();
    scene.CreateObject("Leaderboard")->AddComponent<Leaderboard>();
    scene.CreateObject("FBLikeToUnlock")->AddComponent<FBLikeToUnlock>();
}

}  // namespace vellix
