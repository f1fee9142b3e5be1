#pragma once
// The state of "msc view" and what its files share: the window's loop and keys
// (msc_view.cpp), the reload job (msc_view_reload.cpp), the drawing
// (msc_view_draw.cpp) and the music (msc_view_music.cpp).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/pcm_output.h"
#include "platform/file_watch.h"
#include "platform/graphics/gl_overlay.h"
#include "platform/window/view_window.h"
#include "tools/msc_check.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"
#include "tools/msc_reload.h"
#include "tools/msc_view_state.h"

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
    std::atomic<bool> done{false};         // the check has run too
    bool stale = false;                    // a newer pack is on screen: the findings are not shown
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
    ToolPack pack;                     // the last good content
    std::string error;                 // the first line of the last failed reload; empty when it loaded
    std::vector<WatchedFile> watched;  // the pack first, then its font
    FileWatch packWatch;               // word of a save of the pack, looked at before the next poll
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

// msc_view_music.cpp: the module rendered whole before the window opens (false
// with a message when it is no module), then kept where the clock is.
bool PrepareViewMusic(Viewer& v, std::string& error);
void SyncViewMusic(Viewer& v);

// msc_view_reload.cpp: the pack and its font read again when they change on disk.
std::string ViewFontPath(const Viewer& v);
bool FilesChanged(Viewer& v);
void ReloadPack(Viewer& v);
void TakeOverReload(Viewer& v);
void WaitForFrame(Viewer& v, int ms);
void ViewWarn(const std::string& w);

// msc_view_draw.cpp: the title, the frame, the overlays over it and the screenshot.
void UpdateViewTitle(Viewer& v);
void DrawViewFrame(Viewer& v);
void DrawViewOverlays(Viewer& v, int width, int height);
void WriteViewScreenshot(Viewer& v);
