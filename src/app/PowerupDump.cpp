/*
 * Gathers the power-up part of the state dump from two kinds of source: objects searched for in
 * the active scene, and single instances or running statistics reached directly. Capture puts one
 * helper's result under each key. A missing spawner or timer becomes null and a list with nothing
 * in it stays an empty array, so the five top-level keys are there either way. Everything is only
 * read, so taking a dump needs an active scene but changes none of these objects.
 */
#include "app/PowerupDump.h"

#include <string>

#include "app/HexColor.h"
#include "game/feedback/IncreasePointEffect.h"
#include "game/feedback/PlusEffectSprite.h"
#include "game/feedback/PlusEffectText.h"
#include "game/powerups/PowerUp.h"
#include "game/powerups/PowerupSpawner.h"
#include "game/powerups/PowerupStatistics.h"
#include "game/powerups/Powerup_TimerManager.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vellix {

using nlohmann::json;

namespace {

// The shape shared by all floating entries. Alpha has its own key because the hex colour leaves it
// out, and text is taken as JSON so that an entry without words can pass null.
json Floating(json text, float x, float y, platform::Rgba colour, const char* space) {
    return {{"text", std::move(text)},   {"x", x},        {"y", y}, {"alpha", colour.a},
            {"color", HexColor(colour)}, {"space", space}};
}

json Powerups(const platform::Scene& scene) {
    json list = json::array();
    for (const PowerUp* powerUp : scene.FindAll<PowerUp>()) {
        const platform::SceneObject& object = powerUp->Owner();
        list.push_back({{"kind", powerUp->TypeName()},
                        {"x", object.Position().x},
                        {"y", object.Position().y},
                        {"scale", object.LocalScale().x},
                        {"hits", powerUp->Hits()},
                        {"timeLeft", powerUp->TimeLeft()}});
    }
    return list;
}

json Spawner() {
    const PowerupSpawner* spawner = PowerupSpawner::instance.Get();
    if (!spawner) return nullptr;
    // The position is that of the spawner's own object, not of a power-up it has placed.
    const platform::Vec3 at = spawner->Owner().Position();
    return {{"x", at.x}, {"y", at.y}, {"active", spawner->powerUpActive}, {"latest", spawner->latestPowerUp}};
}

json Timer() {
    const Powerup_TimerManager* timer = Powerup_TimerManager::instance.Get();
    if (!timer) return nullptr;
    // The fill image may be absent while the timer exists; the amount then reads 0 and the other
    // values are still reported.
    const platform::Image* fill = timer->fill.Get();
    return {{"shown", timer->Shown()},
            {"fillAmount", fill ? fill->FillAmount() : 0.0f},
            {"scale", timer->Owner().LocalScale().x},
            {"x", timer->WorldPosition().x},
            {"y", timer->WorldPosition().y}};
}

// Entries come grouped by source: screen texts first, then world texts, then sprites. The "space"
// key tells which coordinates x and y are in, so positions should be compared only between entries
// that share it.
json FloatingTexts(const platform::Scene& scene) {
    json list = json::array();
    if (const IncreasePointEffect* effect = IncreasePointEffect::instance.Get()) {
        for (const platform::Text* text : effect->LiveTexts()) {
            const auto* rect = text->Owner().GetComponent<platform::RectTransform>();
            // The centre of the rectangle on screen is used, not the object's position; a text
            // without a rectangle gets a default point.
            const platform::Vec2 centre = rect ? rect->ScreenRect().Center() : platform::Vec2{};
            list.push_back(Floating(text->GetText(), centre.x, centre.y, text->Color(), "screen"));
        }
    }
    for (const PlusEffectText* effect : scene.FindAll<PlusEffectText>()) {
        const platform::TextMesh* mesh = effect->text.Get();
        // An effect whose text mesh is gone is left out of the list.
        if (!mesh) continue;
        const platform::Vec3 at = mesh->Owner().Position();
        list.push_back(Floating(mesh->Text(), at.x, at.y, mesh->Color(), "world"));
    }
    for (const PlusEffectSprite* effect : scene.FindAll<PlusEffectSprite>()) {
        const platform::SpriteRenderer* sprite = effect->sprite.Get();
        if (!sprite) continue;
        const platform::Vec3 at = sprite->Owner().Position();
        // A sprite effect has no words, so its text is null and the extra "sprite" key, found only
        // on these entries, names the picture instead.
        json entry = Floating(nullptr, at.x, at.y, sprite->Color(), "world");
        // An effect can have a renderer with no sprite set; its name is then an empty string and
        // the entry is kept.
        entry["sprite"] = sprite->GetSprite() ? sprite->GetSprite()->Name() : std::string();
        list.push_back(std::move(entry));
    }
    return list;
}

json Statistics() {
    // Starting from an object makes the result {} rather than null when no kind has been counted.
    json byKind = json::object();
    for (const auto& [kind, counts] : PowerupStatistics::Current().ByKind()) {
        byKind[kind] = {{"appeared", counts.appeared}, {"taken", counts.taken}};
    }
    return byKind;
}

}  // namespace

json PowerupDump::Capture() {
    // The same scene reference serves both searches, so power-ups and floating texts describe one
    // scene.
    const platform::Scene& scene = platform::Engine::Current().ActiveScene();
    return {{"powerUps", Powerups(scene)},
            {"powerUpSpawner", Spawner()},
            {"powerUpTimer", Timer()},
            {"floatingTexts", FloatingTexts(scene)},
            {"powerUpStatistics", Statistics()}};
}

}  // namespace vellix
