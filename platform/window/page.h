#pragma once
// The web page around the player's canvas (the browser build only, page_web.cpp):
// where the canvas stands, the "click to start" screen, the browser's frame
// callback and what the page shows its scripts (and the browser test) about
// the player.
#include "platform/window/sdl_window.h"

// Milliseconds since the page began to load.
double PageMilliseconds();
// The page's visible area in CSS pixels.
ScreenArea PageArea();
// The canvas at (x, y) of the page, `width` x `height` pixels (the loading bar).
void PlaceCanvas(PlatformWindow& window, int x, int y, int width, int height);
// The canvas as large as the page allows at 4:3, centred (also in full screen);
// does nothing while it already stands so.
void FitCanvasToPage(PlatformWindow& window);
// The "click to start" screen over the canvas.
void ShowStartScreen(bool shown);
// Lets the sound start: browsers keep it suspended until the page was clicked.
void ResumePageAudio();

// What the page's scripts can read in Module.player.
struct PageState {
    const char* phase = "loading";  // "loading", "start" or "playing"
    int track = 0;                  // the current track, 0..11
    int scene = 0;                  // the scene shown
    int frames = 0;                 // frames drawn since the first scene
    double firstSceneMs = -1;       // when the first scene showed (PageMilliseconds), -1 before
};
void PublishPageState(const PageState& state);

// Calls `frame(arg)` once per browser frame from now on; returns at once.
void RunPageFrames(void (*frame)(void*), void* arg);
