#pragma once
// An offscreen graphics device attached to a tool's engine the way the player
// attaches its own: texture uploads, embedded images, the shared random state
// and "RenderScene" through the frame, at a clock the tool sets.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics_device.h"
#include "render/engine_state.h"
#include "render/frame.h"

struct ToolDevice {
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<uint32_t> tick = std::make_unique<uint32_t>(0);  // the frame clock, milliseconds
    FrameHooks hooks;
};

// What the texture builds read besides the pack (the embedded images, the shared
// random state), for a tool that builds textures without a device. `images`, when
// given, are the embedded images already read (moved in, not read again).
void AttachTextureInputs(EngineState& engine, ImageRegistry* images = nullptr);
// Call before the pack is read, so that its textures are created on the device.
// Without a device (false) the embedded images and the random state are still
// attached: only "RenderScene" then draws nothing.
bool AttachOffscreenDevice(EngineState& engine, ToolDevice& tool, std::string& error);
// The same for a device the tool made itself (tool.device set); again for each fresh engine.
// `images`, when given, are the embedded images already read (moved in, not read again).
void AttachToolDevice(EngineState& engine, ToolDevice& tool, ImageRegistry* images = nullptr);
