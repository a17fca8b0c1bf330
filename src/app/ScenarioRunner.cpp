/*
 * Plays a script of timed commands into the running game, as queued input or as direct calls.
 * BeginFrame works through the commands in order, keeping its place in next_, and Run carries each
 * one out. A click on a button that is still making its entrance is parked in pendingClick_ and
 * holds back the commands after it until KeepWaiting lets it go. The commands must be sorted by
 * time, since the loop stops at the first one not yet due.
 */
#include "app/ScenarioRunner.h"

#include <exception>
#include <string>

#include "game/screens/effects/GUICanvas.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/services/AdLayer.h"
#include "platform/services/OverlayLayer.h"
#include "platform/ui/Button.h"
#include "platform/services/TestAdProvider.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

using platform::Input;

ScenarioRunner::ScenarioRunner(ScenarioScript script, Actions actions)
    : script_(std::move(script)), actions_(std::move(actions)) {}

// The time of the last command, or 0 for an empty script. A click that has to wait can land later
// than this.
double ScenarioRunner::EndTime() const { return script_.Commands().empty() ? 0.0 : script_.Commands().back().at; }

void ScenarioRunner::BeginFrame(platform::Engine& engine) {
    // The frame about to run ends at UnscaledTime + its step: commands due by then run now.
    const double frameEnd = engine.UnscaledTime() + engine.FixedFrameStep() + 1e-9;
    const auto& commands = script_.Commands();
    if (KeepWaiting(frameEnd)) return;
    while (next_ < commands.size() && commands[next_].at <= frameEnd) {
        // next_ moves on before the command runs, so a command that fails is not tried again.
        RunGuarded(commands[next_++], frameEnd);
        if (pendingClick_) return;  // the rest follows the click
    }
}

void ScenarioRunner::RunGuarded(const ScenarioCommand& command, double now) {
    // A command that fails (a refused preference write while starting a run) is logged; the
    // script and the game go on, as they would after a player's click.
    try {
        Run(command, now);
    } catch (const std::exception& error) {
        platform::Log::Error("Scenario: the command of line " + std::to_string(command.line) +
                             " failed: " + error.what());
    } catch (...) {
        platform::Log::Error("Scenario: the command of line " + std::to_string(command.line) + " failed");
    }
}

platform::SceneObject* ScenarioRunner::FindClickable(const std::string& name) {
    // An open overlay (a dialog) takes the pointer first, so its buttons are looked for first.
    platform::OverlayLayer* overlays = platform::OverlayLayer::Current();
    platform::SceneObject* object = overlays ? overlays->Contents().Find(name) : nullptr;
    return object ? object : platform::Engine::Current().ActiveScene().Find(name);
}

bool ScenarioRunner::Settled(const platform::SceneObject& object) {
    const auto* button = object.GetComponent<platform::Button>();
    return button && button->Pressable() && button->IsActiveAndEnabled() && !GUICanvas::InTransition(object);
}

// Clicks at once unless the object is in transition. Otherwise it sets a deadline: at 5.0, with an
// entrance of 0.5 s and a step of 0.02, that is 5.54.
void ScenarioRunner::RequestClick(const std::string& name, double now) {
    platform::SceneObject* object = FindClickable(name);
    if (object && GUICanvas::InTransition(*object)) {
        // Waits for the entrance, two frames more for the last steps to land.
        const double frames = 2.0 * platform::Engine::Current().FixedFrameStep();
        pendingClick_ = PendingClick{name, now + GUICanvas::EntranceSeconds(*object) + frames};
        KeepWaiting(now);
        return;
    }
    ClickObjectNamed(name);
}

// Returns true while the script must stand still. The wait ends when the button settles, its
// transition stops, the object can no longer be found or the deadline passes; in each case the
// click is then tried, with a warning first if the button is there but still not settled.
bool ScenarioRunner::KeepWaiting(double now) {
    if (!pendingClick_) return false;
    platform::SceneObject* object = FindClickable(pendingClick_->name);
    if (object && !Settled(*object) && GUICanvas::InTransition(*object) && now < pendingClick_->deadline) return true;
    if (object && !Settled(*object)) {
        platform::Log::Warning("Scenario: button '" + pendingClick_->name + "' did not become pressable in time");
    }
    // Copied first, because the reset destroys the string inside pendingClick_.
    const std::string name = pendingClick_->name;
    pendingClick_.reset();
    ClickObjectNamed(name);
    return false;
}

bool ScenarioRunner::ClickObjectNamed(const std::string& name) {
    platform::SceneObject* object = FindClickable(name);
    auto* rect = object ? object->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) {
        platform::Log::Warning("Scenario: no active button named '" + name + "'");
        return false;
    }
    // The click is queued as pointer events at the rectangle's centre, not as a call to the
    // button, so it travels through the input queue like the script's taps.
    const platform::Vec2 centre = rect->ScreenRect().Center();
    Input::QueuePointerMove(centre);
    Input::QueuePointerDown(centre);
    Input::QueuePointerUp(centre);
    return true;
}

void ScenarioRunner::EndVideo(const std::string& outcome) {
    using platform::AdOutcome;
    platform::AdLayer* layer = platform::AdLayer::Current();
    // Anything other than "finish" or "skip" counts as a failed video.
    const AdOutcome ending = outcome == "finish" ? AdOutcome::Finished
                             : outcome == "skip" ? AdOutcome::Skipped
                                                 : AdOutcome::Failed;
    if (!layer || !layer->EndVideo(ending)) platform::Log::Warning("Scenario: no rewarded video is showing");
}

void ScenarioRunner::SetAdFill(bool fill) {
    platform::AdLayer* layer = platform::AdLayer::Current();
    // The cast gives null for any other provider, which leads to the warning, as does having no ad
    // layer.
    auto* test = layer ? dynamic_cast<platform::TestAdProvider*>(&layer->Provider()) : nullptr;
    if (test) test->SetFill(fill);
    else platform::Log::Warning("Scenario: 'adfill' needs the test ad provider (--ads test)");
}

void ScenarioRunner::Run(const ScenarioCommand& command, double now) {
    using Kind = ScenarioCommand::Kind;
    // Only Click uses now, to work out its deadline. An action the owner left unset is passed over
    // silently.
    switch (command.kind) {
        case Kind::Press:
            Input::QueuePointerMove(command.pixels);
            Input::QueuePointerDown(command.pixels);
            break;
        case Kind::Move: Input::QueuePointerMove(command.pixels); break;
        case Kind::Release: Input::QueuePointerUp(command.pixels); break;
        case Kind::Tap:
            Input::QueuePointerMove(command.pixels);
            Input::QueuePointerDown(command.pixels);
            Input::QueuePointerUp(command.pixels);
            break;
        case Kind::KeyDown: Input::QueueKeyDown(command.key); break;
        case Kind::KeyUp: Input::QueueKeyUp(command.key); break;
        case Kind::KeyPress:
            Input::QueueKeyDown(command.key);
            Input::QueueKeyUp(command.key);
            break;
        case Kind::Click: RequestClick(command.argument, now); break;
        case Kind::StartGame:
            if (actions_.startGame) actions_.startGame();
            break;
        case Kind::Dump:
            if (actions_.dump) actions_.dump(command.argument);
            break;
        case Kind::Powerup:
            if (actions_.powerup) actions_.powerup(command.argument);
            break;
        case Kind::Clock: platform::DeviceClock::Advance(command.seconds); break;
        case Kind::Video: EndVideo(command.argument); break;
        // Only the exact word "on" turns the fill on; any other argument turns it off.
        case Kind::AdFill: SetAdFill(command.argument == "on"); break;
        case Kind::Type: Input::QueueText(command.argument); break;
    }
}

}  // namespace vellix
