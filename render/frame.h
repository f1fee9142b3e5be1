#pragma once
// The device set-up and the frame: viewport, clears, the scenes named by
// SceneRender objects, the animation clock, the camera sway, present, and the
// render-to-texture grab.
#include <cstdint>
#include <functional>

#include "platform/graphics_device.h"
#include "render/engine_state.h"

// What the frame needs from outside the engine: the clock, and the player's
// hover update that runs before anything is drawn.
struct FrameHooks {
    std::function<uint32_t()> tickCount;  // milliseconds
    std::function<void()> updateHover;
};

// Fills camera slots, creates the 256 textures, makes slot 253 white, sets the
// fixed states and transforms. Returns false when the device is missing.
bool CreateRenderDevice(GraphicsDevice* device, EngineState& engine);

void RenderFrame(GraphicsDevice& device, EngineState& engine, const FrameHooks& hooks);
void RenderView(GraphicsDevice& device, EngineState& engine, const FrameHooks& hooks);

// Rebuilds the scene list from the SceneRender objects 0..254 of `scene`.
void BuildSceneList(const SceneTable& scenes, int scene, FrameState& frame);

// animationClock for a tick count and clock rate.
double AnimationClockAt(uint32_t tick, int clockRate);

// Renders `scene` through camera slot `camera` and fills `grab` with size x size
// pixels, bottom row first. Scenes of 64 and above are refused (returns false).
bool RenderSceneToGrab(GraphicsDevice& device, EngineState& engine, const FrameHooks& hooks, int scene, int camera,
                       int size, std::vector<uint32_t>& grab);

gfx::Matrix ViewMatrix();
// The fixed perspective of a 640 x 480 target (horizontal scale 1, vertical
// 4/3). A target of another shape (tools only) keeps the vertical scale and
// widens or narrows the horizontal field of view to its own aspect; every 4:3
// target gets exactly the 4:3 matrix.
gfx::Matrix ProjectionMatrix(int targetWidth = 640, int targetHeight = 480);
