#include "app/StateDump.h"

#include <fstream>

#include "app/PowerupDump.h"
#include "game/balls/BallsManager.h"
#include "game/balls/Shooter.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/stats/RunStatistics.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace vellix {

using nlohmann::json;

namespace {

const char* GameStateName(VellixGameManager::GameState state) {
    switch (state) {
        case VellixGameManager::GameState::menu: return "menu";
        case VellixGameManager::GameState::game: return "game";
        case VellixGameManager::GameState::gameover: return "gameover";
        case VellixGameManager::GameState::shop: return "shop";
    }
    return "menu";
}

json PrefsAsJson() {
    json prefs = json::object();
    for (const platform::PrefsEntry& entry : platform::Prefs::Store().AllEntries()) {
        std::visit([&](const auto& value) { prefs[entry.key] = value; }, entry.value);
    }
    return prefs;
}

bool IsScreen(const std::string& typeName) {
    return typeName.size() > 3 && typeName.compare(typeName.size() - 3, 3, "GUI") == 0;
}

/// The screen a label belongs to: the nearest ancestor carrying a screen behaviour.
std::string ScreenOf(const platform::SceneObject& object) {
    for (const platform::SceneObject* at = &object; at; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            if (dynamic_cast<const platform::Behaviour*>(component.get()) && IsScreen(component->TypeName())) {
                return component->TypeName();
            }
        }
    }
    return "";
}

json ActiveScreens() {
    json screens = json::array();
    for (platform::Behaviour* behaviour : platform::Engine::Current().ActiveScene().FindAll<platform::Behaviour>()) {
        const std::string name = behaviour->TypeName();
        if (IsScreen(name)) screens.push_back(name);
    }
    return screens;
}

json TextsAsJson() {
    json texts = json::object();
    for (platform::Text* text : platform::Engine::Current().ActiveScene().FindAll<platform::Text>()) {
        const std::string screen = ScreenOf(text->Owner());
        if (!screen.empty()) texts[screen + "/" + text->Owner().Name()] = text->GetText();
    }
    return texts;
}

json LogAsJson() {
    json log = json::array();
    for (const platform::LogEntry& entry : platform::Log::Entries()) {
        log.push_back({{"level", std::string(platform::LogLevelName(entry.level))}, {"text", entry.text}});
    }
    return log;
}

}  // namespace

json StateDump::Capture() {
    json dump;
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    dump["gameState"] = manager ? GameStateName(manager->gameState) : "menu";
    const ScoreHandler* score = ScoreHandler::instance.Get();
    dump["score"] = score ? score->score : 0;
    dump["highScore"] = score ? score->highScore : 0;
    dump["lifetimeScore"] = score ? score->lifetimeScore : 0;
    dump["specialPoints"] = score ? score->specialPoints : 0;
    dump["numberOfGames"] = score ? score->numberOfGames : 0;
    dump["prefs"] = PrefsAsJson();
    const BallsManager* balls = BallsManager::instance.Get();
    dump["ballsAlive"] = balls ? balls->ballsList.size() : 0;
    dump["ballsDead"] = balls ? balls->DeadBallCount() : 0;
    const Shooter* shooter = Shooter::instance.Get();
    dump["queue"] = shooter ? shooter->balls.size() : 0;
    dump["activeScreens"] = ActiveScreens();
    dump["texts"] = TextsAsJson();
    dump["timeScale"] = platform::Engine::Current().TimeScale();
    const RunStatistics& statistics = RunStatistics::Current();
    dump["statistics"] = {{"shots", statistics.shots},
                          {"returns", statistics.returns},
                          {"barHits", statistics.barHits},
                          {"deathsFall", statistics.deathsFall},
                          {"deathsTimer", statistics.deathsTimer}};
    dump.update(PowerupDump::Capture());
    dump["log"] = LogAsJson();
    return dump;
}

bool StateDump::WriteTo(const std::string& path) {
    std::ofstream file(path);
    if (file) file << Capture().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!file) {
        platform::Log::Error("Could not write the state dump to " + path);
        return false;
    }
    return true;
}

}  // namespace vellix
