#pragma once
// The player's remembered settings: $XDG_CONFIG_HOME/tessaravine/settings
// (~/.config/tessaravine/settings when XDG_CONFIG_HOME is unset), lines of
// "key=value". A missing, unreadable or broken file gives the defaults.
#include <string>

struct PlayerSettings {
    double volume = 1.0;  // output gain, 0..1
};

// The settings file's path from the environment; empty when there is no home.
// On Windows: %APPDATA%\Tessaravine\settings.
std::string SettingsPath();
// Creates the directories above the settings file; `error` says why when it cannot.
bool MakeSettingsDirectory(const std::string& path, std::string& error);

// Reads what it can: unknown keys, broken lines and bad values are skipped, and a
// volume outside 0..1 is clamped.
PlayerSettings ParseSettings(const std::string& text);
std::string FormatSettings(const PlayerSettings& settings);

PlayerSettings ReadSettings(const std::string& path);
// Writes the file (creating its directory); `error` says why when it fails.
bool WriteSettings(const std::string& path, const PlayerSettings& settings, std::string& error);
