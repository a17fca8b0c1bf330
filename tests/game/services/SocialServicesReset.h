#pragma once

#include <stdlib.h>

#include "game/services/NativeShare.h"
#include "platform/core/DeviceClock.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ScoreTable.h"
#include "platform/services/SettingsFile.h"

namespace vellix::testing {

/// Lets go of everything a test of the social services set up for the whole process (store,
/// settings, score table, data folder, fixed clock, pictures folder, share state), so the next
/// test starts from nothing. Call it once the engine is gone.
inline void ForgetSocialServices() {
    platform::Input::Reset();
    platform::Prefs::Use(nullptr);
    platform::SettingsFile::Use(platform::SettingsFile(""));
    platform::ScoreTable::Use(nullptr);
    platform::DataDirectory::Use("");
    platform::DeviceClock::ClearFixed();
    unsetenv("XDG_PICTURES_DIR");
    NativeShare::Reset();
}

}  // namespace vellix::testing
