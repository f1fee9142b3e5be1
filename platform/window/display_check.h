#pragma once
// Whether a window would be seen: SDL is asked which video driver it started.
// Without a display SDL falls back to a driver that draws where nobody sees it
// (offscreen, dummy); the programs then say so instead of running unseen.
#include <string>

// With SDL's video started: false when SDL found no display and fell back to a
// driver without one that nobody asked for with SDL_VIDEODRIVER.
bool HasDisplay();
// The line that says so: "no display could be opened (DISPLAY is ...)".
std::string NoDisplayMessage();
// For a program whose video starts later: starts SDL's video for the check and
// stops it again. Empty when a display can be opened, else why not.
std::string CheckDisplay();
