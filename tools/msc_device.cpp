/*
 * Connects a tool's engine to graphics and to what texture building reads, as the player does.
 * AttachTextureInputs points the texture work at the engine's random state and at an image
 * registry, either moved in or filled from the embedded images. AttachOffscreenDevice creates an
 * offscreen GL device and hands it to AttachToolDevice, which adds frame hooks and a renderScene
 * callback. Without a device, only the texture inputs are attached.
 */
#include "tools/msc_device.h"

#include "app/player_window.h"
#include "platform/graphics/gl_device.h"
#include "resources/embedded_images.h"

void AttachTextureInputs(EngineState& engine, ImageRegistry* images) {
    TextureState& textures = engine.textures;
    textures.work.random = &engine.random;
    if (images) textures.images = std::move(*images);
    else RegisterEmbeddedImages(textures.images);
    textures.work.images = &textures.images;
}

bool AttachOffscreenDevice(EngineState& engine, ToolDevice& tool, std::string& error) {
    tool.device = CreateOffscreenGlDevice(error);
    if (!tool.device) {
        AttachTextureInputs(engine, nullptr);
        return false;
    }
    AttachToolDevice(engine, tool);
    return true;
}

void AttachToolDevice(EngineState& engine, ToolDevice& tool, ImageRegistry* images) {
    CreateRenderDevice(tool.device.get(), engine);
    uint32_t* tick = tool.tick.get();
    // The hook reads the heap value each time, so later writes to tool.tick show up in the frame
    // clock.
    tool.hooks.tickCount = [tick] { return *tick; };
    // The hover update as the player runs it, with the mouse resting in the top-left corner.
    tool.hooks.updateHover = [&engine] {
        static PlayerWindowState window;
        UpdateHover(window, engine.scenes, engine.cameras, 640, 480);
    };
    engine.textures.device = tool.device.get();
    AttachTextureInputs(engine, images);
    GraphicsDevice* device = tool.device.get();
    const FrameHooks* hooks = &tool.hooks;
    engine.textures.work.renderScene = [device, hooks, &engine](int scene, int camera, int size,
                                                                std::vector<uint32_t>& grab) {
        return RenderSceneToGrab(*device, engine, *hooks, scene, camera, size, grab);
    };
}
