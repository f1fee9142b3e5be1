/*
 * Sets up the device once and draws each frame. RenderView clears the target and draws either the
 * current scene or every scene named by its SceneRender objects, each through its own camera with
 * sway, lights and both object passes. When a grab is active it copies the frame into the grab
 * buffer before presenting. RenderSceneToGrab temporarily replaces the current scene, camera and
 * texture size, runs a whole frame with the grab switched on, copies the pixels out and puts
 * everything back. currentScene and currentCamera are overwritten while drawing and restored
 * afterwards.
 */
#include "render/frame.h"

#include <cstring>

#include "common/single.h"
#include "render/scene_pass.h"

namespace {

constexpr uint32_t kClearColor = 0x787878;  // grey 120, 120, 120
constexpr int kWhiteSlot = 253;

void FillWhite(GraphicsDevice& device, Texture& slot) {
    // White is written both to the device texture and to the slot's own pixel copy; if the lock
    // fails, only the copy is filled.
    const gfx::LockedRect rect = device.LockTexture(kWhiteSlot);
    if (rect.bits) {
        for (int row = 0; row < kDefaultTextureSize; ++row)
            std::memset(rect.bits + row * rect.pitch, 255, kDefaultTextureSize * 4);
        device.UnlockTexture(kWhiteSlot);
    }
    slot.pixels.assign(kDefaultTextureSize * kDefaultTextureSize * 4, 255);
}

// Copies the drawn frame, point sampled to size x size, bottom row first.
void GrabFrame(GraphicsDevice& device, FrameState& frame, int size) {
    std::vector<uint32_t> target;
    device.ReadRenderTarget(target);
    const int width = device.TargetWidth(), height = device.TargetHeight();
    // An out-of-range size or a short read returns early, leaving the buffer with whatever the
    // last grab wrote.
    if (size < 1 || size > kMaxGrabSize || target.size() < size_t(width) * height) return;
    // Steps are fixed point with 8 fraction bits: a 640-wide target grabbed at size 256 gives
    // stepX = 640, so grab column 100 reads target column 100 * 640 / 256 = 250.
    const int stepX = width * 256 / size;
    const int stepY = height * 256 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            frame.screenGrabBuffer[size_t(size - 1 - y) * size + x] =
                target[size_t(y * stepY / 256) * width + (x * stepX / 256)];
}

void DrawScene(GraphicsDevice& device, EngineState& engine, int scene, const SceneListEntry* entry) {
    CameraState& cameras = engine.cameras;
    engine.scenes.currentScene = static_cast<uint8_t>(scene);
    // The camera is saved and restored around each scene, so sway, slot choice and
    // FlipCameraTargetX objects never carry over to the next listed scene.
    const CameraSlot saved = cameras.currentCamera;
    // Camera number 255 means the camera that was current when the drawing began.
    if (entry && entry->camera != 255) cameras.currentCamera = cameras.slots[entry->camera];
    // Scenes 21 and 22 are drawn without sway.
    if (scene != 21 && scene != 22)
        ApplyCameraSway(cameras, scene, engine.frame.frameTime, cameras.currentCamera);
    // The angles must follow the camera choice and sway, and must be ready before the lights and
    // passes read them.
    ComputeViewAngles(cameras.currentCamera, cameras.angles);
    SetupLights(device, engine);
    ScenePass(device, engine);
    cameras.currentCamera = saved;
}

}  // namespace

// This matrix stays fixed for the device's life: entries [1][2] and [2][1] exchange the second and
// third axes with one sign flipped, and [3][2] = 4 shifts points along the third axis.
gfx::Matrix ViewMatrix() {
    gfx::Matrix m;
    m.m[0][0] = 1;
    m.m[1][2] = 1;
    m.m[2][1] = -1;
    m.m[3][2] = 4;
    m.m[3][3] = 1;
    return m;
}

gfx::Matrix ProjectionMatrix(int targetWidth, int targetHeight) {
    gfx::Matrix m;
    // The 64-bit products cannot overflow. A width of 0 or less takes the 4:3 branch, so the
    // division below never divides by zero. An 800 x 480 target gives m[0][0] = 4 * 480 / (3 *
    // 800) = 0.8.
    const bool fourByThree = int64_t{targetWidth} * 3 == int64_t{targetHeight} * 4 || targetWidth <= 0;
    m.m[0][0] = fourByThree ? 1.0f : static_cast<float>(4.0 * targetHeight / (3.0 * targetWidth));
    m.m[1][1] = 4.0f / 3.0f;
    m.m[2][2] = 1.0012516f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -0.5003127f;
    return m;
}

bool CreateRenderDevice(GraphicsDevice* device, EngineState& engine) {
    if (!device) return false;
    // Slots 0 to 254 copy the current camera. Slot 255 is left as constructed, because camera
    // number 255 never reads a slot in DrawScene or RenderSceneToGrab.
    for (int i = 0; i < 255; ++i) engine.cameras.slots[i] = engine.cameras.currentCamera;
    for (int slot = 0; slot < gfx::kTextureSlots; ++slot)
        device->CreateTexture(slot, kDefaultTextureSize, gfx::USAGE_Normal);
    SetDefaultSpecularPower(engine.materials);
    FillWhite(*device, engine.textures.slots[kWhiteSlot]);
    InitSceneTable(engine.scenes);
    device->SetRenderState(gfx::RS_CullMode, gfx::CULL_None);
    device->SetTransform(gfx::TS_View, ViewMatrix());
    // The default arguments give the 640 x 480 matrix; RenderView replaces it every frame to match
    // the target's shape.
    device->SetTransform(gfx::TS_Projection, ProjectionMatrix());
    return true;
}

void BuildSceneList(const SceneTable& scenes, int scene, FrameState& frame) {
    frame.sceneListLength = 0;
    // An out-of-range scene leaves the list empty, and RenderView then draws the view scene alone.
    if (scene < 0 || scene >= kSceneCount) return;
    for (int k = 0; k < 255; ++k) {
        const SceneObject& o = scenes.Object(scene, k);
        // Only SceneRender objects naming scenes 0 to 63 are listed. At most 255 objects are read,
        // so the 255-entry list cannot overflow.
        if (o.kind != SceneRender || o.position[0] < 0 || o.position[0] > 63) continue;
        SceneListEntry& entry = frame.sceneList[frame.sceneListLength++];
        entry.scene = static_cast<uint8_t>(o.position[0]);
        // An out-of-range camera keeps what the entry held in an earlier view.
        if (o.position[1] >= 0 && o.position[1] <= 255) entry.camera = static_cast<uint8_t>(o.position[1]);
    }
}

double AnimationClockAt(uint32_t tick, int clockRate) {
    // Unsigned 32-bit product and division, as the tick count is unsigned.
    const uint32_t scaled = tick * static_cast<uint32_t>(clockRate) / 256u;
    return Sgl(static_cast<double>(scaled) * 0.0030679618939757347);
}

void RenderFrame(GraphicsDevice& device, EngineState& engine, const FrameHooks& hooks) {
    // The whole target: 640 x 480 for the player, larger only where a tool resized it.
    device.SetViewport(gfx::Viewport{0, 0, static_cast<uint32_t>(device.TargetWidth()),
                                     static_cast<uint32_t>(device.TargetHeight()), 0.0f, 1.0f});
    RenderView(device, engine, hooks);
}

void RenderView(GraphicsDevice& device, EngineState& engine, const FrameHooks& hooks) {
    FrameState& frame = engine.frame;
    if (hooks.updateHover) hooks.updateHover();
    device.SetRenderState(gfx::RS_FogEnable, 0);
    const int viewScene = engine.scenes.currentScene;
    BuildSceneList(engine.scenes, viewScene, frame);
    // The clock and the frame time each read the tick count.
    frame.animationClock = AnimationClockAt(hooks.tickCount ? hooks.tickCount() : 0, engine.mesh->clockRate);
    // The two calls can return different ticks. A missing hook gives 0 for both.
    frame.frameTime = static_cast<double>(hooks.tickCount ? hooks.tickCount() : 0);
    device.SetTransform(gfx::TS_Projection, ProjectionMatrix(device.TargetWidth(), device.TargetHeight()));
    device.SetRenderState(gfx::RS_FillMode, gfx::FILL_Solid);
    device.SetRenderState(gfx::RS_ZEnable, 1);
    device.SetRenderState(gfx::RS_ZWriteEnable, 1);
    device.Clear(gfx::CLEAR_ZBuffer, 0, 1.0f);
    device.Clear(gfx::CLEAR_Target, kClearColor, 1.0f);
    device.SetRenderState(gfx::RS_ShadeMode, gfx::SHADE_Gouraud);
    device.BeginScene();
    for (int sampler = 0; sampler < 3; ++sampler) {
        device.SetSamplerState(sampler, gfx::SAMP_MagFilter, gfx::TEXF_Linear);
        device.SetSamplerState(sampler, gfx::SAMP_MinFilter, gfx::TEXF_Linear);
    }
    // With no SceneRender objects, the view scene is drawn through the current camera; the null
    // entry means no slot is copied in.
    if (frame.sceneListLength == 0) {
        DrawScene(device, engine, viewScene, nullptr);
    } else {
        for (int e = 0; e < frame.sceneListLength; ++e)
            DrawScene(device, engine, frame.sceneList[e].scene, &frame.sceneList[e]);
    }
    // DrawScene left currentScene at the last listed scene, so the view scene is put back for the
    // next frame.
    engine.scenes.currentScene = static_cast<uint8_t>(viewScene);
    device.EndScene();
    // The grab reads the frame before it is presented: only that content is certain.
    if (frame.sceneGrabActive == 1) {
        // The size comes from the grab slot; RenderSceneToGrab has already set it to the requested
        // size.
        const int size = engine.textures.slots[frame.grabTexture & 255].size;
        GrabFrame(device, frame, size);
    }
    device.Present();
}

bool RenderSceneToGrab(GraphicsDevice& device, EngineState& engine, const FrameHooks& hooks, int scene, int camera,
                       int size, std::vector<uint32_t>& grab) {
    // Every check is made before any state is changed, so a refusal leaves the engine untouched.
    if (scene < 0 || scene >= kSceneCount || size < 1 || size > kMaxGrabSize) return false;
    FrameState& frame = engine.frame;
    const uint8_t savedScene = engine.scenes.currentScene;
    const CameraSlot savedCamera = engine.cameras.currentCamera;
    // The grab goes to the texture currently being built. Its size is raised or lowered only for
    // this frame, so that GrabFrame samples at the requested size.
    const int slot = engine.textures.currentTexture & 255;
    const int savedSize = engine.textures.slots[slot].size;
    engine.textures.slots[slot].size = size;  // the grab samples at the size being built
    frame.sceneGrabActive = 1;
    frame.grabTexture = slot;
    engine.scenes.currentScene = static_cast<uint8_t>(scene);
    // Camera number 255 keeps the camera that is current when the request begins.
    if ((camera & 255) != 255) engine.cameras.currentCamera = engine.cameras.slots[camera & 255];
    RenderFrame(device, engine, hooks);
    // If GrabFrame returned early, these pixels are whatever the buffer held before.
    grab.assign(frame.screenGrabBuffer.begin(), frame.screenGrabBuffer.begin() + size_t(size) * size);
    engine.scenes.currentScene = savedScene;
    engine.cameras.currentCamera = savedCamera;
    engine.textures.slots[slot].size = savedSize;
    frame.sceneGrabActive = 0;
    return true;
}
