// The player as a web page. The browser calls Frame once per animation frame, so
// the desktop's start-up and message loop are taken apart into three phases:
// the texture build a few slots per frame behind the loading bar, the "click to
// start" screen over the playlist (browsers start sound only after a click), and
// the player as on the desktop. Esc stops the music and returns to the start
// screen, as a page cannot quit; F (full screen) is the page's own key.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/player_app.h"
#include "app/startup_parts.h"
#include "content/pack_loader.h"
#include "content/texture_build.h"
#include "platform/window/frame_clock.h"
#include "platform/window/page.h"

#ifndef MODULE_EXTENSION
#define MODULE_EXTENSION ".mo3"
#endif

namespace {

enum class Phase { Loading, StartScreen, Playing };

struct WebPlayer {
    PlayerApp app;
    Phase phase = Phase::Loading;
    PackLoadHooks hooks;
    TextureBuildSteps steps;
    bool frameWanted = false;  // a built slot asks for a frame
    bool started = false;      // the first click came: the music plays from the current track on
    PageState page;
};

// The browser keeps the page responsive when a frame's work stays well below a
// display frame: slots are built until this much of the frame is used.
constexpr double kBuildMsPerFrame = 12.0;

const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Loading: return "loading";
        case Phase::StartScreen: return "start";
        case Phase::Playing: return "playing";
    }
    return "";
}

void Draw(WebPlayer& web) {
    PlayerApp& app = web.app;
    RenderFrame(*app.device, app.engine, MakeFrameHooks(app));
    if (web.page.firstSceneMs >= 0) ++web.page.frames;
}

bool Fail(const std::string& caption, const std::string& message) {
    ShowMessage(caption, message, true);
    return false;
}

// The desktop's start-up up to the texture build (no bus, no settings file, no
// single instance: the page has none of them).
bool StartPage(WebPlayer& web) {
    PlayerApp& app = web.app;
    app.moduleExtension = MODULE_EXTENSION;
    app.exeDirectory = ExecutableDirectory();
    EnterDirectory(app.exeDirectory);
    app.engine.cameras.currentCamera = CameraSlot{};
    app.tracks = MakeTrackTable(app.moduleExtension);
    std::string message;
    if (!InitVideo(message) || !CreatePlayerWindow(app.platformWindow, message))
        return Fail("Tessaravine", "cannot create the player's canvas: " + message);
    app.engine.scenes.currentScene = kPlaylistScene;
    ShowPlayerWindow(app.platformWindow);
    app.device = CreatePlayerDevice(app.platformWindow, message);
    if (!CreateRenderDevice(app.device.get(), app.engine))
        return Fail("DX9ENGINE", message.empty() ? "Direct3D9 init error" : "Direct3D9 init error\n" + message);
    if (!LoadStartupFont(app.engine.textures, app.exeDirectory + "micra.wbmp", message))
        return Fail("Tessaravine", message);
    InitTextureDefaults(app.engine.textures);
    AttachTextureBuild(app);
    app.cursors = CreatePlayerCursors();
    SetPlayerCursor(app.cursors, 129);

    const ScreenArea area = PageArea();
    web.hooks.screenWidth = area.width;
    web.hooks.screenHeight = area.height;
    web.hooks.buildThreads = 1;
    web.hooks.placeWindow = [&web](const PackWindowPlacement& p) {
        PlaceCanvas(web.app.platformWindow, p.x, p.y, p.width, p.height);
    };
    web.hooks.renderFrame = [&web] { web.frameWanted = true; };
    web.hooks.warning = [](const std::string& text) { std::fprintf(stderr, "Tessaravine: %s\n", text.c_str()); };
    app.packPath = app.exeDirectory + "data.msc";
    if (!LoadPackTables(app.packPath, app.exeDirectory, app.engine, web.hooks, message))
        return Fail("Tessaravine", message);
    return true;
}

void ShowStart(WebPlayer& web) {
    web.phase = Phase::StartScreen;
    ShowStartScreen(true);
}

// The first click starts the music with the first track; a click after Esc
// resumes the track that played.
void StartMusic(WebPlayer& web) {
    PlayerApp& app = web.app;
    ResumePageAudio();
    app.music = CreateMusicPort();
    StartDesktop(app);
    SelectTrack(web.started ? app.playback.currentTrack : 0, app.tracks, app.exeDirectory, *app.music,
                app.playback, app.engine.scenes);
    web.started = true;
    web.phase = Phase::Playing;
    ShowStartScreen(false);
}

// Esc has stopped the music and shut it down, as on the desktop before it quits.
void StopMusic(WebPlayer& web) {
    PlayerApp& app = web.app;
    app.quit = false;
    SaveSettingsWhenDue(app.desktop, MonotonicMicroseconds(), true);
    app.music.reset();
    ShowStart(web);
}

void LoadingFrame(WebPlayer& web) {
    const double until = PageMilliseconds() + kBuildMsPerFrame;
    bool done = false;
    while (!done && PageMilliseconds() < until)
        done = BuildTextureSlotSteps(web.app.engine.textures, web.hooks, web.steps, 1);
    WindowMessage ignored;
    while (PeekWindowMessage(web.app.platformWindow, ignored)) {}
    if (done) {
        // The pack's load leaves its scene 0 showing; the start screen shows the playlist.
        web.app.engine.scenes.currentScene = kPlaylistScene;
        FitCanvasToPage(web.app.platformWindow);
        ShowStart(web);
        web.page.firstSceneMs = PageMilliseconds();
        Draw(web);
        return;
    }
    if (web.frameWanted) Draw(web);
    web.frameWanted = false;
}

void StartScreenFrame(WebPlayer& web) {
    FitCanvasToPage(web.app.platformWindow);
    WindowMessage m;
    bool start = false;
    while (PeekWindowMessage(web.app.platformWindow, m))
        start = start || m.type == MessageType::LButtonDown || (m.type == MessageType::KeyDown && m.key != KeyCode::Escape);
    if (start) StartMusic(web);
    Draw(web);
}

void PlayingFrame(WebPlayer& web) {
    PlayerApp& app = web.app;
    FitCanvasToPage(app.platformWindow);
    {
        PlayerContext ctx = MakePlayerContext(app);
        AdvanceAtModuleEnd(ctx, app.desktop);
    }
    WindowMessage m;
    while (web.phase == Phase::Playing && PeekWindowMessage(app.platformWindow, m)) {
        HandleWindowMessage(app, m);
        if (app.quit) StopMusic(web);
    }
    if (web.phase == Phase::Playing) SaveSettingsWhenDue(app.desktop, MonotonicMicroseconds(), false);
    Draw(web);
}

void Frame(void* arg) {
    WebPlayer& web = *static_cast<WebPlayer*>(arg);
    try {
        switch (web.phase) {
            case Phase::Loading: LoadingFrame(web); break;
            case Phase::StartScreen: StartScreenFrame(web); break;
            case Phase::Playing: PlayingFrame(web); break;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tessaravine: %s\n", e.what());
    }
    web.page.phase = PhaseName(web.phase);
    web.page.track = web.app.playback.currentTrack;
    web.page.scene = web.app.engine.scenes.currentScene;
    PublishPageState(web.page);
}

}  // namespace

int main() {
    // Lives as long as the page: the browser calls Frame after main has returned.
    auto* web = new WebPlayer;
    if (!StartPage(*web)) return 1;
    PublishPageState(web->page);
    RunPageFrames(Frame, web);
    return 0;
}
