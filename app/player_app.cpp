#include "app/player_app.h"

#include <unistd.h>

#include <cstdio>

#include "app/startup_parts.h"
#include "content/recent_files.h"
#include "resources/embedded_images.h"

PlayerContext MakePlayerContext(PlayerApp& app) {
    return PlayerContext{app.engine.scenes, app.engine.cameras, app.playback, *app.music,
                         app.tracks,        app.exeDirectory,   app.window,   app.renderEnabled};
}

FrameHooks MakeFrameHooks(PlayerApp& app) {
    FrameHooks hooks;
    hooks.tickCount = [] { return TickCount(); };
    hooks.updateHover = [&app] {
        int width = 0, height = 0;
        GetWindowSize(app.platformWindow, width, height);
        UpdateHover(app.window, app.engine.scenes, app.engine.cameras, width, height);
    };
    return hooks;
}

void HandleWindowMessage(PlayerApp& app, const WindowMessage& m) {
    PlayerContext ctx = MakePlayerContext(app);
    switch (m.type) {
        case MessageType::Activate: HandleActivate(ctx, m.active); break;
        case MessageType::KeyDown:
            if (HandleKey(ctx, m.key)) app.quit = true;
            break;
        case MessageType::MouseMove:
            SetPlayerCursor(app.cursors, 129);
            // Client coordinates as unsigned 16-bit words.
            app.window.mouseX = m.x & 0xFFFF;
            app.window.mouseY = m.y & 0xFFFF;
            break;
        case MessageType::LButtonDown:
            app.window.movedFlag = 0;
            ClickAction(ctx, static_cast<int16_t>(m.x & 0xFFFF));
            break;
        case MessageType::LButtonUp:
            // The click already acted on the press; the release never acts again.
            break;
        case MessageType::RButtonDown: ToggleScene(app.engine.scenes); break;
        case MessageType::LButtonDblClk:
        case MessageType::RButtonDblClk: break;  // the window takes no double clicks
        case MessageType::Moving:
            if (app.device) RenderFrame(*app.device, app.engine, MakeFrameHooks(app));
            app.window.movedFlag = 1;
            break;
        case MessageType::Close: break;  // the window cannot be closed this way
        case MessageType::Quit: app.quit = true; break;
    }
}

namespace {

// Texture builds upload to the device, share the random state and render
// scenes for "RenderScene" through the frame.
void AttachTextureBuild(PlayerApp& app) {
    TextureState& textures = app.engine.textures;
    textures.device = app.device.get();
    textures.work.random = &app.engine.random;
    RegisterEmbeddedImages(textures.images);
    textures.work.images = &textures.images;
    textures.work.renderScene = [&app](int scene, int camera, int size, std::vector<uint32_t>& grab) {
        return RenderSceneToGrab(*app.device, app.engine, MakeFrameHooks(app), scene, camera, size, grab);
    };
}

}  // namespace

int StartPlayer(PlayerApp& app) {
    app.music = CreateMusicPort();
    app.exeDirectory = ExecutableDirectory();
    if (chdir(app.exeDirectory.c_str()) != 0)
        std::fprintf(stderr, "Tessaravine: cannot enter %s\n", app.exeDirectory.c_str());
    app.engine.cameras.currentCamera = CameraSlot{};
    app.tracks = MakeTrackTable(app.moduleExtension);

    std::string message;
    if (!InitVideo(message) || !CreatePlayerWindow(app.platformWindow, message)) {
        std::fprintf(stderr, "Tessaravine: cannot create the player window: %s\n", message.c_str());
        return 1;
    }
    const RecentFiles recent = ReadRecentFiles(app.exeDirectory);
    (void)recent;  // the recent items belong to the editor's menu; slot 1 is set below
    app.engine.scenes.currentScene = kPlaylistScene;
    ShowPlayerWindow(app.platformWindow);
    app.device = CreatePlayerDevice(app.platformWindow, message);
    if (!CreateRenderDevice(app.device.get(), app.engine)) {
        if (!message.empty()) std::fprintf(stderr, "Tessaravine: %s\n", message.c_str());
        ShowMessage("DX9ENGINE", "Direct3D9 init error", true);
        return 1;
    }
    if (!LoadStartupFont(app.engine.textures, app.exeDirectory + "micra.wbmp", message)) {
        ShowMessage("Tessaravine", message, true);
        return 1;
    }
    InitTextureDefaults(app.engine.textures);
    AttachTextureBuild(app);
    app.cursors = CreatePlayerCursors();
    SetPlayerCursor(app.cursors, 129);
    ReadWindowScheme(app.exeDirectory, 0);  // places only hidden editor windows
    app.packPath = app.exeDirectory + "data.msc";
    if (!OpenPack(app, app.packPath, message)) {
        ShowMessage("Tessaravine", message, true);
        return 1;
    }
    FocusPlayerWindow(app.platformWindow);
    SelectTrack(0, app.tracks, app.exeDirectory, *app.music, app.playback, app.engine.scenes);
    return 0;
}

int RunMessageLoop(PlayerApp& app) {
    const FrameHooks hooks = MakeFrameHooks(app);
    while (!app.quit) {
        if (app.music->IsActive(app.playback.currentChannel) == 0)
            NextTrack(app.tracks, app.exeDirectory, *app.music, app.playback, app.engine.scenes);
        if (!IsForegroundWindow(app.platformWindow)) SleepMilliseconds(300);
        WindowMessage message;
        if (PeekWindowMessage(app.platformWindow, message)) {
            HandleWindowMessage(app, message);
        } else if (app.engine.frame.sceneGrabActive == 0 && app.renderEnabled == 1) {
            RenderFrame(*app.device, app.engine, hooks);
        }
    }
    return 0;
}

void ShutdownPlayer(PlayerApp& app) {
    app.device.reset();
    FreePlayerCursors(app.cursors);
    DestroyPlayerWindow(app.platformWindow);
    app.music.reset();
    ShutdownVideo();
}

int RunPlayer(const std::string& moduleExtension) {
    auto app = std::make_unique<PlayerApp>();
    app->moduleExtension = moduleExtension;
    int code = StartPlayer(*app);
    if (code == 0) code = RunMessageLoop(*app);
    ShutdownPlayer(*app);
    return code;
}
