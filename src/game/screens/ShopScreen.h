#pragma once

namespace platform {
class Scene;
}

namespace vellix {

struct BuiltScreens;
struct ScreenArt;

/// Builds the skin shop into scene: the stage with the carousel and its camera, and the shop
/// screen (the selected skin's name and state, its price with the diamond icon, the diamonds,
/// and the buttons "UnlockButton", "ShopPlayButton" and "BackButton"). Binds the screen to the
/// screen router and makes the menu's and the game-over screen's shop buttons pressable. Call
/// it once the screens and their router are built.
void BuildShopScreen(platform::Scene& scene, const ScreenArt& art, const BuiltScreens& built);

}  // namespace vellix
