/*
 * Puts the process-wide platform services on a fixed clock and throwaway storage, then runs
 * headless engines over them. The constructor installs the services once, so a second Launch in
 * the same test still sees the stored data, as a restarted game would. Launch has to come before
 * the frame and click helpers, which go through the driver it creates.
 */
#include "game/services/SocialFixture.h"

#include <cstdlib>

#include "app/ScenarioRunner.h"
#include "app/SocialDump.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/scene/PlayLinks.h"
#include "game/scene/SocialScene.h"
#include "game/services/AdNetworks.h"
#include "game/services/NativeShare.h"
#include "game/services/SharePanel.h"
#include "platform/core/DeviceClock.h"
#include "platform/setup/EngineSetup.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Clipboard.h"
#include "platform/services/FolderOpener.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"
#include "platform/services/UrlOpener.h"

namespace vellix::testing {

SocialFixture::SocialFixture() {
    platform::DeviceClock::SetFixed(kStartTime);
    auto store = std::make_unique<platform::MemoryPrefsStore>();
    // Taken before the move, which hands ownership to Prefs; the tests keep only this view of the
    // store.
    prefs = store.get();
    platform::Prefs::Use(std::move(store));
    platform::SettingsFile::Use(platform::SettingsFile(folder / "settings.json"));
    platform::ScoreTable::Use(platform::ScoreTable::InMemory());
    platform::DataDirectory::Use(folder);
}

SocialFixture::~SocialFixture() {
    SharePanel::Close();
    driver_.reset();
}

void SocialFixture::Launch(std::function<void(platform::Scene&)> build, bool draw) {
    // Destroy the old engine first: the assignment alone would build the new one while the old
    // still ran.
    driver_.reset();
    driver_ = std::make_unique<platform::HeadlessDriver>(platform::HeadlessDriver::Settings{540, 960, draw});
    platform::EngineSetup setup;
    setup.buildScene = std::move(build);
    driver_->Start(setup);
}

void SocialFixture::SocialScene(platform::Scene& scene) {
    scene.CreateObject("GameManager")->AddComponent<VellixGameManager>();
    vellix::SocialScene::Build(scene);
    PlayLinks::Connect();
}

void SocialFixture::SocialSceneWithAds(platform::Scene& scene) {
    SocialScene(scene);
    scene.CreateObject("AdObject")->AddComponent<AdNetworks>();
}

void SocialFixture::Click(const std::string& name) {
    // A failed assertion returns from Click only, so the calling test carries on.
    ASSERT_TRUE(ScenarioRunner::ClickObjectNamed(name)) << name;
    RunFrames(2);
}

nlohmann::json SocialFixture::Dump() { return SocialDump::Capture(); }

void SocialFixture::Set(const std::string& key, nlohmann::json value) {
    platform::SettingsFile::Shared().Set(key, std::move(value));
}

}  // namespace vellix::testing
