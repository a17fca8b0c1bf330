#include "app/ScenarioRunner.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/services/AdLayer.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/TestAdProvider.h"
#include "platform/ui/RectTransform.h"

namespace vellix {

using platform::Input;

ScenarioRunner::ScenarioRunner(ScenarioScript script, Actions actions)
    : script_(std::move(script)), actions_(std::move(actions)) {}

double ScenarioRunner::EndTime() const {
    return script_.Commands().empty() ? 0.0 : script_.Commands().back().at;
}

void ScenarioRunner::BeginFrame(platform::Engine& engine) {
    // The frame about to run ends at UnscaledTime + its step: commands due by then run now.
    const double frameEnd = engine.UnscaledTime() + engine.FixedFrameStep() + 1e-9;
    const auto& commands = script_.Commands();
    while (next_ < commands.size() && commands[next_].at <= frameEnd) Run(commands[next_++]);
}

bool ScenarioRunner::ClickObjectNamed(const std::string& name) {
    // An open overlay (a dialog) takes the pointer first, so its buttons are looked for first.
    platform::OverlayLayer* overlays = platform::OverlayLayer::Current();
    platform::SceneObject* object = overlays ? overlays->Contents().Find(name) : nullptr;
    if (!object) object = platform::Engine::Current().ActiveScene().Find(name);
    auto* rect = object ? object->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) {
        platform::Log::Warning("Scenario: no active button named '" + name + "'");
        return false;
    }
    const platform::Vec2 centre = rect->ScreenRect().Center();
    Input::QueuePointerMove(centre);
    Input::QueuePointerDown(centre);
    Input::QueuePointerUp(centre);
    return true;
}

void ScenarioRunner::EndVideo(const std::string& outcome) {
    using platform::AdOutcome;
    platform::AdLayer* layer = platform::AdLayer::Current();
    const AdOutcome ending = outcome == "finish" ? AdOutcome::Finished : outcome == "skip" ? AdOutcome::Skipped : AdOutcome::Failed;
    if (!layer || !layer->EndVideo(ending)) platform::Log::Warning("Scenario: no rewarded video is showing");
}

void ScenarioRunner::SetAdFill(bool fill) {
    platform::AdLayer* layer = platform::AdLayer::Current();
    auto* test = layer ? dynamic_cast<platform::TestAdProvider*>(&layer->Provider()) : nullptr;
    if (test) test->SetFill(fill);
    else platform::Log::Warning("Scenario: 'adfill' needs the test ad provider (--ads test)");
}

void ScenarioRunner::Run(const ScenarioCommand& command) {
    using Kind = ScenarioCommand::Kind;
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
        case Kind::Click: ClickObjectNamed(command.argument); break;
        case Kind::StartGame:
            if (actions_.startGame) actions_.startGame();
            break;
        case Kind::Dump:
            if (actions_.dump) actions_.dump(command.argument);
            break;
        case Kind::Powerup:
            if (actions_.powerup) actions_.powerup(command.argument);
            break;
        case Kind::Video: EndVideo(command.argument); break;
        case Kind::AdFill: SetAdFill(command.argument == "on"); break;
    }
}

}  // namespace vellix
