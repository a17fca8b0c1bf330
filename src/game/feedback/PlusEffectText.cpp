/*
 * Shows a short message through the world text on the same object, then hands that text to the
 * shared rise-and-fade routine, which removes the object at the end.
 */
#include "game/feedback/PlusEffectText.h"

#include "game/feedback/FloatingWorldVisual.h"
#include "game/feedback/RiseAndFade.h"
#include "platform/core/Log.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void PlusEffectText::SetTextAndStartEffect(const std::string& str, platform::Rgba col) {
    text = Owner().GetComponent<platform::TextMesh>();
    platform::TextMesh* mesh = text.Get();
    if (!mesh) {
        platform::Log::Warning("PlusEffectText on '" + Owner().Name() + "' has no world text to show");
        OwnerScene().Destroy(&Owner());
        return;
    }
    // Text and colour go in before the routine starts, because RiseAndFade::Run reads the colour
    // once, as the start of its fade.
    mesh->SetText(str);
    mesh->SetColor(col);
    StartRoutine(EffectRoutine(mesh));
}

platform::StepRoutine PlusEffectText::EffectRoutine(platform::TextMesh* textMesh) {
    return RiseAndFade::Run(FloatingWorldVisual<platform::TextMesh>(textMesh), kRise);
}

}  // namespace vellix
