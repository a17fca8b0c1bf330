#include "game/feedback/BackgroundMusic.h"

#include "game/stats/RunStatistics.h"
#include "platform/engine/Engine.h"
#include "platform/services/SingleSurvivor.h"

namespace vellix {

using Survivor = platform::SingleSurvivor<BackgroundMusic>;

void BackgroundMusic::OnCreate() {
    // An earlier load of the scene already plays the music: this copy goes.
    Survivor::Claim(*this);
}

void BackgroundMusic::OnStart() {
    // A copy still runs its first frame before it goes; it must not start a second track.
    if (!Survivor::IsKept(*this)) return;
    ++RunStatistics::Current().musicStarts;
    audio->Play();
}

}  // namespace vellix
