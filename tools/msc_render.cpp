// "msc render": one view of a scene of a pack, rendered offscreen at 640 x 480
// (or --size WxH, with the projection of that shape) as the player shows it at
// a given animation time; with --frames N it also
// measures the frame rate and the share of it spent building meshes.
#include <chrono>
#include <cstdio>

#include "content/pack_loader.h"
#include "render/frame.h"
#include "tools/msc.h"
#include "tools/msc_check.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"

namespace {

// Fields left at -1 or 0 mean "not given": ParseArgs refuses a missing scene, a camera of -1 means
// the camera slot with the scene's number, and frames 0 means no timing loop.
struct RenderOptions {
    std::string pack, output, font;
    int scene = -1, camera = -1, time = 0, frames = 0, threads = 0, width = 640, height = 480;
};

// An option takes the next argument only when one follows, so a trailing "--scene" with no value
// falls through to the "unexpected argument" error; the first argument without a leading dash is
// the pack, and a second one is refused.
bool ParseArgs(const std::vector<std::string>& args, RenderOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" && hasValue) o.output = args[++i];
        else if (a == "--font" && hasValue) o.font = args[++i];
        else if (a == "--scene" && hasValue) { if (!ParseIntOption(a, args[++i], 0, 63, o.scene, error)) return false; }
        else if (a == "--camera" && hasValue) { if (!ParseIntOption(a, args[++i], 0, 255, o.camera, error)) return false;
        } else if ((a == "--time" || a == "--start") && hasValue) {
            // "--time" and "--start" set the same field, so when both are given the later one
            // wins.
            if (!ParseIntOption(a, args[++i], 0, 2147483647, o.time, error)) return false;
        } else if (a == "--size" && hasValue) {
            if (!ParseFrameSize(args[++i], o.width, o.height, error)) return false;
        } else if (a == "--threads" && hasValue) {
            if (!ParseIntOption(a, args[++i], 1, 256, o.threads, error)) return false;
        } else if (a == "--frames" && hasValue) {
            if (!ParseIntOption(a, args[++i], 1, 100000, o.frames, error)) return false;
        } else if (!a.empty() && a[0] != '-' && o.pack.empty())
            o.pack = a;
        else { error = "unexpected argument \"" + a + "\""; return false; }
    }
    // A pack and a scene are always required, plus -o or --frames: "--frames N" alone only
    // measures and writes no picture.
    if (o.pack.empty() || o.scene < 0 || (o.output.empty() && o.frames == 0)) {
        error =
            "usage: msc render PACK.msc --scene S [--camera C] [--time MS] [--size WxH] [--frames N] [--threads N] "
            "[--font FILE] -o OUT.png";
        return false;
    }
    return true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// Exit codes: 2 for an unusable command line, 1 when the device, the pack, the target size or the
// PNG write fails, and 0 otherwise.
int MscRender(const std::vector<std::string>& args) {
    RenderOptions o;
    std::string error;
    if (!ParseArgs(args, o, error)) {
        std::fprintf(stderr, "msc render: %s\n", error.c_str());
        return 2;
    }
    ReportFindingsBeforeWork("msc render", o.pack, o.font);
    ToolPack pack;
    EngineState& engine = *pack.engine;
    ToolDevice tool;
    // The offscreen device is attached to the engine before the pack is opened, so the textures
    // built below are built on it.
    if (!AttachOffscreenDevice(engine, tool, error)) {
        std::fprintf(stderr, "msc render: no offscreen OpenGL device: %s\n", error.c_str());
        return 1;
    }
    GraphicsDevice* device = tool.device.get();
    uint32_t& tick = *tool.tick;
    // The tick is the animation time in milliseconds; the parser caps --time at 2147483647, which
    // fits in uint32_t.
    tick = static_cast<uint32_t>(o.time);
    const FrameHooks& hooks = tool.hooks;
    if (!OpenPackForTool(o.pack, o.font, pack, error)) {
        std::fprintf(stderr, "msc render: %s\n", error.c_str());
        return 1;
    }
    // Only BuildPackTextures is timed here; the figure is printed in the --frames line.
    const auto buildStart = std::chrono::steady_clock::now();
    PackLoadHooks loadHooks;
    loadHooks.warning = [](const std::string& w) { std::fprintf(stderr, "msc render: %s\n", w.c_str()); };
    loadHooks.buildThreads = o.threads;
    BuildPackTextures(engine, loadHooks);
    const double buildSeconds = Seconds(buildStart);

    // Textures are built at 640 x 480, as in the player; the picture at its own size and shape.
    if (!device->SetTargetSize(o.width, o.height)) {
        std::fprintf(stderr, "msc render: the graphics device cannot draw %d x %d\n", o.width, o.height);
        return 1;
    }
    engine.scenes.currentScene = static_cast<uint8_t>(o.scene);
    // Without --camera the camera slot with the scene's number is used: "--scene 3" draws through
    // cameras.slots[3].
    engine.cameras.currentCamera = engine.cameras.slots[o.camera >= 0 ? o.camera : o.scene];
    RenderFrame(*device, engine, hooks);
    std::vector<uint32_t> picture;
    device->ReadRenderTarget(picture);
    // The PNG is written only when -o was given, from the first frame at the requested time.
    if (!o.output.empty() && !WritePngRgbFromWords(o.output, o.width, o.height, picture.data(), error)) {
        std::fprintf(stderr, "msc render: %s\n", error.c_str());
        return 1;
    }
    if (o.frames > 0) {
        // Both counters are cleared so the figures cover only the timed loop, not the first frame
        // drawn above.
        engine.frame.meshBuildSeconds = 0;
        engine.frame.trianglesDrawn = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < o.frames; ++f) {
            // Each frame moves the clock on by 16 ms, as a 60-frames-a-second player would:
            // "--time 1000 --frames 3" draws at 1000, 1016 and 1032.
            tick = static_cast<uint32_t>(o.time + f * 16);
            RenderFrame(*device, engine, hooks);
        }
        device->ReadRenderTarget(picture);  // waits for the last frame to finish
        const double seconds = Seconds(start);
        // The mesh share is mesh-build time over the loop's wall time; triangles per frame is the
        // integer average over all the frames drawn.
        std::printf("scene %d: %d frames in %.3f s = %.1f frames/s, mesh build %.1f%%, %lld triangles/frame; "
                    "texture build %.3f s\n",
                    o.scene, o.frames, seconds, o.frames / seconds, 100.0 * engine.frame.meshBuildSeconds / seconds,
                    engine.frame.trianglesDrawn / o.frames, buildSeconds);
    }
    return 0;
}
