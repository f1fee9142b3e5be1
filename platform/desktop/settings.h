#pragma once
// The player's remembered settings: $XDG_CONFIG_HOME/tessaravine/settings
// (~/.config/tessaravine/settings when XDG_CONFIG_HOME is unset), lines of
// "key=value". A missing file gives the defaults, and so does one that cannot be
// read whole (or is far too long for settings), with a problem to report; a bad
// value gives that value's default and a problem to report.
#include <string>

struct PlayerSettings {
    double volume = 1.0;  // output gain, 0..1, kept while muted
    bool muted = false;
};

// The settings file's path from the environment; empty when there is no home.
// On Windows: %APPDATA%\Tessaravine\settings.
std::string SettingsPath();
// Creates the file's directory and the one above it, never more (a home that does
// not exist stays so); `error` says why when it cannot.
bool MakeSettingsDirectory(const std::string& path, std::string& error);
// Writes `text` to a unique new file beside `path`, flushed to the disk, which then
// replaces `path` in one step: a reader sees the old file or the new one, never a
// part. No temporary file stays behind. `error` says why when it fails.
bool ReplaceSettingsFile(const std::string& path, const std::string& text, std::string& error);

// Reads what it can: unknown keys and lines without "=" are skipped; a value that
// is not a number is left at its default and named in `problem` (the first one);
// a volume outside 0..1 is clamped.
PlayerSettings ParseSettings(const std::string& text, std::string* problem = nullptr);
std::string FormatSettings(const PlayerSettings& settings);
// `text` with the player's keys set to `settings`; every other line is kept as it was.
std::string MergeSettings(const std::string& text, const PlayerSettings& settings);

PlayerSettings ReadSettings(const std::string& path, std::string* problem = nullptr);
// Rewrites the file with MergeSettings through ReplaceSettingsFile, after
// MakeSettingsDirectory. A file that is there but cannot be read whole is left
// as it is, and `error` says so; `error` says why whenever it fails.
bool WriteSettings(const std::string& path, const PlayerSettings& settings, std::string& error);
