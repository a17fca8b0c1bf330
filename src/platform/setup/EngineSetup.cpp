/*
 * Fills an engine with the standard modules, calling the caller's hooks between them. The order of
 * the calls in Apply is the order in which the modules are added.
 */
#include "platform/setup/EngineSetup.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/render/RenderModule.h"
#include "platform/services/ServicesModule.h"
#include "platform/ui/CanvasPass.h"
#include "platform/ui/UiModule.h"

namespace platform {

void EngineSetup::Apply(platform::Engine& engine, platform::RenderTarget* target) const {
    // Each hook may be left empty; calling an empty std::function would throw.
    if (addInputSources) addInputSources(engine);
    engine.AddModule(std::make_unique<platform::InputModule>());
    engine.AddModule(std::make_unique<platform::UiModule>());
    if (addSimulation) addSimulation(engine);
    if (target) {
        auto render = std::make_unique<platform::RenderModule>(*target);
        // The pass is added first because render is null once moved into the engine.
        render->AddScreenPass(std::make_unique<platform::CanvasPass>());
        engine.AddModule(std::move(render));
    }
    engine.AddModule(std::make_unique<platform::ServicesModule>());
    if (addOverlays) addOverlays(engine);
    if (buildScene) engine.SetSceneBuilder(buildScene);
}

}  // namespace platform
