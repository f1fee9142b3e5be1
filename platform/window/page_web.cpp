/*
 * Places and sizes the player's canvas in the browser page through SDL and inline JavaScript, and
 * shows or hides the start screen. It also wakes the suspended audio context, copies the player's
 * state into Module.player for the page's scripts, and hands the frame callback to Emscripten's
 * main loop.
 */
#include "platform/window/page.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

// The SDL window is resized only when its size differs, while the CSS position and size are
// written on every call.
void SetCanvas(PlatformWindow& window, int x, int y, int width, int height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window, &w, &h);
    if (w != width || h != height) SDL_SetWindowSize(window.window, width, height);
    EM_ASM(
        {
            var style = Module.canvas.style;
            style.left = $0 + "px";
            style.top = $1 + "px";
            style.width = $2 + "px";
            style.height = $3 + "px";
        },
        x, y, width, height);
}

}  // namespace

double PageMilliseconds() { return emscripten_performance_now(); }

ScreenArea PageArea() {
    return {EM_ASM_INT({ return window.innerWidth; }), EM_ASM_INT({ return window.innerHeight; })};
}

void PlaceCanvas(PlatformWindow& window, int x, int y, int width, int height) {
    // A canvas cannot be empty: the first step of the loading bar is one pixel wide.
    SetCanvas(window, x, y, width < 1 ? 1 : width, height < 1 ? 1 : height);
}

void FitCanvasToPage(PlatformWindow& window) {
    const ScreenArea page = PageArea();
    int width = page.width, height = page.height;
    // The 64-bit products keep the 4:3 comparison from overflowing. A 1000 x 600 page gives 3000 >
    // 2400, so width becomes 800 and height stays 600, and the canvas is placed at (100, 0).
    if (int64_t{width} * 3 > int64_t{height} * 4) width = height * 4 / 3;
    else height = width * 3 / 4;
    // Even a tiny page still gets a 4 x 3 canvas.
    if (width < 4 || height < 3) width = 4, height = 3;
    SetCanvas(window, (page.width - width) / 2, (page.height - height) / 2, width, height);
}

void ShowStartScreen(bool shown) {
    EM_ASM({ document.getElementById("start").style.display = $0 ? "flex" : "none"; }, shown);
}

void ResumePageAudio() {
    EM_ASM({
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (context && context.state === "suspended") context.resume();
    });
}

void PublishPageState(const PageState& s) {
    // Statements only: a comma of an object literal would split the macro's arguments.
    EM_ASM(
        {
            var player = Module.player || (Module.player = {});
            player.phase = UTF8ToString($0);
            player.track = $1;
            player.scene = $2;
            player.frames = $3;
            player.firstSceneMs = $4;
        },
        s.phase, s.track, s.scene, s.frames, s.firstSceneMs);
}

// A rate of 0 lets the browser's animation frames set the pace, and without a simulated infinite
// loop the call returns at once.
void RunPageFrames(void (*frame)(void*), void* arg) { emscripten_set_main_loop_arg(frame, arg, 0, 0); }
