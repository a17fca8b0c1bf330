#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ElementsDump.h"
#include "platform/core/Runtime.h"
#include "platform/setup/EngineSetup.h"
#include "platform/window/HeadlessDriver.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "game/screens/effects/ScreenMotion.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vellix {
namespace {

struct ClickWaitCase {
    const char* name;
    float timeScale;  ///< 0: the screen's scaled-time entrance never runs
    int expectedClicks;
    bool warns;
};

// A script clicks a button in the frame its screen starts popping in: the click waits until the
// button has settled and lands once; a button that can never settle (its screen's entrance is
// frozen) is waited for up to its entrance time, then the click goes out with a warning. A
// command after the click runs only after it.
TEST(ScenarioClickWaitTest, AClickOnAnEnteringButtonWaitsForItToSettle) {
    const ClickWaitCase table[] = {
        {"entering", 1.0f, 1, false},
        {"frozen", 0.0f, 0, true},
    };
    for (const ClickWaitCase& row : table) {
        SCOPED_TRACE(row.name);
        platform::Runtime runtime;
        int clicks = 0;
        double dumpedAt = -1.0;
        std::string error;
        const auto script = ScenarioScript::Parse("at 0.0 click GoButton\nat 0.0 dump x.json\n", error);
        ASSERT_TRUE(script) << error;
        platform::EngineSetup setup;
        setup.buildScene = [&clicks, &row](platform::Scene& scene) {
            platform::Time::SetTimeScale(row.timeScale);
            platform::SceneObject* screen = scene.CreateInactiveObject("Screen");
            screen->AddComponent<platform::Canvas>();
            motion::AnimateScreen(screen);
            platform::SceneObject* button = scene.CreateObject("GoButton", screen);
            button->AddComponent<platform::RectTransform>()->SetSizeDelta({200.0f, 80.0f});
            button->AddComponent<platform::Image>();
            button->AddComponent<platform::Button>()->AddClickHandler([&clicks] { ++clicks; });
            motion::AddPopIn(button, 0.2f);
            screen->SetActive(true);
        };
        setup.addInputSources = [&script, &dumpedAt](platform::Engine& engine) {
            ScenarioRunner::Actions actions;
            actions.dump = [&dumpedAt](const std::string&) { dumpedAt = platform::Time::UnscaledTime(); };
            engine.AddModule(std::make_unique<ScenarioRunner>(*script, actions));
        };
        platform::HeadlessDriver driver(platform::HeadlessDriver::Settings{540, 960, false});
        driver.Start(setup);
        driver.RunSeconds(1.5);
        EXPECT_EQ(clicks, row.expectedClicks);
        EXPECT_GT(dumpedAt, 0.2) << "the dump waited for the click to go out";
        EXPECT_EQ(platform::Log::Contains("Scenario: button 'GoButton' did not become pressable in time"), row.warns);
        const nlohmann::json elements = ElementsDump::Capture()["elements"];
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0]["path"], "Screen/GoButton");
        EXPECT_EQ(elements[0]["scale"], row.timeScale > 0.0f ? 1.0f : 0.0f);
        EXPECT_EQ(elements[0]["alpha"], 1.0f);
        EXPECT_EQ(elements[0]["pressable"], row.timeScale > 0.0f);
        EXPECT_EQ(elements[0]["entering"], row.timeScale == 0.0f);
    }
}

}  // namespace
}  // namespace vellix
