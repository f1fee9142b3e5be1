#pragma once
// Drawing one scene: lights from suns and lamps, then the opaque and blended passes.
#include "platform/graphics_device.h"
#include "render/engine_state.h"

void SetupLights(GraphicsDevice& device, EngineState& engine);
void ScenePass(GraphicsDevice& device, EngineState& engine);
