#include "app/player_app.h"

#include <cstdio>
#include <cstdlib>

#include "app/disk_manifest.h"
#include "app/startup_parts.h"
#include "app/window_icon.h"
#include "platform/desktop/quit_signals.h"
#include "platform/desktop/settings.h"
#include "platform/window/display_check.h"
#include "platform/window/frame_clock.h"
#include "resources/embedded_images.h"

namespace {

DesktopAction DesktopActionOf(MediaKey key) {
    switch (key) {
        case MediaKey::PlayPause: return DesktopAction::PlayPause;
        case MediaKey::Next: return DesktopAction::Next;
        case MediaKey::Previous: return DesktopAction::Previous;
        case MediaKey::Stop: return DesktopAction::Stop;
        case MediaKey::VolumeUp: return DesktopAction::VolumeUp;
        case MediaKey::VolumeDown: return DesktopAction::VolumeDown;
        case MediaKey::Mute:
        case MediaKey::None: break;  // None never arrives as a media message
    }
    return DesktopAction::Mute;
}

}  // namespace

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
        // The window manager's close (Alt+F4, the task bar) ends the player as Esc does.
        case MessageType::Close: QuitAsEscape(app); break;
        case MessageType::Quit: app.quit = true; break;
        case MessageType::Media:
            if (m.media != MediaKey::None) RunDesktopAction(ctx, app.desktop, DesktopActionOf(m.media));
            break;
        case MessageType::Expose: app.redrawPending = true; break;
        case MessageType::Wheel:
            ChangeVolume(ctx, app.desktop, StepVolume(app.desktop.volume, m.wheel));
            break;
    }
}

void HandleMprisCommand(PlayerApp& app, MprisCommand command) {
    PlayerContext ctx = MakePlayerContext(app);
    switch (command) {
        case MprisCommand::Next: RunDesktopAction(ctx, app.desktop, DesktopAction::Next); break;
        case MprisCommand::Previous: RunDesktopAction(ctx, app.desktop, DesktopAction::Previous); break;
        case MprisCommand::Play: RunDesktopAction(ctx, app.desktop, DesktopAction::Play); break;
        case MprisCommand::Pause: RunDesktopAction(ctx, app.desktop, DesktopAction::Pause); break;
        case MprisCommand::PlayPause: RunDesktopAction(ctx, app.desktop, DesktopAction::PlayPause); break;
        case MprisCommand::Stop: RunDesktopAction(ctx, app.desktop, DesktopAction::Stop); break;
        case MprisCommand::Quit: QuitAsEscape(app); break;
        case MprisCommand::Raise: FocusPlayerWindow(app.platformWindow); break;
    }
}

void QuitAsEscape(PlayerApp& app) {
    WindowMessage escape;
    escape.type = MessageType::KeyDown;
    escape.key = KeyCode::Escape;
    HandleWindowMessage(app, escape);
}

namespace {

MprisHooks MakeMprisHooks(PlayerApp& app) {
    MprisHooks hooks;
    hooks.status = [&app] {
        const int active = app.music->IsActive(app.playback.currentChannel);
        MprisStatus status =
            MakeMprisStatus(app.playback, app.tracks, active, ShowsStopped(app.desktop, app.playback, active),
                            app.music->Duration(app.playback.currentChannel), OutputVolume(app.desktop));
        status.metadata.artUrl = TrackArtUrl(app.exeDirectory, app.playback.currentTrack);
        status.loopStatus = LoopStatusName(app.desktop.loop);
        status.shuffle = app.desktop.shuffle;
        return status;
    };
    hooks.positionUs = [&app] {
        PlayerContext ctx = MakePlayerContext(app);
        return TrackPositionUs(ctx);
    };
    hooks.command = [&app](MprisCommand command) { HandleMprisCommand(app, command); };
    hooks.seekTo = [&app](int64_t positionUs) {
        PlayerContext ctx = MakePlayerContext(app);
        return SeekTrack(ctx, app.desktop, positionUs);
    };
    hooks.setVolume = [&app](double volume) {
        PlayerContext ctx = MakePlayerContext(app);
        ChangeVolume(ctx, app.desktop, volume);
    };
    hooks.setLoopStatus = [&app](const std::string& name) { return SetLoopStatus(app.desktop, name); };
    hooks.setShuffle = [&app](bool shuffle) {
        PlayerContext ctx = MakePlayerContext(app);
        SetShuffle(ctx, app.desktop, shuffle, static_cast<unsigned>(MonotonicMicroseconds()));
    };
    return hooks;
}

// The session bus, taken first of all: when another player holds the name, that
// player is asked to come to the front and this start ends there. Without a bus
// the player runs on its own.
bool ClaimSessionBus(PlayerApp& app) {
    std::string message;
    bool otherPlayer = false;
    app.mpris = StartMpris(MakeMprisHooks(app), message, otherPlayer);
    if (!app.mpris) std::fprintf(stderr, "Tessaravine: %s\n", message.c_str());
    app.hadSessionBus = app.mpris != nullptr;
    return !otherPlayer;
}

// A bus that went away (it ended or restarted) is looked for again every few seconds.
void KeepSessionBus(PlayerApp& app, int64_t now) {
    constexpr int64_t kRetryUs = 2000000;
    if (app.mpris && MprisDisconnected(*app.mpris)) {
        app.mpris.reset();
        app.busRetryAt = now + kRetryUs;
    }
    if (app.mpris || !app.hadSessionBus || now < app.busRetryAt) return;
    std::string message;
    bool otherPlayer = false;
    app.mpris = StartMpris(MakeMprisHooks(app), message, otherPlayer);
    app.busRetryAt = now + kRetryUs;
    // Another player took the name meanwhile: it keeps it, and is not asked again.
    if (otherPlayer) app.hadSessionBus = false;
}

// In front the frames follow the display: the driver's present waits for it where
// it can, and the loop waits for the next frame time otherwise.
void StartPacing(PlayerApp& app) {
    const int fps = app.options.framesPerSecond;
    const bool synced = SyncPresentToDisplay(app.platformWindow, fps < 0);
    app.pacing = MakeFramePacing(fps < 0 ? DisplayRefreshRate(app.platformWindow) : fps, synced);
}

}  // namespace

// The remembered volume; not needed to play.
void StartDesktop(PlayerApp& app) {
    app.desktop.settingsPath = SettingsPath();
    std::string problem;
    const PlayerSettings settings = ReadSettings(app.desktop.settingsPath, &problem);
    if (!problem.empty()) std::fprintf(stderr, "Tessaravine: %s: %s\n", app.desktop.settingsPath.c_str(), problem.c_str());
    app.desktop.volume = settings.volume;
    app.desktop.muted = settings.muted;
    app.music->SetVolume(OutputVolume(app.desktop));
}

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

int StartPlayer(PlayerApp& app) {
    if (!ClaimSessionBus(app)) {
        app.quit = true;
        return 0;
    }
    app.music = CreateMusicPort();
    app.exeDirectory = ExecutableDirectory();
    if (!EnterDirectory(app.exeDirectory))
        std::fprintf(stderr, "Tessaravine: cannot enter %s\n", app.exeDirectory.c_str());
    app.engine.cameras.currentCamera = CameraSlot{};
    std::string message;
    if (!LoadTrackTable(app.exeDirectory, app.moduleExtension, app.tracks, message)) {
        ShowMessage("Tessaravine", message, true);
        return 1;
    }
    ResetOrder(app.playback, app.tracks.size());

    const bool video = InitVideo(message);
    if (video && !HasDisplay()) {
        std::fprintf(stderr, "Tessaravine: %s\n", NoDisplayMessage().c_str());
        return 1;
    }
    if (!video || !CreatePlayerWindow(app.platformWindow, message)) {
        std::fprintf(stderr, "Tessaravine: cannot create the player window: %s\n", message.c_str());
        return 1;
    }
    constexpr int kWindowIconSize = 64;
    SetWindowIcon(app.platformWindow, DrawIcon(kWindowIconSize), kWindowIconSize);
    SetPlayerWindowTitle(app.platformWindow, app.tracks.diskName);
    app.engine.scenes.currentScene = kPlaylistScene;
    ShowPlayerWindow(app.platformWindow);
    app.device = CreatePlayerDevice(app.platformWindow, message);
    if (!CreateRenderDevice(app.device.get(), app.engine)) {
        // The system's own text, then what really failed.
        ShowMessage("DX9ENGINE", message.empty() ? "Direct3D9 init error" : "Direct3D9 init error\n" + message, true);
        return 1;
    }
    if (!LoadStartupFont(app.engine.textures, app.exeDirectory + "micra.wbmp", message)) {
        ShowMessage("Tessaravine", message, true);
        return 1;
    }
    InitTextureDefaults(app.engine.textures);
    AttachTextureBuild(app);
    // A disk's own notes pages stand in for the embedded ones of the same name.
    if (!RegisterImageFile(app.exeDirectory + kDiskImagesName, app.engine.textures.images, message)) {
        ShowMessage("Tessaravine", message, true);
        return 1;
    }
    app.cursors = CreatePlayerCursors();
    SetPlayerCursor(app.cursors, 129);
    // rf.tmp and winpos1.mwp are not read: the recent list only fills the editor's menu
    // (slot 1 is set to data.msc below) and the scheme only places the editor's windows,
    // neither of which the player has.
    app.packPath = app.exeDirectory + "data.msc";
    if (!OpenPack(app, app.packPath, message)) {
        if (app.quit) return 0;  // Esc or a signal during the build: ended as Esc does
        ShowMessage("Tessaravine", message, true);
        return 1;
    }
    FocusPlayerWindow(app.platformWindow);
    StartDesktop(app);
    StartPacing(app);
    SelectTrack(0, app.tracks, app.exeDirectory, *app.music, app.playback, app.engine.scenes);
    return 0;
}

namespace {

// In the background nothing is drawn, except once after the window was uncovered
// or the picture's content changed (a track change, the other scene).
bool NeedsBackgroundFrame(const PlayerApp& app) {
    return app.redrawPending || app.drawnSelections != app.playback.selections ||
           app.drawnScene != app.engine.scenes.currentScene;
}

void DrawFrame(PlayerApp& app, const FrameHooks& hooks) {
    RenderFrame(*app.device, app.engine, hooks);
    app.redrawPending = false;
    app.drawnSelections = app.playback.selections;
    app.drawnScene = app.engine.scenes.currentScene;
}

// No message waiting: a frame when one is due, else a wait for the next one.
void IdleTurn(PlayerApp& app, const FrameHooks& hooks) {
    if (app.engine.frame.sceneGrabActive != 0) return;
    if (app.renderEnabled != 1) {
        if (NeedsBackgroundFrame(app)) DrawFrame(app, hooks);
        return;
    }
    const int64_t now = MonotonicMicroseconds();
    if (FrameDue(app.pacing, now)) {
        FrameStarted(app.pacing, now);
        DrawFrame(app, hooks);
    } else {
        WaitForMpris(app.mpris.get(), TimeToNextFrame(app.pacing, now));
    }
}

}  // namespace

void RunLoopTurn(PlayerApp& app, const FrameHooks& hooks) {
    constexpr int64_t kBackgroundWaitUs = 300000;
    KeepSessionBus(app, MonotonicMicroseconds());
    if (QuitSignalled()) {
        QuitAsEscape(app);
        return;
    }
    {
        PlayerContext ctx = MakePlayerContext(app);
        AdvanceAtModuleEnd(ctx, app.desktop);
    }
    // In the background the turn waits 300 ms, or less when the bus has a request.
    if (!IsForegroundWindow(app.platformWindow)) WaitForMpris(app.mpris.get(), kBackgroundWaitUs);
    if (app.mpris) ServeMpris(*app.mpris);
    // Every waiting message, however many the mouse queued meanwhile, then the frame
    // they may have asked for.
    WindowMessage message;
    while (!app.quit && PeekWindowMessage(app.platformWindow, message)) HandleWindowMessage(app, message);
    if (!app.quit) IdleTurn(app, hooks);
    if (app.mpris && !app.quit) {
        NoteModuleState(app.desktop, app.music->IsActive(app.playback.currentChannel));
        PublishMprisChanges(*app.mpris);
    }
    SaveSettingsWhenDue(app.desktop, MonotonicMicroseconds(), false);
}

int RunMessageLoop(PlayerApp& app) {
    const FrameHooks hooks = MakeFrameHooks(app);
    while (!app.quit) RunLoopTurn(app, hooks);
    SaveSettingsWhenDue(app.desktop, MonotonicMicroseconds(), true);
    return 0;
}

void ShutdownPlayer(PlayerApp& app) {
    app.mpris.reset();
    app.device.reset();
    FreePlayerCursors(app.cursors);
    DestroyPlayerWindow(app.platformWindow);
    app.music.reset();
    ShutdownVideo();
}

int RunPlayer(const std::string& moduleExtension, const PlayerOptions& options) {
    // Before any SDL subsystem starts: SDL must not install its own signal handlers.
    InstallQuitSignals();
    auto app = std::make_unique<PlayerApp>();
    app->moduleExtension = moduleExtension;
    app->options = options;
    int code = StartPlayer(*app);
    if (code == 0) code = RunMessageLoop(*app);
    ShutdownPlayer(*app);
    return code;
}
