/*
 * Gives frame pacing a microsecond clock from SDL's performance counter, the refresh rate of the
 * window's display, and the choice of presenting in step with that display.
 */
#include "platform/window/frame_clock.h"

#include <SDL.h>

#include <string>

int64_t MonotonicMicroseconds() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t count = SDL_GetPerformanceCounter();
    // Whole seconds and the remainder are scaled separately, so count is never multiplied by a
    // million: count 2500000000 at frequency 1000000000 gives 2000000 + 500000 = 2500000.
    return static_cast<int64_t>(count / frequency * 1000000u + count % frequency * 1000000u / frequency);
}

int DisplayRefreshRate(const PlatformWindow& window) {
    SDL_DisplayMode mode{};
    const int display = window.window ? SDL_GetWindowDisplayIndex(window.window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

bool SyncPresentToDisplay(PlatformWindow& window, bool sync) {
    if (!sync) {
        SDL_GL_SetSwapInterval(0);
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy") {
        SDL_GL_SetSwapInterval(0);
        return false;
    }
    // Adaptive sync (-1) is tried before plain sync (1), and the interval read back decides the
    // result.
    if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) return SDL_GL_GetSwapInterval() != 0;
    return false;
}
