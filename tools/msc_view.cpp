// "msc view": a live preview window of a pack. It draws a scene as the player
// does, animated, and reloads the pack (and its font) whenever they change on
// disk; a pack that no longer loads leaves the last good content on screen and
// its error in the title. T switches to a view of one texture slot; F12 writes
// the picture as a PNG beside the pack.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/window/display_check.h"
#include "tools/msc.h"
#include "tools/msc_record.h"
#include "tools/msc_view.h"
#include "tools/msc_viewer.h"

namespace {

constexpr int kPollMs = 100;  // how often the files are checked for changes (a stat each) without word of one
constexpr int kFrameMs = 16;  // frames are paced to about 60 a second
constexpr const char* kUsage =
    "usage: msc view PACK.msc [--scene S] [--camera C] [--slot N] [--music FILE] [--time MS] [--paused] "
    "[--size WxH] [--font FILE]";

bool ParseViewArgs(const std::vector<std::string>& args, ViewOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "--font" && hasValue) o.font = args[++i];
        else if (a == "--music" && hasValue) o.music = args[++i];
        else if (a == "--scene" && hasValue) ok = ParseIntOption(a, args[++i], 0, 63, o.scene, error);
        else if (a == "--camera" && hasValue) ok = ParseIntOption(a, args[++i], 0, 254, o.camera, error);
        else if (a == "--slot" && hasValue) ok = ParseIntOption(a, args[++i], 0, 255, o.slot, error);
        else if (a == "--time" && hasValue) ok = ParseIntOption(a, args[++i], 0, 2147483647, o.time, error);
        else if (a == "--size" && hasValue) ok = ParseFrameSize(args[++i], o.width, o.height, error);
        else if (a == "--paused") o.paused = true;
        else if (!a.empty() && a[0] != '-' && o.pack.empty()) o.pack = a;
        else {
            error = "unexpected argument \"" + a + "\"\n" + kUsage;
            return false;
        }
        if (!ok) return false;
    }
    if (o.pack.empty()) {
        error = kUsage;
        return false;
    }
    return true;
}

void Handle(Viewer& v, const ViewInput& input, bool& quit) {
    const SceneTable& scenes = v.pack.engine->scenes;
    switch (input.command) {
    case ViewCommand::Quit: quit = true; break;
    case ViewCommand::NextScene:
    case ViewCommand::PreviousScene: {
        const int s = StepScene(scenes, v.scene, input.command == ViewCommand::NextScene ? 1 : -1);
        if (s >= 0 && s != v.scene) v.scene = v.camera = s;
        break;
    }
    case ViewCommand::NextCamera: v.camera = StepCamera(v.camera, input.shift ? -1 : 1); break;
    case ViewCommand::Pause: v.clock.paused = !v.clock.paused; break;
    case ViewCommand::Back: ScrubClock(v.clock, -1, input.shift); break;
    case ViewCommand::Forward: ScrubClock(v.clock, 1, input.shift); break;
    case ViewCommand::ToggleTextures:
        v.textures = !v.textures;
        if (v.textures)
            v.slot = SlotForScene(scenes, v.pack.engine->materials, v.pack.engine->textures, v.scene, v.slot);
        break;
    case ViewCommand::NextSlot:
    case ViewCommand::PreviousSlot: {
        const int t = StepSlot(v.pack.engine->textures, v.slot, input.command == ViewCommand::NextSlot ? 1 : -1);
        if (t >= 0) v.slot = t;
        break;
    }
    case ViewCommand::Overlay: v.figures = !v.figures; break;
    case ViewCommand::Reload: ReloadPack(v); break;
    case ViewCommand::Screenshot: v.screenshot = true; break;
    case ViewCommand::None: break;
    }
}

int FirstScene(const SceneTable& scenes, int wanted) {
    if (wanted >= 0) return wanted;
    return std::max(StepScene(scenes, -1, 1), 0);
}

// Everything before the first frame: the display, the pack (one that never
// loaded is refused before any window opens), the music, the window and its
// device, the first load and where the view starts. 0, or the exit code.
int StartViewer(Viewer& v) {
    std::string error;
    auto failed = [](const std::string& what) {
        std::fprintf(stderr, "msc view: %s\n", what.c_str());
        return 1;
    };
    const std::string noDisplay = CheckDisplay();
    if (!noDisplay.empty()) return failed(noDisplay);
    {
        ToolPack trial;
        if (!OpenPackForTool(v.options.pack, v.options.font, trial, error)) return failed(error);
    }
    if (!v.options.music.empty() && !PrepareViewMusic(v, error)) return failed(error);
    v.window = OpenViewWindow("msc view " + v.options.pack, v.options.width, v.options.height, error);
    if (!v.window) return failed(error);
    GlDeviceOptions deviceOptions;
    deviceOptions.keepAspect = true;
    Viewer* viewer = &v;
    deviceOptions.beforeSwap = [viewer](int width, int height) { DrawViewOverlays(*viewer, width, height); };
    v.tool.device = CreateViewDevice(*v.window, deviceOptions, error);
    if (!v.tool.device) return failed("no OpenGL device: " + error);
    WatchFile(v.options.pack, v.packWatch);  // before the first read: no save is missed
    ReloadPack(v);
    if (!v.error.empty()) return 1;  // said on stderr
    const SceneTable& scenes = v.pack.engine->scenes;
    if (v.options.scene >= 0 && (v.options.scene >= scenes.sceneCount || scenes.objectCount[v.options.scene] == 0))
        return failed(v.options.pack + ": scene " + std::to_string(v.options.scene) + " has no objects");
    v.scene = FirstScene(scenes, v.options.scene);
    v.camera = v.options.camera >= 0 ? v.options.camera : v.scene;
    v.textures = v.options.slot >= 0;
    v.slot = v.textures ? v.options.slot : StepSlot(v.pack.engine->textures, -1, 1);
    v.clock.ms = v.options.time;
    v.clock.paused = v.options.paused;
    return 0;
}

// Once the picture is on screen, for scripts that time a save to it.
void SayReloadShown(Viewer& v) {
    if (v.reloadNote.empty()) return;
    const double shown =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - v.reloadStart).count();
    std::fprintf(stderr, "msc view: %s, picture shown after %.0f ms\n", v.reloadNote.c_str(), shown);
    v.reloadNote.clear();
}

void CountFrame(Viewer& v, uint64_t now) {
    ++v.framesCounted;
    if (now - v.countStart < 500) return;
    v.fps = v.framesCounted * 1000.0 / static_cast<double>(now - v.countStart);
    v.framesCounted = 0;
    v.countStart = now;
}

// Frames until Esc or the window's close: every key waiting, the files looked
// at, a finished reload shown, the frame drawn, the rest of the frame waited out.
void RunViewer(Viewer& v) {
    uint64_t last = ViewMilliseconds(), lastPoll = last;
    v.countStart = last;
    bool quit = false;
    while (!quit) {
        ViewInput input;
        while (!quit && PollViewInput(*v.window, input)) Handle(v, input, quit);
        if (quit) break;
        const uint64_t now = ViewMilliseconds();
        if (FileChanged(v.packWatch)) v.toldOfChange = true;
        if ((v.toldOfChange || now - lastPoll >= kPollMs) && !v.pending) {
            lastPoll = now;
            v.toldOfChange = false;
            if (FilesChanged(v)) ReloadPack(v);
        }
        TakeOverReload(v);
        AdvanceClock(v.clock, static_cast<double>(now - last));
        last = now;
        UpdateViewTitle(v);
        SyncViewMusic(v);
        DrawViewFrame(v);
        if (v.screenshot) WriteViewScreenshot(v);
        SayReloadShown(v);
        const uint64_t after = ViewMilliseconds();
        CountFrame(v, after);
        if (after - now < kFrameMs) WaitForFrame(v, static_cast<int>(kFrameMs - (after - now)));
    }
}

}  // namespace

int MscView(const std::vector<std::string>& args) {
    auto v = std::make_unique<Viewer>();
    std::string error;
    if (!ParseViewArgs(args, v->options, error)) {
        std::fprintf(stderr, "msc view: %s\n", error.c_str());
        return 2;
    }
    const int code = StartViewer(*v);
    if (code != 0) return code;
    RunViewer(*v);
    return 0;
}
