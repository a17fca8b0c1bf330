#pragma once

#include <nlohmann/json.hpp>

namespace vellix {

/// The skin shop as JSON, for the state dump's "shop" key: open, items in strip order (name,
/// price, unlocked), selected, inUse (names, or null), and the drag input's scrollPower,
/// isScrolling and positionVariation. Null when the scene has no shop.
nlohmann::json ShopDump();

}  // namespace vellix
