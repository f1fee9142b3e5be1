// Draws the cover art the desktop shows for each track (MPRIS mpris:artUrl): one
// frame of the track's own scene, rendered offscreen with the player's own render
// path from the shipped pack, cut to a square and scaled down by area averaging.
//   make-art BIN_DIR OUT_DIR      writes OUT_DIR/track-N.png (N 1..12), 256 x 256
#include <algorithm>
#include <iterator>
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "assets/content/layout.h"
#include "content/pack_loader.h"
#include "platform/graphics/gl_device.h"
#include "render/frame.h"
#include "resources/embedded_images.h"
#include "texture/font.h"
#include "texture/interpreter.h"

namespace {

constexpr uint32_t kArtTime = 2600;  // ms of animation: every scene well under way
constexpr int kArtSize = 256;
// RenderTrackFrame rejects any readback that is not exactly this size, and CentralSquare indexes
// the frame on that assumption.
constexpr int kFrameWidth = 640, kFrameHeight = 480;

// A square RGBA image: size is the side in pixels, and pixels holds size*size*4 bytes, row-major.
struct Rgba {
    int size = 0;
    std::vector<uint8_t> pixels;
};

// The frame's central square as RGBA (row 0 of the frame is its top).
Rgba CentralSquare(const std::vector<uint32_t>& frame) {
    Rgba square;
    square.size = kFrameHeight;
    square.pixels.resize(static_cast<size_t>(kFrameHeight) * kFrameHeight * 4);
    // (640 - 480) / 2 = 80, so the square takes columns 80..559 of every row.
    const int left = (kFrameWidth - kFrameHeight) / 2;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameHeight; ++x) {
            // Frame pixels carry red in bits 16..23, green in 8..15 and blue in 0..7. The top byte
            // is ignored and alpha is forced opaque.
            const uint32_t p = frame[static_cast<size_t>(y) * kFrameWidth + left + x];
            uint8_t* out = &square.pixels[(static_cast<size_t>(y) * kFrameHeight + x) * 4];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            out[3] = 255;
        }
    return square;
}

// Each output pixel is the average of the source area it covers.
Rgba ScaleDown(const Rgba& src, int size) {
    Rgba out;
    out.size = size;
    out.pixels.resize(static_cast<size_t>(size) * size * 4);
    // For 480 -> 256 the scale is 1.875, so each output pixel covers 1.875 x 1.875 source pixels.
    const double scale = static_cast<double>(src.size) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, weight = 0;
            // Example: x = 1 spans 1.875..3.75, so sx runs 1..3 with horizontal weights 0.125, 1
            // and 0.75, which sum to 1.875.
            const double x0 = x * scale, x1 = (x + 1) * scale, y0 = y * scale, y1 = (y + 1) * scale;
            for (int sy = static_cast<int>(y0); sy < std::min(static_cast<int>(std::ceil(y1)), src.size); ++sy)
                for (int sx = static_cast<int>(x0); sx < std::min(static_cast<int>(std::ceil(x1)), src.size); ++sx) {
                    const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                     (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                    const uint8_t* p = &src.pixels[(static_cast<size_t>(sy) * src.size + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                    weight += w;
                }
            for (int c = 0; c < 4; ++c)
                out.pixels[(static_cast<size_t>(y) * size + x) * 4 + c] = static_cast<uint8_t>(sum[c] / weight + 0.5);
        }
    return out;
}

// Owns the device and the engine. The hooks and the texture and pack lambdas capture the rig by
// reference, so it must stay at one address for as long as they can run.
struct ArtRig {
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<EngineState> engine;
    uint32_t tick = kArtTime;
    FrameHooks hooks;
};

// The pack loaded once, its textures built, ready to draw any scene.
bool LoadArtRig(const std::string& bin, ArtRig& rig, std::string& error) {
    rig.device = CreateOffscreenGlDevice(error);
    if (!rig.device) return false;
    rig.engine = std::make_unique<EngineState>();
    EngineState& engine = *rig.engine;
    // Every frame sees the same tick, kArtTime, so each scene is frozen at one moment. Hover
    // updates do nothing.
    rig.hooks.tickCount = [&rig] { return rig.tick; };
    rig.hooks.updateHover = [] {};
    CreateRenderDevice(rig.device.get(), engine);
    if (!LoadFontFile(bin + "micra.wbmp", engine.textures.font, error)) return false;
    InitTextureSlots(engine.textures);
    RegisterEmbeddedImages(engine.textures.images);
    engine.textures.device = rig.device.get();
    engine.textures.work.random = &engine.random;
    engine.textures.work.images = &engine.textures.images;
    // Lets texture building render a scene into a grab buffer through the same device, engine and
    // fixed-tick hooks.
    engine.textures.work.renderScene = [&rig](int scene, int camera, int size, std::vector<uint32_t>& grab) {
        return RenderSceneToGrab(*rig.device, *rig.engine, rig.hooks, scene, camera, size, grab);
    };
    // The pack loader gets a nominal screen size. Window placement is a no-op and warnings are
    // discarded.
    PackLoadHooks load;
    load.screenWidth = 1280;
    load.screenHeight = 1024;
    load.placeWindow = [](const PackWindowPlacement&) {};
    load.renderFrame = [&rig] { RenderFrame(*rig.device, *rig.engine, rig.hooks); };
    load.warning = [](const std::string&) {};
    return LoadPack(bin + "data.msc", bin, engine, load, error);
}

// Picks the track's scene from kTrackScenes, points the camera at that scene's slot and draws one
// frame at the fixed tick before reading it back. track must be a valid index into kTrackScenes.
bool RenderTrackFrame(ArtRig& rig, int track, std::vector<uint32_t>& frame, std::string& error) {
    const int scene = kTrackScenes[track];
    rig.engine->scenes.currentScene = static_cast<uint8_t>(scene);
    rig.engine->cameras.currentCamera = rig.engine->cameras.slots[scene];
    RenderFrame(*rig.device, *rig.engine, rig.hooks);
    rig.device->ReadRenderTarget(frame);
    if (frame.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight) {
        error = "the rendered frame is not 640 x 480";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-art BIN_DIR OUT_DIR\n");
        return 2;
    }
    // The trailing slash is added here because LoadArtRig appends file names directly to bin.
    const std::string bin = std::string(argv[1]) + "/", out = argv[2];
    ArtRig rig;
    std::string error;
    // Exit code 2 is reserved for bad usage; every load, render or write failure returns 1.
    if (!LoadArtRig(bin, rig, error)) {
        std::fprintf(stderr, "make-art: cannot load the pack: %s\n", error.c_str());
        return 1;
    }
    // Writes one PNG per kTrackScenes entry, numbered from 1. The first failure stops the run, and
    // files already written stay.
    for (int track = 0; track < static_cast<int>(std::size(kTrackScenes)); ++track) {
        std::vector<uint32_t> frame;
        if (!RenderTrackFrame(rig, track, frame, error)) {
            std::fprintf(stderr, "make-art: cannot render track %d: %s\n", track + 1, error.c_str());
            return 1;
        }
        const Rgba art = ScaleDown(CentralSquare(frame), kArtSize);
        const std::string path = out + "/track-" + std::to_string(track + 1) + ".png";
        if (!stbi_write_png(path.c_str(), kArtSize, kArtSize, 4, art.pixels.data(), kArtSize * 4)) {
            std::fprintf(stderr, "make-art: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
