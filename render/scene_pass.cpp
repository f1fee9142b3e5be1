#include "render/scene_pass.h"

// Filled in with the scene rendering; until then a scene draws nothing.
void SetupLights(GraphicsDevice&, EngineState&) {}
void ScenePass(GraphicsDevice&, EngineState&) {}
