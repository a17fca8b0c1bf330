#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/services/Dialog.h"
#include "platform/services/OverlayLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vellix {
namespace {

using platform::EngineSetup;
using platform::HeadlessDriver;

// A script clicks a dialog's button by its object name, even where a screen under the dialog has
// a button of the same name, and the dialog's answer comes back; once it is closed, the name
// reaches the screen's button again.
TEST(ScenarioDialogTest, ClickFindsTheOpenDialogsButtonsFirst) {
    platform::Runtime runtime;
    int screenClicks = 0;
    std::vector<int> answers;
    std::string error;
    const auto script = ScenarioScript::Parse("at 0.2 click OkButton\nat 0.5 click OkButton\n", error);
    ASSERT_TRUE(script) << error;

    EngineSetup setup;
    setup.buildScene = [&screenClicks](platform::Scene& scene) {
        platform::SceneObject* canvas = scene.CreateObject("Screen");
        canvas->AddComponent<platform::Canvas>();
        platform::SceneObject* button = scene.CreateObject("OkButton", canvas);
        button->AddComponent<platform::RectTransform>()->SetSizeDelta({200.0f, 80.0f});
        button->AddComponent<platform::Image>();
        button->AddComponent<platform::Button>()->AddClickHandler([&screenClicks] { ++screenClicks; });
    };
    setup.addInputSources = [&script](platform::Engine& engine) {
        engine.AddModule(std::make_unique<ScenarioRunner>(*script, ScenarioRunner::Actions{}));
    };
    HeadlessDriver driver(HeadlessDriver::Settings{540, 960, false});
    driver.Start(setup);
    platform::DialogSpec spec;
    spec.title = "Continue?";
    spec.buttons = {{"OkButton", "OK"}};
    platform::Dialog::Show(*platform::OverlayLayer::Current(), spec,
                           [&answers](int index) { answers.push_back(index); });

    driver.RunSeconds(0.4);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(screenClicks, 0);
    driver.RunSeconds(0.4);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(screenClicks, 1);
}

}  // namespace
}  // namespace vellix
