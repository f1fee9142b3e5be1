#pragma once
// The recent-files record rf.tmp (four 100-byte paths and a count digit) and
// the window scheme winpos1.mwp (twelve rectangles and two flags). Missing or
// short files read as zero bytes: an empty list, an all-zero scheme.
#include <array>
#include <cstdint>
#include <string>

constexpr int kRecentSlots = 4;
constexpr int kRecentPathBytes = 100;
constexpr int kRecentFileBytes = 401;
constexpr int kSchemeFileBytes = 224;

struct RecentFiles {
    std::array<std::string, kRecentSlots> paths;  // slot 1 first
    int count = 0;                                // 0..4
};

struct WindowRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowScheme {
    std::array<WindowRect, 12> rects{};
    int32_t autofocusOff = 0;
    int32_t openedWindows = 0;
};

RecentFiles ParseRecentFiles(const uint8_t* bytes, size_t length);
RecentFiles ReadRecentFiles(const std::string& exeDirectory);
WindowScheme ParseWindowScheme(const uint8_t* bytes, size_t length);
WindowScheme ReadWindowScheme(const std::string& exeDirectory, int schemeNumber = 0);

// Menu identifiers of the recent items: 32815 + slot.
inline int RecentItemId(int slot) { return 32815 + slot; }
