// "msc view": a live preview window of a pack. It draws a scene as the player
// does, animated, and reloads the pack (and its font) whenever they change on
// disk; a pack that no longer loads leaves the last good content on screen and
// its error in the title. T switches to a view of one texture slot.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/utf8_path.h"
#include "content/pack_loader.h"
#include "platform/audio/module_render.h"
#include "platform/audio/pcm_output.h"
#include "platform/graphics/gl_overlay.h"
#include "platform/window/view_window.h"
#include "render/frame.h"
#include "tools/msc.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"
#include "tools/msc_view.h"
#include "tools/msc_view_state.h"

namespace {

constexpr int kPollMs = 250;      // how often the files are checked for changes
constexpr int kFrameMs = 16;      // frames are paced to about 60 a second
constexpr const char* kUsage =
    "usage: msc view PACK.msc [--scene S] [--camera C] [--slot N] [--music FILE] [--time MS] [--paused] "
    "[--size WxH] [--font FILE]";
constexpr int kMusicRate = 44100;
constexpr int64_t kMusicAhead = kMusicRate / 4;   // queued ahead of the clock
constexpr int64_t kMusicSlack = kMusicRate / 7;   // drift from the clock that makes the music jump

struct ViewOptions {
    std::string pack, font, music;
    int scene = -1, camera = -1, slot = -1, time = 0, width = 800, height = 600;
    bool paused = false;
};

struct WatchedFile {
    std::string path;
    std::optional<std::pair<int64_t, int64_t>> stamp;  // modification time (ns) and size; none when missing
};

std::optional<std::pair<int64_t, int64_t>> Stamp(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file = Utf8Path(path);
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return std::make_pair(int64_t{ns}, static_cast<int64_t>(size));
}

struct Viewer {
    ViewOptions options;
    std::unique_ptr<ViewWindow> window;
    ToolDevice tool;
    std::unique_ptr<GlOverlay, void (*)(GlOverlay*)> overlay{nullptr, nullptr};
    ToolPack pack;  // the last good content
    std::string error;  // the first line of the last failed reload; empty when it loaded
    std::vector<WatchedFile> watched;

    int scene = 0, camera = 0, slot = -1;
    bool textures = false, figures = false;
    ViewClock clock;
    std::string title;

    // Figures of the overlay.
    double fps = 0, meshMs = 0;
    long long triangles = 0;
    int framesCounted = 0;
    uint64_t countStart = 0;

    // The module rendered whole, played from the clock's position.
    std::vector<float> music;
    std::unique_ptr<PcmOutput, void (*)(PcmOutput*)> sound{nullptr, nullptr};
    int64_t musicNext = -1;  // the next frame to queue; -1: start again from the clock
    bool musicPaused = false;
};

// Keeps the music where the clock is: paused with it, and moved when a scrub
// or a slow frame puts them apart.
void SyncMusic(Viewer& v) {
    if (!v.sound) return;
    PcmOutput& out = *v.sound;
    if (v.clock.paused != v.musicPaused) {
        v.musicPaused = v.clock.paused;
        PausePcm(out, v.musicPaused);
        ClearPcm(out);
        v.musicNext = -1;
    }
    if (v.musicPaused) return;
    const int64_t total = static_cast<int64_t>(v.music.size() / 2);
    const int64_t clockFrame = static_cast<int64_t>(v.clock.ms * kMusicRate / 1000.0);
    const int64_t playing = v.musicNext - static_cast<int64_t>(QueuedPcmFrames(out));
    if (v.musicNext < 0 || std::llabs(playing - clockFrame) > kMusicSlack) {
        ClearPcm(out);
        v.musicNext = clockFrame;
    }
    while (static_cast<int64_t>(QueuedPcmFrames(out)) < kMusicAhead && v.musicNext < total) {
        const int64_t n = std::min<int64_t>(4096, total - v.musicNext);
        QueuePcm(out, v.music.data() + v.musicNext * 2, static_cast<size_t>(n));
        v.musicNext += n;
    }
}

// Renders the module before the window opens; false with a message when it is no module.
bool PrepareMusic(Viewer& v, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(v.options.music, bytes)) {
        error = "cannot read the module " + v.options.music;
        return false;
    }
    RenderOptions render;
    render.sampleRate = kMusicRate;
    RenderedAudio audio = RenderModuleBytes(bytes, render);
    if (!audio.ok) {
        error = v.options.music + ": not a module";
        return false;
    }
    v.music = std::move(audio.samples);
    std::string why;
    v.sound = OpenPcmOutput(kMusicRate, why);
    if (!v.sound) std::fprintf(stderr, "msc view: %s; the music stays silent\n", why.c_str());
    return true;
}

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

void Watch(Viewer& v) {
    v.watched.clear();
    v.watched.push_back({v.options.pack, Stamp(v.options.pack)});
    const std::string font = v.options.font.empty() ? v.pack.fontPath : v.options.font;
    if (!font.empty()) v.watched.push_back({font, Stamp(font)});
}

bool Changed(Viewer& v) {
    bool changed = false;
    for (WatchedFile& f : v.watched) {
        const auto now = Stamp(f.path);
        if (now != f.stamp) changed = true;
        f.stamp = now;
    }
    return changed;
}

// Reads the pack into a fresh engine. The bytes are read once and parsed
// first without the device, so that a pack that fails leaves the device's
// textures (those of the last good content) alone.
bool Load(Viewer& v, std::string& error) {
    std::string bytes;
    std::vector<PackProblem> problems;
    if (!ReadPackFile(v.options.pack, bytes, problems, error)) return false;
    {
        ToolPack trial;
        if (!OpenPackBytesForTool(v.options.pack, bytes, v.options.font, trial, error)) return false;
    }
    ToolPack next;
    AttachToolDevice(*next.engine, v.tool);
    OpenPackBytesForTool(v.options.pack, bytes, v.options.font, next, error);
    PackLoadHooks hooks;
    hooks.warning = [](const std::string& w) { std::fprintf(stderr, "msc view: %s\n", w.c_str()); };
    v.tool.device->SetTargetSize(kScreenWidth, kScreenHeight);  // textures build as in the player
    BuildPackTextures(*next.engine, hooks);
    v.pack = std::move(next);
    return true;
}

void Reload(Viewer& v) {
    std::string error;
    if (Load(v, error)) {
        if (!v.error.empty()) std::fprintf(stderr, "msc view: %s loads again\n", v.options.pack.c_str());
        v.error.clear();
    } else {
        v.error = FirstLine(error);
        std::fprintf(stderr, "msc view: %s\n", v.error.c_str());
    }
    Watch(v);
}

std::string SlotCaption(const Viewer& v) {
    if (v.slot < 0) return "no built slot";
    const Texture& t = v.pack.engine->textures.slots[v.slot];
    const std::string name(t.name, strnlen(t.name, sizeof t.name));
    return "slot " + std::to_string(v.slot) + " " + name + " " + std::to_string(t.size) + "x" + std::to_string(t.size);
}

void UpdateTitle(Viewer& v) {
    std::string title;
    if (!v.error.empty()) title = v.error + " (showing the last good content)";
    else if (v.textures) title = SlotCaption(v);
    else title = "scene " + std::to_string(v.scene) + ", camera " + std::to_string(v.camera);
    title += " - msc view " + v.options.pack;
    if (title != v.title) SetViewTitle(*v.window, title);
    v.title = title;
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
    case ViewCommand::NextCamera: v.camera = (v.camera + 1) % 255; break;
    case ViewCommand::Pause: v.clock.paused = !v.clock.paused; break;
    case ViewCommand::Back: ScrubClock(v.clock, -1, input.shift); break;
    case ViewCommand::Forward: ScrubClock(v.clock, 1, input.shift); break;
    case ViewCommand::ToggleTextures: v.textures = !v.textures; break;
    case ViewCommand::NextSlot:
    case ViewCommand::PreviousSlot: {
        const int t = StepSlot(v.pack.engine->textures, v.slot, input.command == ViewCommand::NextSlot ? 1 : -1);
        if (t >= 0) v.slot = t;
        break;
    }
    case ViewCommand::Overlay: v.figures = !v.figures; break;
    case ViewCommand::Reload: Reload(v); break;
    case ViewCommand::None: break;
    }
}

std::vector<std::string> FigureLines(const Viewer& v) {
    char line[4][64];
    std::snprintf(line[0], sizeof line[0], "FPS %.1f", v.fps);
    std::snprintf(line[1], sizeof line[1], "TRIANGLES %lld", v.triangles);
    std::snprintf(line[2], sizeof line[2], "MESH %.2f MS", v.meshMs);
    std::snprintf(line[3], sizeof line[3], "CLOCK %.2f S%s", v.clock.ms / 1000.0, v.clock.paused ? " PAUSED" : "");
    return {line[0], line[1], line[2], line[3]};
}

// Drawn by Present over the presented frame, before the swap.
void DrawOverlays(Viewer& v, int width, int height) {
    if (!v.overlay) v.overlay = CreateGlOverlay();
    const FontBuffer& font = v.pack.engine->textures.font;
    int top = 0;
    if (v.textures) {
        ClearOverlayWindow();
        const Texture* t = v.slot >= 0 ? &v.pack.engine->textures.slots[v.slot] : nullptr;
        if (t && SlotIsBuilt(*t)) {
            const std::vector<uint32_t> image = OpaqueSlotImage(*t);
            const int edge = std::min(width, height);
            DrawOverlayImage(*v.overlay, width, height, image.data(), t->size, t->size,
                             OverlayRect{(width - edge) / 2, (height - edge) / 2, edge, edge});
        }
        const TextImage caption = DrawTextLines(font, {SlotCaption(v)});
        DrawOverlayImage(*v.overlay, width, height, caption.pixels.data(), caption.width, caption.height,
                         OverlayRect{0, 0, caption.width, caption.height});
        top = caption.height;
    }
    if (v.figures) {
        const TextImage text = DrawTextLines(font, FigureLines(v));
        DrawOverlayImage(*v.overlay, width, height, text.pixels.data(), text.width, text.height,
                         OverlayRect{0, top, text.width, text.height});
    }
}

// The frame's target: the largest 4:3 size inside the window, not below 640 x 480.
void FitTarget(int width, int height, int& tw, int& th) {
    if (int64_t{width} * 3 > int64_t{height} * 4) width = height * 4 / 3;
    tw = std::max(width, kScreenWidth);
    th = std::max(tw * 3 / 4, kScreenHeight);
}

void DrawFrame(Viewer& v) {
    GraphicsDevice& device = *v.tool.device;
    if (v.textures) {
        device.Present();  // the overlay covers the window with the slot
        return;
    }
    int w = 0, h = 0, tw = 0, th = 0;
    ViewWindowSize(*v.window, w, h);
    FitTarget(w, h, tw, th);
    if (!device.SetTargetSize(tw, th)) device.SetTargetSize(kScreenWidth, kScreenHeight);
    EngineState& engine = *v.pack.engine;
    *v.tool.tick = ClockTick(v.clock);
    engine.scenes.currentScene = static_cast<uint8_t>(v.scene);
    engine.cameras.currentCamera = engine.cameras.slots[v.camera];
    const double meshBefore = engine.frame.meshBuildSeconds;
    const long long trianglesBefore = engine.frame.trianglesDrawn;
    RenderFrame(device, engine, v.tool.hooks);
    v.meshMs = (engine.frame.meshBuildSeconds - meshBefore) * 1000.0;
    v.triangles = engine.frame.trianglesDrawn - trianglesBefore;
}

int FirstScene(const SceneTable& scenes, int wanted) {
    if (wanted >= 0) return wanted;
    return std::max(StepScene(scenes, -1, 1), 0);
}

}  // namespace

int MscView(const std::vector<std::string>& args) {
    auto v = std::make_unique<Viewer>();
    std::string error;
    if (!ParseViewArgs(args, v->options, error)) {
        std::fprintf(stderr, "msc view: %s\n", error.c_str());
        return 2;
    }
    {
        ToolPack trial;  // a pack that never loaded is refused before any window opens
        if (!OpenPackForTool(v->options.pack, v->options.font, trial, error)) {
            std::fprintf(stderr, "msc view: %s\n", error.c_str());
            return 1;
        }
    }
    if (!v->options.music.empty() && !PrepareMusic(*v, error)) {
        std::fprintf(stderr, "msc view: %s\n", error.c_str());
        return 1;
    }
    v->window = OpenViewWindow("msc view " + v->options.pack, v->options.width, v->options.height, error);
    if (!v->window) {
        std::fprintf(stderr, "msc view: %s\n", error.c_str());
        return 1;
    }
    GlDeviceOptions deviceOptions;
    deviceOptions.keepAspect = true;
    Viewer* viewer = v.get();
    deviceOptions.beforeSwap = [viewer](int width, int height) { DrawOverlays(*viewer, width, height); };
    v->tool.device = CreateViewDevice(*v->window, deviceOptions, error);
    if (!v->tool.device) {
        std::fprintf(stderr, "msc view: no OpenGL device: %s\n", error.c_str());
        return 1;
    }
    if (!Load(*v, error)) {
        std::fprintf(stderr, "msc view: %s\n", error.c_str());
        return 1;
    }
    Watch(*v);
    const SceneTable& scenes = v->pack.engine->scenes;
    if (v->options.scene >= 0 && (v->options.scene >= scenes.sceneCount || scenes.objectCount[v->options.scene] == 0)) {
        std::fprintf(stderr, "msc view: %s: scene %d has no objects\n", v->options.pack.c_str(), v->options.scene);
        return 1;
    }
    v->scene = FirstScene(scenes, v->options.scene);
    v->camera = v->options.camera >= 0 ? v->options.camera : v->scene;
    if (v->options.slot >= 0) {
        v->textures = true;
        v->slot = v->options.slot;
    } else {
        v->slot = StepSlot(v->pack.engine->textures, -1, 1);
    }
    v->clock.ms = v->options.time;
    v->clock.paused = v->options.paused;

    uint64_t last = ViewMilliseconds(), lastPoll = last;
    v->countStart = last;
    bool quit = false;
    while (!quit) {
        ViewInput input;
        while (!quit && PollViewInput(*v->window, input)) Handle(*v, input, quit);
        if (quit) break;
        const uint64_t now = ViewMilliseconds();
        if (now - lastPoll >= kPollMs) {
            lastPoll = now;
            if (Changed(*v)) Reload(*v);
        }
        AdvanceClock(v->clock, static_cast<double>(now - last));
        last = now;
        UpdateTitle(*v);
        SyncMusic(*v);
        DrawFrame(*v);
        ++v->framesCounted;
        const uint64_t after = ViewMilliseconds();
        if (after - v->countStart >= 500) {
            v->fps = v->framesCounted * 1000.0 / static_cast<double>(after - v->countStart);
            v->framesCounted = 0;
            v->countStart = after;
        }
        if (after - now < kFrameMs) ViewSleep(static_cast<int>(kFrameMs - (after - now)));
    }
    return 0;
}
