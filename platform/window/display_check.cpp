/*
 * Decides whether SDL's video reaches a display anyone sees. HasDisplay judges the driver SDL
 * started, and CheckDisplay starts video just long enough to ask, then stops it again; both
 * failure texts are built on NoDisplayMessage.
 */
#include "platform/window/display_check.h"

#include <SDL.h>

bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Offscreen or dummy counts only when SDL_VIDEODRIVER names that very driver.
    return asked && name == asked;
}

std::string NoDisplayMessage() {
    const char* display = SDL_getenv("DISPLAY");
    return std::string("no display could be opened (DISPLAY is ") + (display ? display : "not set") + ")";
}

std::string CheckDisplay() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoDisplayMessage() + ": " + SDL_GetError();
    const bool shown = HasDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown ? "" : NoDisplayMessage();
}
