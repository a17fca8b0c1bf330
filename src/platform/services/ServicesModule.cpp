#include "platform/services/ServicesModule.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/services/PostQueue.h"

namespace platform {

ServicesModule::~ServicesModule() { PostQueue::Main().Clear(); }

ServicesModule* ServicesModule::Current() {
    return Engine::Exists() ? Engine::Current().Module<ServicesModule>() : nullptr;
}

void ServicesModule::BeginFrame(Engine&) {
    // What other threads handed over; a dialog it opens takes this frame's input already.
    PostQueue::Main().Drain();
    overlays_.TakeInput();
}

void ServicesModule::Render(Engine&) {
    RenderModule* render = RenderModule::Current();
    if (render && render->Drawing()) overlays_.Draw(render->Painter());
}

void ServicesModule::EndFrame(Engine&) { overlays_.ApplyClosures(); }

}  // namespace platform
