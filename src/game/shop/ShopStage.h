#pragma once

namespace platform {
class Scene;
}

namespace vellix {

class ShopHandler;

/// Builds the world side of the shop, away from the play field: the shop camera (off until the
/// shop opens), a spotlight behind the centre, the carousel strip with a skin per catalogue
/// entry, and the catalogue behaviour with its drag input (disabled until the shop opens).
/// Returns the catalogue behaviour.
ShopHandler* BuildShopStage(platform::Scene& scene);

}  // namespace vellix
