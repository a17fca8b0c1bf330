/*
 * Reads the store address from the settings on each call and passes it to the URL opener.
 */
#include "game/services/RateManager.h"

#include "game/services/SocialSettings.h"
#include "platform/services/UrlOpener.h"

namespace vellix {

void RateManager::rateGame() { platform::UrlOpener::Open(SocialSettings::RateStoreUrl()); }

}  // namespace vellix
