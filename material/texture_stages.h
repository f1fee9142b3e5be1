#pragma once
// The texture stages a drawn object uses: its own texture on stage 0 and the
// material's two extra stages (reflection, sphere map, own coordinates, bump).
#include "geometry/scene.h"
#include "material/material.h"
#include "platform/graphics_device.h"

void ApplyTextureStages(GraphicsDevice& device, const SceneObject& object, const Material& material);

// The 17 lighting floats of a material as the device takes them.
gfx::Material DeviceMaterial(const Material& material);
