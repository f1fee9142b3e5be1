#include <cstdio>

#include "app/player_app.h"
#include "app/startup_parts.h"
#include "content/pack_loader.h"

// Opens the pack the way recent slot 1 does: the player window shows the
// texture build as a growing bar and ends at its playing size.
bool OpenPack(PlayerApp& app, const std::string& path, std::string& message) {
    const ScreenArea area = FullScreenArea();
    PackLoadHooks hooks;
    hooks.screenWidth = area.width;
    hooks.screenHeight = area.height;
    hooks.placeWindow = [&app](const PackWindowPlacement& p) {
        PlaceWindow(app.platformWindow, p.x, p.y, p.width, p.height, true);
    };
    const FrameHooks frameHooks = MakeFrameHooks(app);
    hooks.renderFrame = [&app, &frameHooks] { RenderFrame(*app.device, app.engine, frameHooks); };
    hooks.warning = [](const std::string& text) { std::fprintf(stderr, "Tessaravine: %s\n", text.c_str()); };
    return LoadPack(path, app.exeDirectory, app.engine, hooks, message);
}
