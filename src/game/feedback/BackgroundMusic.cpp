#include "game/feedback/BackgroundMusic.h"

#include "game/stats/RunStatistics.h"
#include "platform/engine/Engine.h"

namespace vellix {

void BackgroundMusic::OnCreate() {
    // 1. An earlier load of the scene already plays the music: this copy goes.
    if (instance && instance != this) {
        platform::Destroy(&Owner());
        return;
    }
    instance = this;
    platform::SurviveReloads(Owner());
}

void BackgroundMusic::OnStart() {
    // The copy's destruction takes effect only at the end of a frame, after this first-frame
    // call; it must not start a second track meanwhile.
    if (instance != this) return;
    // 2.
    ++RunStatistics::Current().musicStarts;
    audio->Play();
}

}  // namespace vellix
