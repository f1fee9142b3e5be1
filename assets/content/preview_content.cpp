// Renders views of the built default content to PNG files, for authors.
//   content-preview BIN_DIR OUT_DIR [VIEW ...]
// A view is "SCENE@MS" (the scene as the player shows it at that clock), or
// "track:N@MS" (the player scene on track N). Prints the time each view takes.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "assets/content/layout.h"
#include "content/pack_loader.h"
#include "platform/graphics/gl_device.h"
#include "platform/recording_device.h"
#include "render/frame.h"
#include "resources/embedded_images.h"
#include "texture/font.h"
#include "texture/interpreter.h"

int main(int argc, char** argv) {
    // Fewer than two paths ends at once with status 2 and no message. With no views after the
    // paths, only the pack load is timed.
    if (argc < 3) return 2;
    const std::string bin = std::string(argv[1]) + "/", out = argv[2];
    std::string error;
    auto device = CreateOffscreenGlDevice(error);
    if (!device) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    EngineState engine;
    uint32_t tick = 0;
    FrameHooks hooks;
    // Every frame reads its clock from `tick`, which each view sets before rendering, so a view
    // always shows the same instant however long it takes. Hover updates do nothing.
    hooks.tickCount = [&] { return tick; };
    hooks.updateHover = [] {};
    // The device, font, texture slots, embedded images and work pointers are all set up before
    // LoadPack, so they are in place if loading calls back through renderFrame or renderScene.
    CreateRenderDevice(device.get(), engine);
    LoadFontFile(bin + "micra.wbmp", engine.textures.font, error);
    InitTextureSlots(engine.textures);
    RegisterEmbeddedImages(engine.textures.images);
    engine.textures.device = device.get();
    engine.textures.work.random = &engine.random;
    engine.textures.work.images = &engine.textures.images;
    // Lets a texture program render a scene through a camera into a grab buffer of the given size,
    // using the same hooks and clock as the preview frames.
    engine.textures.work.renderScene = [&](int scene, int camera, int size, std::vector<uint32_t>& grab) {
        return RenderSceneToGrab(*device, engine, hooks, scene, camera, size, grab);
    };
    PackLoadHooks load;
    load.screenWidth = 1280;
    load.screenHeight = 1024;
    load.placeWindow = [](const PackWindowPlacement&) {};
    load.renderFrame = [&] { RenderFrame(*device, engine, hooks); };
    load.warning = [](const std::string& w) { std::fprintf(stderr, "warning: %s\n", w.c_str()); };
    const auto t0 = std::chrono::steady_clock::now();
    if (!LoadPack(bin + "data.msc", bin, engine, load, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("load %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    for (int i = 3; i < argc; ++i) {
        std::string view = argv[i];
        const size_t at = view.find('@');
        // The text after '@' is the clock value, and a view without '@' is shown at 1000. The '@'
        // part is then cut away.
        tick = at == std::string::npos ? 1000 : static_cast<uint32_t>(std::stoul(view.substr(at + 1)));
        view = view.substr(0, at);
        if (view.rfind("track:", 0) == 0) {
            // N is used as an index into kTrackScenes without a bound check, so it must be 0..11.
            const int n = std::stoi(view.substr(6));
            engine.scenes.currentScene = kPlayerScene;
            SceneObject& render = engine.scenes.Object(kPlayerScene, 0);
            // Object 0 of the player scene gets the track's scene number in both position fields,
            // and objects 3 and 5 get track N's notes texture.
            render.position[0] = render.position[1] = static_cast<int16_t>(kTrackScenes[n]);
            engine.scenes.Object(kPlayerScene, 3).texture = static_cast<uint8_t>(kNotesTextureBase + n);
            engine.scenes.Object(kPlayerScene, 5).texture = static_cast<uint8_t>(kNotesTextureBase + n);
            if (n == 2) {  // show the marker on the pause button
                // -135 is the pause button's centre in kButtonCentres.
                engine.scenes.Object(kPlayerScene, 4).position[0] = -135;
                engine.scenes.Object(kPlayerScene, 4).position[1] = 163;
            }
        } else {
            engine.scenes.currentScene = static_cast<uint8_t>(std::stoi(view));
            // As the player scene names it: through the camera of the same number.
            engine.cameras.currentCamera = engine.cameras.slots[engine.scenes.currentScene];
            if (engine.scenes.currentScene == kPlaylistScene) {
                engine.cameras.currentCamera = engine.cameras.slots[kPlaylistCamera];
                engine.scenes.Object(kPlaylistScene, kPlaylistBarObject).position[1] = -40;
            }
        }
        // The processor's share: the same frames on a device that only records.
        RecordingDevice recorder;
        // Five frames on the recording device measure the time spent building and recording the
        // frames without the GPU. Their average per frame is reported as the processor's share.
        const auto c0 = std::chrono::steady_clock::now();
        for (int f = 0; f < 5; ++f) RenderFrame(recorder, engine, hooks);
        const double cpu =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count() / 5;
        const auto f0 = std::chrono::steady_clock::now();
        const int frames = 20;
        // The twenty GPU frames are timed together with one read-back of the render target, so the
        // reported average includes that read-back.
        for (int f = 0; f < frames; ++f) RenderFrame(*device, engine, hooks);
        std::vector<uint32_t> pixels;
        device->ReadRenderTarget(pixels);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count() / frames;
        std::vector<uint8_t> rgb(640 * 480 * 3);
        // The pixels are read as 640 x 480 words, with red in bits 16..23, green in 8..15 and blue
        // in 0..7; alpha is dropped.
        for (int p = 0; p < 640 * 480; ++p) {
            rgb[p * 3 + 0] = static_cast<uint8_t>(pixels[p] >> 16);
            rgb[p * 3 + 1] = static_cast<uint8_t>(pixels[p] >> 8);
            rgb[p * 3 + 2] = static_cast<uint8_t>(pixels[p]);
        }
        std::string name = argv[i];
        // File names replace ':' and '@' with '_', so the view "track:3@2000" writes
        // track_3_2000.png.
        for (char& c : name)
            if (c == ':' || c == '@') c = '_';
        stbi_write_png((out + "/" + name + ".png").c_str(), 640, 480, 3, rgb.data(), 640 * 3);
        std::printf("%s: %.1f ms per frame (%.1f ms of it building and recording)\n", argv[i], ms, cpu);
    }
    return 0;
}
