#include "platform/graphics/offscreen_video.h"

#include <SDL.h>

// SDL's offscreen driver draws through EGL without any display.
bool StartOffscreenVideo(std::string& error) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (result == 0) return true;
    error = std::string("cannot start the offscreen video driver: ") + SDL_GetError();
    return false;
}
