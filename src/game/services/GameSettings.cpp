/*
 * Reads and changes the player's settings through the shared settings file and pushes them onto
 * the running game. Switches and the name are written to disk as they change, while volumes stay
 * in memory until Save. ApplyAll runs at each scene build, because the audio sources and marks of
 * a new scene know nothing of the stored values. Full screen flows both ways: the panel asks the
 * window, and the window reports back through a listener.
 */
#include "game/services/GameSettings.h"

#include <cmath>

#include "game/balls/BallLevelMark.h"
#include "game/feedback/BackgroundMusic.h"
#include "game/feedback/SoundSetup.h"
#include "game/feedback/SoundsManager.h"
#include "game/services/SocialSettings.h"
#include "platform/core/Math.h"
#include "platform/services/SettingsFile.h"
#include "platform/window/Application.h"

namespace vellix {

using platform::SettingsFile;

namespace {

// Cuts spaces only, not tabs. For "  Ann Lee " the first kept index is 2 and the last 8, so 7
// characters remain. Text of spaces alone has no first index and returns empty early.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

float GameSettings::MusicVolume() {
    return static_cast<float>(SettingsFile::Shared().Number("audio.musicVolume", 1.0, 0.0, 1.0));
}

float GameSettings::EffectsVolume() {
    return static_cast<float>(SettingsFile::Shared().Number("audio.effectsVolume", 1.0, 0.0, 1.0));
}

bool GameSettings::Fullscreen() { return SettingsFile::Shared().Flag("display.fullscreen", false); }

bool GameSettings::LevelMarks() { return SettingsFile::Shared().Flag("display.levelMarks", false); }

std::string GameSettings::PlayerName() { return SocialSettings::PlayerName(); }

void GameSettings::SetMusicVolume(float volume) {
    Keep("audio.musicVolume", volume);
    ApplyVolumes();
}

void GameSettings::SetEffectsVolume(float volume) {
    Keep("audio.effectsVolume", volume);
    ApplyVolumes();
}

bool GameSettings::Save() { return SettingsFile::Shared().Save(); }

void GameSettings::SetFullscreen(bool fullscreen) {
    // Stored before the window is asked, so when the window reports the change OnWindowFullscreen
    // finds the setting equal and does not write the file again.
    Store("display.fullscreen", fullscreen);
    platform::Application::RequestFullscreen(fullscreen);
}

void GameSettings::SetLevelMarks(bool shown) {
    Store("display.levelMarks", shown);
    BallLevelMark::SetShown(shown);
}

bool GameSettings::SetPlayerName(const std::string& name) {
    // Trimmed before the check, so surrounding spaces do not count towards the name's length.
    const std::string trimmed = Trimmed(name);
    if (!SocialSettings::IsPlayerName(trimmed)) return false;
    SettingsFile& settings = SettingsFile::Shared();
    settings.Set("player.name", trimmed);
    settings.Save();
    return true;
}

void GameSettings::ApplyAll() {
    ApplyVolumes();
    BallLevelMark::SetShown(LevelMarks());
    // Read at every build, so that a broken value is reported at the same point of every run;
    // applied once per process: F11 in one run is not undone by the reload that starts the next.
    const bool fullscreen = Fullscreen();
    platform::Application::SetFullscreenListener(&GameSettings::OnWindowFullscreen);
    if (!windowRestored_) RestoreWindow(fullscreen);
}

void GameSettings::OnWindowFullscreen(bool fullscreen) {
    if (fullscreen != Fullscreen()) Store("display.fullscreen", fullscreen);
}

void GameSettings::RestoreWindow(bool fullscreen) {
    // Set even when the stored setting is off, so a later build in this process leaves the window
    // alone.
    windowRestored_ = true;
    // Only asked for when on: a windowed start is the window's own default.
    if (fullscreen) platform::Application::RequestFullscreen(true);
}

// The player's share scales the game's own level: a share of 0.5 gives half of kMusicVolume. A
// source that is not there yet is skipped and gets its volume when ApplyAll runs for its scene.
void GameSettings::ApplyVolumes() {
    if (const BackgroundMusic* music = BackgroundMusic::instance.Get(); music && music->audio) {
        music->audio->SetVolume(SoundSetup::kMusicVolume * MusicVolume());
    }
    if (const SoundsManager* sounds = SoundsManager::instance.Get(); sounds && sounds->baseSource) {
        sounds->baseSource->SetVolume(SoundSetup::kEffectsVolume * EffectsVolume());
    }
}

void GameSettings::Keep(const std::string& key, float value) {
    // A slider gives whole percent steps; the file keeps the share with that precision.
    const float finite = std::isfinite(value) ? platform::Clamp(value, 0.0f, 1.0f) : 1.0f;
    // 0.374 becomes 37.4, rounds to 37 and is kept as 0.37. Dividing in double avoids storing the
    // longer digits of a float. A value that is not finite has already become full volume.
    const double share = std::round(finite * 100.0f) / 100.0;
    SettingsFile::Shared().Set(key, share);
}

void GameSettings::Store(const std::string& key, bool value) {
    SettingsFile& settings = SettingsFile::Shared();
    settings.Set(key, value);
    settings.Save();
}

}  // namespace vellix
