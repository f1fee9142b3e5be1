#include "platform/graphics/offscreen_video.h"

#include <SDL.h>

// SDL for Windows has no offscreen driver: its own driver serves, and the
// device's window is never shown.
bool StartOffscreenVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = std::string("cannot start the video driver: ") + SDL_GetError();
    return false;
}
