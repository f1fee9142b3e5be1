#pragma once
// When the next frame is due. Animations follow the tick clock, so only the
// number of frames drawn depends on this.
#include <cstdint>

struct FramePacing {
    int64_t periodUs = 0;       // 0: frames back to back
    bool displaySynced = false; // presenting already waits for the display
    bool started = false;
    int64_t nextUs = 0;         // when the next frame is due
};

// framesPerSecond 0: back to back. displaySynced: the present waits for the
// display, so the timer only keeps a driver that ignores the wait below 4/3 of
// the rate, measured from each frame's start so it never fights the display.
FramePacing MakeFramePacing(int framesPerSecond, bool displaySynced);

bool FrameDue(const FramePacing& pacing, int64_t nowUs);
// Microseconds until the next frame is due; 0 when it is due.
int64_t TimeToNextFrame(const FramePacing& pacing, int64_t nowUs);
// When the frame after one that starts at `startUs` is due. Without display sync
// frames keep a steady cadence; one that starts a whole period late restarts it
// from there instead of drawing the missed frames back to back.
int64_t NextFrameTime(const FramePacing& pacing, int64_t startUs);
void FrameStarted(FramePacing& pacing, int64_t startUs);
