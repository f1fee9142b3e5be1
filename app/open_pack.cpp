#include <cstdio>

#include "app/player_app.h"
#include "app/startup_parts.h"
#include "content/pack_loader.h"
#include "platform/desktop/quit_signals.h"

namespace {

struct StartCancelled {};

// Esc, a close or a quit signal during the texture build ends the start at the
// next slot, instead of after the whole build.
void StopIfQuitAsked(PlayerApp& app) {
    if (QuitSignalled() || QuitWaiting(app.platformWindow)) throw StartCancelled{};
}

}  // namespace

// Opens the pack the way recent slot 1 does: the player window shows the
// texture build as a growing bar and ends at its playing size. A quit asked for
// meanwhile sets `quit` and returns false with no message.
bool OpenPack(PlayerApp& app, const std::string& path, std::string& message) {
    const ScreenArea area = FullScreenArea();
    PackLoadHooks hooks;
    hooks.screenWidth = area.width;
    hooks.screenHeight = area.height;
    hooks.placeWindow = [&app](const PackWindowPlacement& p) {
        StopIfQuitAsked(app);
        PlaceWindow(app.platformWindow, p.x, p.y, p.width, p.height, true);
    };
    const FrameHooks frameHooks = MakeFrameHooks(app);
    hooks.renderFrame = [&app, &frameHooks] {
        StopIfQuitAsked(app);
        RenderFrame(*app.device, app.engine, frameHooks);
    };
    hooks.warning = [](const std::string& text) { std::fprintf(stderr, "Tessaravine: %s\n", text.c_str()); };
    try {
        if (!LoadPack(path, app.exeDirectory, app.engine, hooks, message)) return false;
        // A quit that came after the last slot still ends the start before the music begins.
        StopIfQuitAsked(app);
        return true;
    } catch (const StartCancelled&) {
        app.quit = true;
        return false;
    }
}
