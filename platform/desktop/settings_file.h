#pragma once
// The system's part of the settings file (settings_file.cpp, settings_file_windows.cpp, settings_file_web.cpp);
// what both systems do alike is in settings.cpp.
#include <string>

// The characters that separate a path's parts.
extern const char kSettingsPathSeparators[];
// Creates one directory; one that already exists is fine. `error` names it and says why.
bool MakeOneDirectory(const std::string& dir, std::string& error);

// The part of `path` before its last separator; empty when there is none.
std::string SettingsDirectoryOf(const std::string& path);
