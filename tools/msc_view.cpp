// "msc view": a live preview window of a pack. It draws a scene as the player
// does, animated, and reloads the pack (and its font) whenever they change on
// disk; a pack that no longer loads leaves the last good content on screen and
// its error in the title. T switches to a view of one texture slot; F12 writes
// the picture as a PNG beside the pack.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "common/utf8_path.h"
#include "content/pack_loader.h"
#include "platform/audio/module_render.h"
#include "platform/audio/pcm_output.h"
#include "platform/graphics/gl_overlay.h"
#include "platform/window/view_window.h"
#include "render/frame.h"
#include "tools/msc.h"
#include "tools/msc_check.h"
#include "tools/msc_device.h"
#include "tools/msc_file_watch.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"
#include "tools/msc_reload.h"
#include "tools/msc_view.h"
#include "tools/msc_view_state.h"

namespace {

constexpr int kPollMs = 100;      // how often the files are checked for changes (a stat each) without word of one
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
    FileStamp stamp;  // taken before the file was last read
};

// A reload in progress (see StartReload).
struct PendingReload {
    std::thread worker;
    std::atomic<bool> ready{false};  // the pack read and its slots built: it can be shown
    std::mutex readyMutex;
    std::condition_variable readyChanged;  // wakes the window's thread when `ready` is set
    std::atomic<bool> done{false};   // the check has run too
    bool stale = false;              // a newer pack is on screen: the findings are not shown
    std::string bytes;
    std::chrono::steady_clock::time_point start;
    std::unique_ptr<ToolPack> next;  // read without the device
    TextureReloadPlan plan;
    SlotImages built;
    std::vector<CheckFinding> findings;
    std::vector<std::string> warnings;
    std::string checkError;  // written after `ready`, read after `done`
    bool ok = false;
    std::string error;
    ~PendingReload() {
        if (worker.joinable()) worker.join();
    }
};

struct Viewer {
    ViewOptions options;
    std::unique_ptr<ViewWindow> window;
    ToolDevice tool;
    std::unique_ptr<GlOverlay, void (*)(GlOverlay*)> overlay{nullptr, nullptr};
    ToolPack pack;  // the last good content
    std::string error;  // the first line of the last failed reload; empty when it loaded
    std::vector<WatchedFile> watched;   // the pack first, then its font
    FileWatch packWatch;  // word of a save of the pack, looked at before the next poll
    bool toldOfChange = false;
    std::string lastRead;               // the pack's bytes as last read, loaded or not
    bool racy = false;                  // the pack's time is too recent to trust alone
    std::vector<std::string> findings;  // msc check's first findings, for the banner
    std::string reloadNote;             // said on stderr after the next frame
    std::chrono::steady_clock::time_point reloadStart;

    int scene = 0, camera = 0, slot = -1;
    bool textures = false, figures = false;
    bool screenshot = false;  // F12: written once the next frame is drawn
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

    // Last, so that they go first: a worker reads `pack` until its reload is ready.
    std::unique_ptr<PendingReload> pending;
    std::vector<std::unique_ptr<PendingReload>> checking;  // shown reloads whose check still runs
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

std::string FontPath(const Viewer& v) {
    return v.options.font.empty() ? v.pack.fontPath : v.options.font;
}

bool Changed(Viewer& v) {
    for (const WatchedFile& f : v.watched)
        if (StampOf(f.path) != f.stamp) return true;
    if (!v.racy || v.watched.empty()) return false;
    // A save within the clock tick of the last read, of the same size, leaves
    // the stamp as it was: compare the bytes until the time is old enough.
    v.racy = StampIsRacy(v.watched[0].stamp, WallClockNs());
    std::string bytes, error;
    std::vector<PackProblem> ignored;
    return ReadPackFile(v.options.pack, bytes, ignored, error) && bytes != v.lastRead;
}

// The check's first findings, shown in the window and on stderr when they change.
void NoteFindings(Viewer& v, const std::vector<CheckFinding>& findings) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < findings.size() && i < 3; ++i) lines.push_back(FormatFinding(v.options.pack, findings[i]));
    if (findings.size() > 3) lines.push_back("... and " + std::to_string(findings.size() - 3) + " more (msc check)");
    if (lines == v.findings) return;
    for (const std::string& line : lines) std::fprintf(stderr, "msc view: %s\n", line.c_str());
    v.findings = std::move(lines);
}

void Loaded(Viewer& v) {
    if (!v.error.empty()) std::fprintf(stderr, "msc view: %s loads again\n", v.options.pack.c_str());
    v.error.clear();
}

void Failed(Viewer& v, const std::string& error) {
    // The last good picture stays as it was, with its banner; the error goes to the title.
    v.error = FirstLine(error);
    std::fprintf(stderr, "msc view: %s\n", v.error.c_str());
}

void Warn(const std::string& w) {
    std::fprintf(stderr, "msc view: %s\n", w.c_str());
}

// The first load: everything built on the calling thread's pool, as msc render does.
bool FirstLoad(Viewer& v, const std::string& bytes, std::string& error) {
    {
        ToolPack trial;  // parsed without the device first: a pack that fails leaves it alone
        if (!OpenPackBytesForTool(v.options.pack, bytes, v.options.font, trial, error)) return false;
    }
    ToolPack next;
    AttachToolDevice(*next.engine, v.tool);
    OpenPackBytesForTool(v.options.pack, bytes, v.options.font, next, error);
    PackLoadHooks hooks;
    hooks.warning = Warn;
    v.tool.device->SetTargetSize(kScreenWidth, kScreenHeight);  // textures build as in the player
    BuildPackTextures(*next.engine, hooks);
    v.pack = std::move(next);
    return true;
}

// A reload on a worker thread: it reads the bytes without the device, plans
// which slots to build and builds those that draw no scene, while the window
// keeps drawing the last good picture; then it runs the check, whose findings
// follow the new picture rather than hold it back.
void StartReload(Viewer& v, std::string bytes) {
    auto p = std::make_unique<PendingReload>();
    p->bytes = std::move(bytes);
    p->start = std::chrono::steady_clock::now();
    PendingReload* job = p.get();
    const ToolPack* shown = &v.pack;
    const ViewOptions options = v.options;
    job->worker = std::thread([job, shown, options] {
        try {
            job->next = std::make_unique<ToolPack>();
            TextureState& textures = job->next->engine->textures;
            textures.images = shown->engine->textures.images;  // the embedded images, read once
            if (OpenPackBytesForTool(options.pack, job->bytes, options.font, *job->next, job->error)) {
                job->plan = PlanTextureReload(*shown, *job->next);
                job->built = BuildPlannedOffDevice(textures, job->plan,
                                                   [job](const std::string& w) { job->warnings.push_back(w); });
                job->ok = true;
            }
        } catch (const std::exception& e) {
            job->error = options.pack + ": the reload failed: " + e.what();
        }
        const bool ok = job->ok;
        {
            std::lock_guard<std::mutex> lock(job->readyMutex);
            job->ready = true;
        }
        job->readyChanged.notify_all();
        try {
            std::vector<CheckFinding> findings;
            std::string ignored;
            if (ok && CheckPackBytes(options.pack, job->bytes, options.font, findings, ignored))
                job->findings = std::move(findings);
        } catch (const std::exception& e) {
            job->checkError = options.pack + ": the check failed: " + e.what();
        }
        job->done = true;
    });
    v.pending = std::move(p);
}

// On the window's thread, once the worker has read the pack: the pack
// committed on the device, kept and built images uploaded, slots that draw a
// scene built.
void ShowReload(Viewer& v, PendingReload* p) {
    for (const std::string& w : p->warnings) Warn(w);
    if (!p->ok) {
        Failed(v, p->error);
        return;
    }
    ToolPack next;
    AttachToolDevice(*next.engine, v.tool, &p->next->engine->textures.images);
    std::string error;
    OpenPackBytesForTool(v.options.pack, p->bytes, v.options.font, next, error);
    v.tool.device->SetTargetSize(kScreenWidth, kScreenHeight);  // textures build as in the player
    FillPlannedTextures(v.pack.engine->textures, p->built, next.engine->textures, p->plan, Warn);
    v.pack = std::move(next);
    v.reloadStart = p->start;
    v.reloadNote =
        "reloaded in " +
        std::to_string(static_cast<int>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - p->start).count())) +
        " ms, " + std::to_string(p->plan.Rebuilt()) + " texture slots built";
    Loaded(v);
    const std::string font = FontPath(v);
    if (v.watched.size() < 2 || v.watched[1].path != font) {
        v.watched.resize(1);
        if (!font.empty()) v.watched.push_back({font, StampOf(font)});
    }
}

// Shows a reload once it is read, then its check's findings once they are in.
// A save may start the next reload while a check still runs.
void TakeOverReload(Viewer& v) {
    if (v.pending && v.pending->ready) {
        ShowReload(v, v.pending.get());
        if (v.pending->ok)
            for (auto& older : v.checking) older->stale = true;
        v.checking.push_back(std::move(v.pending));
    }
    for (auto it = v.checking.begin(); it != v.checking.end();) {
        PendingReload& c = **it;
        if (!c.done) {
            ++it;
            continue;
        }
        c.worker.join();
        if (!c.checkError.empty()) Warn(c.checkError);
        if (c.ok && !c.stale) NoteFindings(v, c.findings);
        it = v.checking.erase(it);
    }
}

// Waits out the rest of a frame, or less when a reload becomes ready to show.
void WaitForFrame(Viewer& v, int ms) {
    if (!v.pending) return ViewSleep(ms);
    PendingReload& p = *v.pending;
    std::unique_lock<std::mutex> lock(p.readyMutex);
    p.readyChanged.wait_for(lock, std::chrono::milliseconds(ms), [&p] { return p.ready.load(); });
}

// Stamps are taken before the files are read: a save that lands while they
// are read (or while a reload runs) shows as a change at the next poll.
void Reload(Viewer& v) {
    if (v.pending) return;  // seen again at a poll once the running reload is shown
    std::vector<WatchedFile> watched{{v.options.pack, StampOf(v.options.pack)}};
    const std::string font = FontPath(v);
    if (!font.empty()) watched.push_back({font, StampOf(font)});
    std::string bytes, error;
    std::vector<PackProblem> problems;
    const bool read = ReadPackFile(v.options.pack, bytes, problems, error);
    v.watched = std::move(watched);
    v.lastRead = bytes;
    v.racy = StampIsRacy(v.watched[0].stamp, WallClockNs());
    if (!read) return Failed(v, error);
    if (!v.pack.text.empty()) return StartReload(v, std::move(bytes));
    const auto start = std::chrono::steady_clock::now();
    if (!FirstLoad(v, bytes, error)) return Failed(v, error);
    v.reloadStart = start;
    v.reloadNote = "loaded, all texture slots built";
    Loaded(v);
    std::vector<CheckFinding> findings;
    if (CheckPackBytes(v.options.pack, bytes, v.options.font, findings, error)) NoteFindings(v, findings);
    if (v.watched.size() < 2 && !FontPath(v).empty()) v.watched.push_back({FontPath(v), StampOf(FontPath(v))});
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
    case ViewCommand::Reload: Reload(v); break;
    case ViewCommand::Screenshot: v.screenshot = true; break;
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
    if (!v.findings.empty()) {
        // The check's first findings (or the reload's error) along the bottom.
        const TextImage banner = DrawTextLines(font, WrapLines(v.findings, static_cast<size_t>(width - 8) / 16));
        DrawOverlayImage(*v.overlay, width, height, banner.pixels.data(), banner.width, banner.height,
                         OverlayRect{0, height - banner.height, banner.width, banner.height});
    }
}

// The frame's target: the window's own size and shape (the projection follows
// the shape), but not smaller than 640 x 480 in both directions where the
// window is smaller: then the picture is drawn at that size and scaled down.
void FitTarget(int width, int height, int& tw, int& th) {
    tw = std::max(width, 1);
    th = std::max(height, 1);
    const double up = std::max({1.0, double(kScreenWidth) / tw, double(kScreenHeight) / th});
    tw = static_cast<int>(tw * up + 0.5);
    th = static_cast<int>(th * up + 0.5);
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

// Writes the picture just drawn beside the pack: the scene as rendered (without
// the overlays), or in the texture view the slot as shown.
void WriteScreenshot(Viewer& v) {
    v.screenshot = false;
    const uint32_t tick = ClockTick(v.clock);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::string what;
    if (v.textures) {
        if (v.slot < 0 || !SlotIsBuilt(v.pack.engine->textures.slots[v.slot])) return Warn("screenshot: no built slot to write");
        pixels = OpaqueSlotImage(v.pack.engine->textures.slots[v.slot]);
        width = height = v.pack.engine->textures.slots[v.slot].size;
        what = "slot-" + std::to_string(v.slot);
    } else {
        v.tool.device->ReadRenderTarget(pixels);
        width = v.tool.device->TargetWidth();
        height = v.tool.device->TargetHeight();
        what = "scene-" + std::to_string(v.scene);
    }
    if (pixels.size() != static_cast<size_t>(width) * height) return Warn("screenshot: the picture could not be read");
    const std::string path = ScreenshotPath(v.options.pack, what, tick);
    std::string error;
    if (!WritePngRgbFromWords(path, width, height, pixels.data(), error)) return Warn("screenshot: " + error);
    std::fprintf(stderr, "msc view: screenshot %s\n", path.c_str());
}

// Without a display SDL falls back to a driver that draws where nobody sees it;
// the preview then says so instead of running unseen. Empty when a window can show.
std::string NoDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v ? v : nullptr;
    };
    if (const char* driver = set("SDL_VIDEODRIVER")) {
        if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return std::string("SDL_VIDEODRIVER=") + driver + " shows no window";
        return "";  // the driver named decides, and says why when it cannot open one
    }
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return "";
    return "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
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
    const std::string noDisplay = NoDisplay();
    if (!noDisplay.empty()) {
        std::fprintf(stderr, "msc view: %s\n", noDisplay.c_str());
        return 1;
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
    WatchFile(v->options.pack, v->packWatch);  // before the first read: no save is missed
    Reload(*v);
    if (!v->error.empty()) return 1;  // said on stderr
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
        if (FileChanged(v->packWatch)) v->toldOfChange = true;
        if ((v->toldOfChange || now - lastPoll >= kPollMs) && !v->pending) {
            lastPoll = now;
            v->toldOfChange = false;
            if (Changed(*v)) Reload(*v);
        }
        TakeOverReload(*v);
        AdvanceClock(v->clock, static_cast<double>(now - last));
        last = now;
        UpdateTitle(*v);
        SyncMusic(*v);
        DrawFrame(*v);
        if (v->screenshot) WriteScreenshot(*v);
        if (!v->reloadNote.empty()) {
            // Said once the new picture is on screen, so that scripts can time a save to it.
            const double shown =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - v->reloadStart).count();
            std::fprintf(stderr, "msc view: %s, picture shown after %.0f ms\n", v->reloadNote.c_str(), shown);
            v->reloadNote.clear();
        }
        ++v->framesCounted;
        const uint64_t after = ViewMilliseconds();
        if (after - v->countStart >= 500) {
            v->fps = v->framesCounted * 1000.0 / static_cast<double>(after - v->countStart);
            v->framesCounted = 0;
            v->countStart = after;
        }
        if (after - now < kFrameMs) WaitForFrame(*v, static_cast<int>(kFrameMs - (after - now)));
    }
    return 0;
}
