/*
 * Takes a snapshot of the running game as one JSON object and can write it to a file. Capture
 * reads the scene's singletons and statistics, walks the scene for balls, screens and labels, and
 * merges in the sections built by the other dump classes. Singletons that are missing give default
 * values instead of errors, so a dump can be taken in a scene without them. WriteTo calls Capture
 * itself, so the file shows the state at the moment of that call.
 */
#include "app/StateDump.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "app/AdsDump.h"
#include "app/ElementsDump.h"
#include "app/HexColor.h"
#include "app/OnlineBoardDump.h"
#include "app/ParticlesDump.h"
#include "app/PowerupDump.h"
#include "app/ShopDump.h"
#include "app/SettingsDump.h"
#include "app/SocialDump.h"
#include "game/balls/Ball.h"
#include "game/balls/BallProperty.h"
#include "game/balls/BallSelfReloader.h"
#include "game/balls/BallsManager.h"
#include "game/balls/BarController.h"
#include "game/balls/Shooter.h"
#include "game/feedback/SoundsManager.h"
#include "game/gameflow/ScoreHandler.h"
#include "game/gameflow/VellixGameManager.h"
#include "game/stats/RunStatistics.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/window/Application.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace vellix {

using nlohmann::json;

namespace {

// The switch has no default, so compilers can warn when a new state lacks a case. The last return
// serves values outside the enum.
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
    // Starts as an object, so an empty store is written as {} and not as null.
    json prefs = json::object();
    for (const platform::PrefsEntry& entry : platform::Prefs::Store().AllEntries()) {
        // The visit assigns whichever type the entry holds, so numbers stay numbers and strings
        // stay strings in the dump.
        std::visit([&](const auto& value) { prefs[entry.key] = value; }, entry.value);
    }
    return prefs;
}

// A screen is known by its class name alone: "LeaderboardGUI" counts, a bare "GUI" does not. The
// length test must come first, because the subtraction would wrap on a shorter name and compare
// would throw.
bool IsScreen(const std::string& typeName) {
    return typeName.size() > 3 && typeName.compare(typeName.size() - 3, 3, "GUI") == 0;
}

// Returns the first match in component order, or null. TextKeyOf uses it to find where a label's
// path begins.
const platform::Behaviour* ScreenBehaviourOn(const platform::SceneObject& object) {
    for (const auto& component : object.Components()) {
        const auto* behaviour = dynamic_cast<const platform::Behaviour*>(component.get());
        if (behaviour && IsScreen(behaviour->TypeName())) return behaviour;
    }
    return nullptr;
}

/// The object's name as a path segment: "Name" for the first child of its parent with that
/// name, "Name#2", "Name#3", ... for later ones, in sibling order.
std::string SegmentOf(const platform::SceneObject& object) {
    const platform::SceneObject* parent = object.Parent();
    // A root has no sibling list to count in, so it gets no number.
    if (!parent) return object.Name();
    int sameNamedBefore = 0;
    for (const platform::SceneObject* sibling : parent->Children()) {
        // Stops at the object itself, so only earlier siblings count: for children A, B, A the
        // last becomes "A#2". Reordering same-named siblings therefore changes the keys of the
        // labels below them.
        if (sibling == &object) break;
        if (sibling->Name() == object.Name()) ++sameNamedBefore;
    }
    return sameNamedBefore == 0 ? object.Name() : object.Name() + "#" + std::to_string(sameNamedBefore + 1);
}

/// "Screen/Path/To/Label": the class name of the nearest ancestor's screen behaviour, then the
/// names from below that screen's object down to the label. The content frame every screen has
/// ("Frame", straight under the screen) is left out, so labels placed on a screen read
/// "Screen/Label". Empty when the label is on no screen.
std::string TextKeyOf(const platform::SceneObject& label) {
    std::vector<std::string> segments;
    // Climbs from the label, collecting segments from the bottom up. The screen test runs before
    // the segment is added, so the screen's own object name never enters the path.
    for (const platform::SceneObject* at = &label; at; at = at->Parent()) {
        if (const platform::Behaviour* screen = ScreenBehaviourOn(*at)) {
            // The last segment collected is the one straight under the screen, so a "Frame" deeper
            // down is kept. For Label in Panel in Frame under LeaderboardGUI the segments are
            // Label, Panel, Frame, and the key is "LeaderboardGUI/Panel/Label".
            if (!segments.empty() && segments.back() == "Frame") segments.pop_back();
            std::string key = screen->TypeName();
            for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) key += "/" + *segment;
            return key;
        }
        segments.push_back(SegmentOf(*at));
    }
    return "";
}

json ActiveScreens() {
    json screens = json::array();
    // Searches by base class and filters by name, so a new screen class appears here without being
    // registered.
    for (platform::Behaviour* behaviour : platform::Engine::Current().ActiveScene().FindAll<platform::Behaviour>()) {
        const std::string name = behaviour->TypeName();
        if (IsScreen(name)) screens.push_back(name);
    }
    return screens;
}

json TextsAsJson() {
    json texts = json::object();
    for (platform::Text* text : platform::Engine::Current().ActiveScene().FindAll<platform::Text>()) {
        const std::string key = TextKeyOf(text->Owner());
        // Labels outside any screen have an empty key and are left out. Of two labels with the
        // same key, the later one replaces the earlier.
        if (!key.empty()) texts[key] = text->GetText();
    }
    return texts;
}

/// The run being recorded: whether a tape is open, its seed and what it holds so far.
json ReplayAsJson() {
    const platform::ReplayRecorder* recorder = platform::ReplayRecorder::Active();
    const platform::Replay* tape = recorder ? recorder->Tape() : nullptr;
    // Either no recorder or a recorder without an open tape counts as not recording; the same four
    // keys are written in both cases.
    if (!tape) return {{"recording", false}, {"seed", nullptr}, {"frames", 0}, {"checkpoints", 0}};
    return {{"recording", true},
            {"seed", std::to_string(tape->seed)},
            {"frames", recorder->FramesRecorded()},
            {"checkpoints", recorder->CheckpointsRecorded()}};
}

json BarAsJson() {
    // Reads the first controller found; without one the whole "bar" entry is null.
    const BarController* controller = platform::Engine::Current().ActiveScene().FindFirst<BarController>();
    if (!controller) return nullptr;
    const platform::SceneObject& bar = controller->Owner();
    return {{"x", bar.Position().x}, {"y", bar.Position().y}, {"scaleX", bar.LocalScale().x}};
}

/// Every ball record whose objects are in the scene (active or not), by id.
std::vector<const Ball*> BallsInScene() {
    std::vector<const Ball*> found;
    const auto& roots = platform::Engine::Current().ActiveScene().Roots();
    // An explicit stack replaces recursion. The order of the visit does not matter, because the
    // result is sorted below.
    std::vector<const platform::SceneObject*> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const platform::SceneObject* object = pending.back();
        pending.pop_back();
        const BallProperty* property = object->GetComponent<BallProperty>();
        // Several objects may point to the same ball record, so the list can hold duplicates at
        // this point.
        if (property && property->ball) found.push_back(property->ball.get());
        pending.insert(pending.end(), object->Children().begin(), object->Children().end());
    }
    // unique drops only neighbours, so equal pointers are first brought together by sorting on the
    // address: a, b, a becomes a, a, b and then a, b. The sort by id has to follow, since it gives
    // the dump its order. Different records that share an id both stay.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::stable_sort(found.begin(), found.end(), [](const Ball* a, const Ball* b) { return a->id < b->id; });
    return found;
}

// The flags come from the record itself and are present for each ball. The values after them need
// a scene object or component, and when that reference is empty its keys are left out rather than
// set to null.
json BallAsJson(const Ball& ball) {
    json entry = {{"id", ball.id},
                  {"level", ball.level},
                  {"doubleSize", ball.doubleSize},
                  {"reloadingBall", ball.reloadingBall},
                  {"shootedBall", ball.shootedBall},
                  {"returningBall", ball.returningBall},
                  {"selfReloaderMoving", ball.SelfReloader_Moving},
                  {"isDead", ball.isDead}};
    if (const platform::SceneObject* root = ball.ballTransform.Get()) {
        entry["x"] = root->Position().x;
        entry["y"] = root->Position().y;
        if (const auto* reloader = root->GetComponent<BallSelfReloader>())
            entry["savedPathIndex"] = reloader->savedPathIndex;
    }
    if (const platform::RigidBody2D* body = ball.rigid.Get()) {
        entry["vx"] = body->Velocity().x;
        entry["vy"] = body->Velocity().y;
        entry["bodySimulated"] = body->Simulated();
    }
    if (const platform::CircleCollider2D* collider = ball.collider.Get()) {
        entry["layer"] = platform::PhysicsLayers::LayerToName(collider->Owner().Layer());
        // A collider without a material writes null, which differs from the key being absent when
        // there is no collider at all.
        entry["material"] = collider->Material() ? json(collider->Material()->name) : json(nullptr);
        entry["colliderEnabled"] = collider->Enabled();
    }
    // The dump's flightTimer is the property's suicideTimer; renaming either one does not change
    // the other.
    if (const BallProperty* property = ball.ballProperty.Get()) entry["flightTimer"] = property->suicideTimer;
    // What the player sees: the drawn tint (the level's colour) and the drawn size.
    if (const platform::SpriteRenderer* sprite = ball.spriteRenderer.Get()) entry["color"] = HexColor(sprite->Color());
    // Only the x scale is written, taken in world terms so that the scale of parent objects is
    // included.
    if (const platform::SceneObject* graphic = ball.graphicTransform.Get()) entry["scale"] = graphic->WorldScale().x;
    return entry;
}

json BallsAsJson() {
    json balls = json::array();
    for (const Ball* ball : BallsInScene()) balls.push_back(BallAsJson(*ball));
    return balls;
}

json QueueIds(const Shooter* shooter) {
    json ids = json::array();
    if (!shooter) return ids;
    // An empty slot is kept as null, so positions match the shooter's queue and the array's length
    // equals the "queue" number in Capture.
    for (const auto& ball : shooter->balls) ids.push_back(ball ? json(ball->id) : json(nullptr));
    return ids;
}

/// Temporary effect sources still in the scene: every play makes one under the sounds manager,
/// which removes it once its clip has ended.
int LiveEffectSources() {
    const SoundsManager* sounds = SoundsManager::instance.Get();
    if (!sounds) return 0;
    int live = 0;
    for (const platform::SceneObject* child : sounds->Owner().Children()) {
        const auto* source = child->GetComponent<platform::AudioSource>();
        // The manager's own baseSource is not temporary, so it is skipped if it sits on a child.
        // Only direct children are looked at.
        if (source && source != sounds->baseSource.Get()) ++live;
    }
    return live;
}

json SoundsAsJson() {
    const RunStatistics& statistics = RunStatistics::Current();
    json plays = json::object();
    for (const auto& [name, count] : statistics.soundPlays) plays[name] = count;
    const platform::AudioModule* audio = platform::AudioModule::Running();
    // The play counts and musicStarts come from the run statistics and need no audio module;
    // playingVoices does, and reads 0 when none is running.
    return {{"plays", plays},
            {"liveSources", LiveEffectSources()},
            {"playingVoices", audio ? audio->PlayingVoiceCount() : 0},
            {"audioEnabled", SoundsManager::audioEnabled},
            {"listenerVolume", platform::AudioListener::Volume()},
            {"musicStarts", statistics.musicStarts}};
}

json LogAsJson() {
    json log = json::array();
    for (const platform::LogEntry& entry : platform::Log::Entries()) {
        log.push_back({{"level", std::string(platform::LogLevelName(entry.level))}, {"text", entry.text}});
    }
    return log;
}

}  // namespace

// Each singleton is fetched once and tested for null at each use. Without a game manager the state
// reads "menu", and without a score handler the scores read 0, so these values alone do not prove
// that the objects exist.
json StateDump::Capture() {
    json dump;
    const VellixGameManager* manager = VellixGameManager::instance.Get();
    dump["gameState"] = manager ? GameStateName(manager->gameState) : "menu";
    dump["oneMoreChanceUsed"] = manager ? manager->oneMoreChanceUsed : false;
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
    // This is the number of slots, empty ones included; queueIds lists the same slots.
    dump["queue"] = shooter ? shooter->balls.size() : 0;
    dump["queueIds"] = QueueIds(shooter);
    dump["balls"] = BallsAsJson();
    dump["bar"] = BarAsJson();
    dump["activeScreens"] = ActiveScreens();
    dump["texts"] = TextsAsJson();
    dump["timeScale"] = platform::Engine::Current().TimeScale();
    dump["quitRequested"] = platform::Application::QuitRequested();
    const RunStatistics& statistics = RunStatistics::Current();
    dump["statistics"] = {{"shots", statistics.shots},
                          {"returns", statistics.returns},
                          {"barHits", statistics.barHits},
                          {"deathsFall", statistics.deathsFall},
                          {"deathsTimer", statistics.deathsTimer}};
    dump["sounds"] = SoundsAsJson();
    dump["shop"] = ShopDump();
    dump["ads"] = AdsDump();
    // update copies top-level keys into the dump and overwrites a key that is already there, so
    // the names used by these sections must differ from each other and from the ones set above.
    dump.update(PowerupDump::Capture());
    dump.update(SocialDump::Capture());
    dump.update(OnlineBoardDump::Capture());
    dump.update(ElementsDump::Capture());
    dump.update(ParticlesDump::Capture());
    dump.update(SettingsDump::Capture());
    dump["replay"] = ReplayAsJson();
    // Read last, so messages logged while the other sections were gathered can still be part of
    // the dump.
    dump["log"] = LogAsJson();
    return dump;
}

bool StateDump::WriteTo(const std::string& path) {
    // Opening empties an existing file before the state is captured, so the previous dump at this
    // path is not kept.
    std::ofstream file(path);
    // The state is captured only when the file opened. The replace handler writes a replacement
    // character for invalid UTF-8, for instance in a log text or a label; the default handler
    // would throw and the dump would be lost.
    if (file) file << Capture().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!file) {
        platform::Log::Error("Could not write the state dump to " + path);
        return false;
    }
    return true;
}

}  // namespace vellix
