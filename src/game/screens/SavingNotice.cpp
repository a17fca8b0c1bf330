#include "game/screens/SavingNotice.h"

#include "game/kit/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneObject.h"

namespace vellix {

void SavingNotice::Build(platform::Scene& scene, platform::SceneObject* frame) {
    platform::SceneObject* holder = uikit::AddElement(scene, frame, "SavingNotice", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* notice = holder->AddComponent<SavingNotice>();
    // Under the diamonds, clear of the field's lower half where the bar is dragged.
    notice->text = uikit::AddText(scene, frame, "SavingNoticeText", kText, {20, uikit::kMutedInk}, {0.0f, -200.0f},
                                  {500.0f, 40.0f}, {0.5f, 1.0f});
    notice->text->Owner().SetActive(false);
}

void SavingNotice::Show() { pending_ = true; }

void SavingNotice::OnUpdate() {
    platform::Text* shown = text.Get();
    if (!shown) return;
    // Asked for before the in-play screen first showed (a run's start): shown now.
    if (pending_) {
        pending_ = false;
        shownFor_ = 0.0f;
        shown->Owner().SetActive(true);
    }
    if (!shown->Owner().ActiveSelf()) return;
    shownFor_ += platform::Time::UnscaledDeltaTime();
    if (shownFor_ >= kSeconds) shown->Owner().SetActive(false);
}

}  // namespace vellix
