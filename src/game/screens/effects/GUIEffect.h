#pragma once

#include "platform/scene/StepRoutine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

/// One animation of a screen element, started by the element's entrance or exit. The base holds
/// the start delay and the running state; its kinds (Enlarge, Pulsate) do the per-frame work in
/// EffectUpdate, which runs every frame while isExecuting is true. Time runs on the clock of the
/// screen the element is on (scaled, or unscaled for screens shown over a frozen game).
class GUIEffect : public platform::Behaviour {
public:
    /// Scene set-up only: the effect this one is meant to follow. Nothing reads it.
    platform::Ref<GUIEffect> startAfterThisEffect;
    /// Seconds on the screen's clock that the start routine waits before running effect().
    float secondsToWaitToStart = 0.0f;

    /// The element's UI rectangle, set by Initialize().
    virtual platform::RectTransform* rect() const { return rect_.Get(); }
    virtual void setRect(platform::RectTransform* value) { rect_ = value; }
    /// True while the effect animates.
    virtual bool isExecuting() const { return executing_; }
    virtual void setIsExecuting(bool value) { executing_ = value; }
    /// True once an effect has completed.
    virtual bool isFinished() const { return finished_; }
    virtual void setIsFinished(bool value) { finished_ = value; }

    /// Calls EffectUpdate while executing.
    void OnUpdate() override;
    /// A disabled effect stops animating.
    void OnDisable() override;

    /// Takes the element's rectangle.
    virtual void Initialize();
    /// The per-frame work of a kind; nothing in the base.
    virtual void EffectUpdate() {}
    /// The start routine: waits secondsToWaitToStart, then runs effect() and waits for it.
    virtual platform::StepRoutine startEffect();
    /// Puts the effect back to rest; nothing in the base.
    virtual void reset() {}
    /// The effect's own routine: in the base, one frame.
    virtual platform::StepRoutine effect();
    /// The UI rectangle of the effect's own object.
    virtual platform::RectTransform* getRect() const;

    /// The longest this effect's animation takes once started, seconds on its screen's clock; 0
    /// for an effect that runs until it is stopped. Used to know when an entrance has settled.
    virtual float AnimationSeconds() const { return 0.0f; }
    /// Whether this effect brings its element to a rest (a pop-in does; a pulse runs until it is
    /// stopped and does not): an entrance has settled once its last such effect has finished.
    virtual bool BringsToRest() const { return false; }
    /// True while the effect is still bringing its element to rest.
    virtual bool Settling() const { return false; }

protected:
    /// This frame's step on the clock of the effect's screen, seconds.
    float FrameStep() const;

private:
    platform::Ref<platform::RectTransform> rect_;
    bool executing_ = false;
    bool finished_ = false;
};

}  // namespace vellix
