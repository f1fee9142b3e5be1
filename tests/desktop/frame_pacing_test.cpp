/*
 * Checks the frame pacing helpers against worked timings in microseconds. MakeFramePacing turns a
 * rate into a period, where zero frames per second means back to back with no wait. NextFrameTime
 * chooses the next deadline from the last one and the actual start. FrameStarted, FrameDue and
 * TimeToNextFrame are then driven together the way a main loop calls them.
 */
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacing, PeriodFromTheRate) {
    // The period is one second divided by the rate and truncated, so 1000000 / 60 gives 16666.
    EXPECT_EQ(MakeFramePacing(60, false).periodUs, 16666);
    EXPECT_EQ(MakeFramePacing(1, false).periodUs, 1000000);
    EXPECT_EQ(MakeFramePacing(0, true).periodUs, 0);
    // A rate of zero turns display sync off even when it is asked for.
    EXPECT_FALSE(MakeFramePacing(0, true).displaySynced);  // back to back never waits
}

// One row of the table: the rate and flags, the pacing state before the frame (started and next),
// the time the frame actually starts, and the deadline expected for the frame after it.
struct NextCase {
    const char* what;
    int fps;
    bool synced, started;
    int64_t next, start, expected;
};

TEST(FramePacing, NextFrameTime) {
    // At 100 fps the period is 10000. Later rows: 10000 + 10000 = 20000 while the start is less
    // than a period late; a start at 20000 or later restarts from the start, giving 30000 or
    // 105000 rather than a burst of catch-up frames; display sync gives 13000 + 7500 = 20500.
    const NextCase cases[] = {
        {"back to back", 0, false, true, 0, 5000, 5000},
        {"first frame", 100, false, false, 0, 5000, 15000},
        {"on time keeps the cadence", 100, false, true, 10000, 10000, 20000},
        {"a little late keeps the cadence", 100, false, true, 10000, 13000, 20000},
        {"a whole period late restarts", 100, false, true, 10000, 20000, 30000},
        {"far behind restarts, no burst", 100, false, true, 10000, 95000, 105000},
        {"display sync: 3/4 period from the start", 100, true, true, 10000, 13000, 20500},
    };
    for (const NextCase& c : cases) {
        FramePacing p = MakeFramePacing(c.fps, c.synced);
        // The fields are set directly so that each row can begin from any state without replaying
        // earlier frames.
        p.started = c.started;
        p.nextUs = c.next;
        EXPECT_EQ(NextFrameTime(p, c.start), c.expected) << c.what;
    }
}

TEST(FramePacing, DueAndWait) {
    // 50 fps gives a 20000 period, so the frame started at 1000 makes the next one due at 21000.
    FramePacing p = MakeFramePacing(50, false);
    EXPECT_TRUE(FrameDue(p, 0));  // nothing drawn yet
    FrameStarted(p, 1000);
    EXPECT_EQ(p.nextUs, 21000);
    EXPECT_FALSE(FrameDue(p, 20999));
    // The wait is the deadline minus now, 21000 - 15000; once the deadline has passed it is 0,
    // never negative.
    EXPECT_EQ(TimeToNextFrame(p, 15000), 6000);
    EXPECT_TRUE(FrameDue(p, 21000));
    EXPECT_EQ(TimeToNextFrame(p, 25000), 0);
    // With no period, a frame is due again at the very time the last one started.
    FramePacing fast = MakeFramePacing(0, false);
    FrameStarted(fast, 1000);
    EXPECT_TRUE(FrameDue(fast, 1000));
}

TEST(FramePacing, SteadyRateOverOneSecond) {
    // Frames drawn when due, with the loop waking 300 us late each time.
    FramePacing p = MakeFramePacing(60, false);
    int frames = 0;
    for (int64_t now = 0; now < 1000000;) {
        if (FrameDue(p, now)) {
            FrameStarted(p, now);
            ++frames;
        }
        // Sleeping until the deadline plus 300 makes each wake-up late by less than a period, so
        // the loop should still draw about 60 frames in the second.
        now += TimeToNextFrame(p, now) + 300;
    }
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
}

}  // namespace
