// Draws the program's icon: one frame of a shipped track scene (the gears of
// "IRON LULLABY"), rendered offscreen with the player's own render path, cut to a
// square and scaled down by area averaging to each icon size.
//   make-icons BIN_DIR OUT_DIR      writes OUT_DIR/tessaravine-SIZE.png for 48, 128, 256
#include <algorithm>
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

constexpr int kIconTrack = 2;
constexpr uint32_t kIconTime = 2600;  // ms of animation: the gears well in view
constexpr int kSizes[] = {48, 128, 256};
constexpr int kFrameWidth = 640, kFrameHeight = 480;

struct Rgba {
    int size = 0;
    std::vector<uint8_t> pixels;
};

// The frame's central square as RGBA (row 0 of the frame is its top).
Rgba CentralSquare(const std::vector<uint32_t>& frame) {
    Rgba square;
    square.size = kFrameHeight;
    square.pixels.resize(static_cast<size_t>(kFrameHeight) * kFrameHeight * 4);
    const int left = (kFrameWidth - kFrameHeight) / 2;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameHeight; ++x) {
            const uint32_t p = frame[static_cast<size_t>(y) * kFrameWidth + left + x];
            uint8_t* out = &square.pixels[(static_cast<size_t>(y) * kFrameHeight + x) * 4];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            out[3] = 255;
        }
    return square;
}

// A disc with a soft edge: the icon is round, its corners transparent.
void RoundOff(Rgba& icon) {
    const double r = icon.size / 2.0;
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            const double coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
            icon.pixels[(static_cast<size_t>(y) * icon.size + x) * 4 + 3] = static_cast<uint8_t>(coverage * 255 + 0.5);
        }
}

// Each output pixel is the average of the source area it covers.
Rgba ScaleDown(const Rgba& src, int size) {
    Rgba out;
    out.size = size;
    out.pixels.resize(static_cast<size_t>(size) * size * 4);
    const double scale = static_cast<double>(src.size) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, weight = 0;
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

bool RenderIconFrame(const std::string& bin, std::vector<uint32_t>& frame, std::string& error) {
    auto device = CreateOffscreenGlDevice(error);
    if (!device) return false;
    auto engine = std::make_unique<EngineState>();
    uint32_t tick = kIconTime;
    FrameHooks hooks;
    hooks.tickCount = [&] { return tick; };
    hooks.updateHover = [] {};
    CreateRenderDevice(device.get(), *engine);
    if (!LoadFontFile(bin + "micra.wbmp", engine->textures.font, error)) return false;
    InitTextureSlots(engine->textures);
    RegisterEmbeddedImages(engine->textures.images);
    engine->textures.device = device.get();
    engine->textures.work.random = &engine->random;
    engine->textures.work.images = &engine->textures.images;
    engine->textures.work.renderScene = [&](int scene, int camera, int size, std::vector<uint32_t>& grab) {
        return RenderSceneToGrab(*device, *engine, hooks, scene, camera, size, grab);
    };
    PackLoadHooks load;
    load.screenWidth = 1280;
    load.screenHeight = 1024;
    load.placeWindow = [](const PackWindowPlacement&) {};
    load.renderFrame = [&] { RenderFrame(*device, *engine, hooks); };
    load.warning = [](const std::string&) {};
    if (!LoadPack(bin + "data.msc", bin, *engine, load, error)) return false;
    const int scene = kTrackScenes[kIconTrack];
    engine->scenes.currentScene = static_cast<uint8_t>(scene);
    engine->cameras.currentCamera = engine->cameras.slots[scene];
    RenderFrame(*device, *engine, hooks);
    device->ReadRenderTarget(frame);
    if (frame.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight) {
        error = "the rendered frame is not 640 x 480";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-icons BIN_DIR OUT_DIR\n");
        return 2;
    }
    const std::string bin = std::string(argv[1]) + "/", out = argv[2];
    std::vector<uint32_t> frame;
    std::string error;
    if (!RenderIconFrame(bin, frame, error)) {
        std::fprintf(stderr, "make-icons: cannot render the icon scene: %s\n", error.c_str());
        return 1;
    }
    const Rgba square = CentralSquare(frame);
    for (int size : kSizes) {
        Rgba icon = ScaleDown(square, size);
        RoundOff(icon);
        const std::string path = out + "/tessaravine-" + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, icon.pixels.data(), size * 4)) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
