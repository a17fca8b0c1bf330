#include "game/balls/BallColors.h"

#include "platform/core/Math.h"

namespace vellix {

void BallColors::OnCreate() { instance = this; }

platform::Rgba BallColors::getColorFromLevel(int index) const {
    if (colorLevels.empty()) return platform::Rgba::White();
    // Clamping the level before subtracting keeps the lowest int level from overflowing.
    const int levels = static_cast<int>(colorLevels.size());
    const int entry = platform::Clamp(index, 1, levels) - 1;
    return colorLevels[static_cast<std::size_t>(entry)];
}

}  // namespace vellix
