/*
 * Reads the share text once at creation and runs each share as a routine.
 */
#include "game/services/ShareManager.h"

#include "game/services/NativeShare.h"
#include "game/services/SharePanel.h"
#include "game/services/SocialSettings.h"

namespace vellix {

void ShareManager::OnCreate() {
    instance = this;
    shareMessage = SocialSettings::ShareMessage();
}

void ShareManager::share() {
    // The panel check covers a panel still open once no routine runs.
    if (Sharing() || SharePanel::Showing()) return;
    StartRoutine(NativeShare::ShareScreenshotWithText(shareMessage));
}

}  // namespace vellix
