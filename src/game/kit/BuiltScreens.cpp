#include "game/kit/BuiltScreens.h"

#include "game/kit/UiKit.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using platform::Button;
using platform::Rgba;

void SetShopAvailable(const BuiltScreens& screens, bool available) {
    // Dimmed towards the card colour rather than made see-through: the field must not show through.
    const Rgba face = available ? uikit::kGold : platform::Lerp(uikit::kGold, uikit::kCard, 0.65f);
    for (Button* button : {screens.shopButton, screens.ballShopButton}) {
        button->SetPressable(available);
        button->Owner().GetComponent<platform::Image>()->SetColor(face);
    }
}

}  // namespace vellix
