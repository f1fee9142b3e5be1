#pragma once
// The clock and the display facts that frame pacing needs.
#include <cstdint>

#include "platform/window/sdl_window.h"

// A monotonic clock in microseconds.
int64_t MonotonicMicroseconds();

// The refresh rate of the display that shows the window; 60 when unknown.
int DisplayRefreshRate(const PlatformWindow& window);

// Asks the driver to present in step with the display (adaptive where offered)
// or immediately. Returns true only when presentation now waits for the display;
// drivers without a display (offscreen, dummy) and those that refuse give false.
bool SyncPresentToDisplay(PlatformWindow& window, bool sync);
