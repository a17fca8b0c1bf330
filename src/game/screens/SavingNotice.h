#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace vellix {

/// A line on the in-play screen telling the player, once, that this session's progress cannot
/// be saved (a read-only data folder, a full disk, a file another program holds). It shows for
/// a few seconds of unscaled time and then hides itself; play goes on underneath.
class SavingNotice : public platform::Behaviour {
public:
    static constexpr const char* kText = "Progress cannot be saved on this computer";
    static constexpr float kSeconds = 6.0f;

    platform::Ref<platform::Text> text;

    /// Adds the notice, hidden, to the in-play screen's frame.
    static void Build(platform::Scene& scene, platform::SceneObject* frame);
    /// Shows the notice at the in-play screen's next frame (from the frame thread).
    static void Show();
    /// Whether a notice waits to be shown.
    static bool Pending() { return pending_; }

    void OnUpdate() override;

private:
    static inline bool pending_ = false;
    float shownFor_ = 0.0f;
};

}  // namespace vellix
