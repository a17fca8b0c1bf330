#pragma once

#include <string>

namespace vellix {

/// The player's settings of the settings panel, kept in the settings file: the music and effects
/// volumes, full screen, the level marks on the balls and the player's name. Every getter reads
/// the file's validated value (a missing or broken one gives its default, logged once); every
/// setter applies the value at once and writes the file, except the volumes, which a slider
/// changes at every frame of a drag: they are kept in memory until Save.
class GameSettings {
public:
    /// `audio.musicVolume`: the music's share of its full volume, 0..1 (1).
    static float MusicVolume();
    /// `audio.effectsVolume`: the effects' share of their full volume, 0..1 (1).
    static float EffectsVolume();
    /// `display.fullscreen`: the window fills the desktop (false).
    static bool Fullscreen();
    /// `display.levelMarks`: each ball shows a mark of its level (false).
    static bool LevelMarks();
    /// `player.name`: the leaderboard's name (a neutral `Player-` and four digits until one is typed).
    static std::string PlayerName();

    /// The music volume, 0..1 (kept to whole percent), applied at once; Save writes it.
    static void SetMusicVolume(float volume);
    /// The effects volume, 0..1 (kept to whole percent), applied at once; Save writes it.
    static void SetEffectsVolume(float volume);
    /// Writes the settings file; false (logged) when it could not be written.
    static bool Save();
    static void SetFullscreen(bool fullscreen);
    static void SetLevelMarks(bool shown);
    /// Takes a name the leaderboard can show (1 to 32 bytes, no control characters, surrounding
    /// spaces trimmed); false, and nothing stored, for any other.
    static bool SetPlayerName(const std::string& name);

    /// Applies the stored settings to a freshly built game scene (every build); the window's full
    /// screen only at the first build of the process.
    static void ApplyAll();
    /// Asks the window for full screen when fullscreen (the stored setting) is on.
    static void RestoreWindow(bool fullscreen);
    /// The window entered or left full screen (F11, Alt+Enter, or the panel's toggle): the
    /// setting follows it, so the next start opens the window as the player left it.
    static void OnWindowFullscreen(bool fullscreen);
    /// The volumes, onto the music source and the effects' model source (the mute toggle still
    /// silences both through the master volume).
    static void ApplyVolumes();

private:
    static inline bool windowRestored_ = false;
    static void Keep(const std::string& key, float value);
    static void Store(const std::string& key, bool value);
};

}  // namespace vellix
