/*
 * Lets a browser page query the running game and hand it typed text through C functions. Queries
 * are answered at once from the current state, while entered text is posted to a queue and
 * delivered to the waiting fields when that queue runs. Button points also need the driver given
 * to UseDriver. Outside Emscripten just that setter is compiled.
 */
#include "app/WebExports.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/OverlayLayer.h"
#include "platform/services/PostQueue.h"
#include "platform/ui/TextField.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/WindowDriver.h"
#endif

namespace vellix {
namespace {
// Borrowed, since nothing here deletes it; null until UseDriver is called.
platform::WindowDriver* driver = nullptr;
}  // namespace

void WebExports::UseDriver(platform::WindowDriver* used) { driver = used; }

}  // namespace vellix

#ifdef __EMSCRIPTEN__
namespace {
// The text handed back to the page stays valid until the next call of the same function.
const char* Held(std::string& keep, std::string text) {
    keep = std::move(text);
    return keep.c_str();
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vellix_state_dump() {
    static std::string text;
    return Held(text, vellix::StateDump::Capture().dump());
}

EMSCRIPTEN_KEEPALIVE double vellix_frames() {
    return platform::Engine::Exists() ? static_cast<double>(platform::Engine::Current().FrameCount()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* vellix_button_point(const char* name) {
    // A buffer of its own, so asking for a point leaves an earlier state dump's text valid.
    static std::string text;
    platform::SceneObject* object = name ? vellix::ScenarioRunner::FindClickable(name) : nullptr;
    auto* rect = object ? object->GetComponent<platform::RectTransform>() : nullptr;
    // The answer is the JSON word null, not a null pointer, so the page can parse it like any
    // other.
    if (!rect || !vellix::driver) return Held(text, "null");
    const platform::Vec2 centre = rect->ScreenRect().Center();
    const platform::Vec2 point = vellix::driver->ScreenToWindow(centre);
    const bool settled = vellix::ScenarioRunner::Settled(*object);
    return Held(text, "{\"x\":" + std::to_string(point.x) + ",\"y\":" + std::to_string(point.y) +
                          ",\"settled\":" + (settled ? "true" : "false") + "}");
}

EMSCRIPTEN_KEEPALIVE void vellix_text_entered(const char* text) {
    // The page's events arrive between frames; the game sees them in a frame, as any other.
    platform::PostQueue::Main().Post([entered = std::string(text ? text : "")] {
        // Tested when the post runs, as the engine may have gone since the page called.
        if (!platform::Engine::Exists()) return;
        platform::Scene* scenes[] = {
            &platform::Engine::Current().ActiveScene(),
            platform::OverlayLayer::Current() ? &platform::OverlayLayer::Current()->Contents() : nullptr};
        for (platform::Scene* scene : scenes) {
            if (!scene) continue;
            for (platform::TextField* field : scene->FindAll<platform::TextField>()) {
                // Fields that are not waiting for the page keep their text.
                if (field->AwaitingPage()) field->TakeEnteredText(entered);
            }
        }
    });
}

}  // extern "C"
#endif
