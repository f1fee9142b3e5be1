/*
 * Keeps a frame clock: FrameDue and TimeToNextFrame read nextUs, and FrameStarted, called as each
 * frame begins, sets the next due time from NextFrameTime.
 */
#include "app/frame_pacing.h"

FramePacing MakeFramePacing(int framesPerSecond, bool displaySynced) {
    FramePacing pacing;
    // Example: 60 frames a second gives 1000000 / 60 = 16666 µs by integer division.
    pacing.periodUs = framesPerSecond > 0 ? 1000000 / framesPerSecond : 0;
    pacing.displaySynced = displaySynced && framesPerSecond > 0;
    return pacing;
}

bool FrameDue(const FramePacing& pacing, int64_t nowUs) {
    return pacing.periodUs == 0 || !pacing.started || nowUs >= pacing.nextUs;
}

int64_t TimeToNextFrame(const FramePacing& pacing, int64_t nowUs) {
    return FrameDue(pacing, nowUs) ? 0 : pacing.nextUs - nowUs;
}

int64_t NextFrameTime(const FramePacing& pacing, int64_t startUs) {
    if (pacing.periodUs == 0) return startUs;
    // Example: at 60 frames a second the next frame is due 12499 µs after this one starts, so the
    // display's own wait sets the pace.
    if (pacing.displaySynced) return startUs + pacing.periodUs * 3 / 4;
    if (!pacing.started) return startUs + pacing.periodUs;
    const int64_t next = pacing.nextUs + pacing.periodUs;
    // Example: with a period of 16666, nextUs 100000 and a frame starting at 120000, the next
    // would be 116666, which is not after the start, so 136666 is used instead.
    return next <= startUs ? startUs + pacing.periodUs : next;
}

void FrameStarted(FramePacing& pacing, int64_t startUs) {
    pacing.nextUs = NextFrameTime(pacing, startUs);
    pacing.started = true;
}
