/*
 * Sets the device's textures, texture stages and lighting material for one drawn object from its
 * record and its material. ApplyTextureStages always puts the object's texture on stage 0, then
 * lets stage1Blend choose a path. 10 builds a bump-mapping chain over stages 0 to 2, and 11 sets a
 * displacement-map sampler offset; both stop there. Values below 10 configure stages 1 and 2 each
 * from its own blend mode and texture. DeviceMaterial copies the four colours and the power into
 * the device's material form.
 */
#include "material/texture_stages.h"

namespace {

void SetupBumpStages(GraphicsDevice& d, const Material& m) {
    d.SetTexture(1, m.stage1Texture);
    d.SetTexture(2, m.stage2Texture);
    d.SetTextureStageState(0, gfx::TSS_ColorOp, gfx::TOP_Modulate);
    d.SetTextureStageState(0, gfx::TSS_ColorArg1, gfx::TA_Texture);
    d.SetTextureStageState(0, gfx::TSS_ColorArg2, gfx::TA_Diffuse);
    d.SetTextureStageState(0, gfx::TSS_AlphaOp, gfx::TOP_SelectArg1);
    d.SetTextureStageState(0, gfx::TSS_AlphaArg1, gfx::TA_Texture);
    // Stages 1 and 2 both read texture coordinate set 0, the object's own coordinates.
    d.SetTextureStageState(1, gfx::TSS_TexCoordIndex, 0);
    d.SetTextureStageState(1, gfx::TSS_ColorOp, gfx::TOP_BumpEnvMap);
    d.SetTextureStageState(1, gfx::TSS_ColorArg1, gfx::TA_Texture);
    d.SetTextureStageState(1, gfx::TSS_ColorArg2, gfx::TA_Current);
    // An identity bump matrix (1, 0, 0, 1) passes the bump offsets through unscaled and unturned.
    d.SetTextureStageState(1, gfx::TSS_BumpEnvMat00, gfx::FloatBits(1.0f));
    d.SetTextureStageState(1, gfx::TSS_BumpEnvMat01, gfx::FloatBits(0.0f));
    d.SetTextureStageState(1, gfx::TSS_BumpEnvMat10, gfx::FloatBits(0.0f));
    d.SetTextureStageState(1, gfx::TSS_BumpEnvMat11, gfx::FloatBits(1.0f));
    d.SetTextureStageState(2, gfx::TSS_TexCoordIndex, 0);
    d.SetTextureStageState(2, gfx::TSS_ColorOp, gfx::TOP_Modulate);
    d.SetTextureStageState(2, gfx::TSS_ColorArg1, gfx::TA_Texture);
    d.SetTextureStageState(2, gfx::TSS_ColorArg2, gfx::TA_Diffuse);
}

// Modes 1..9: add, subtract, modulate with reflection, sphere-map or own coordinates.
void SetupStage(GraphicsDevice& d, int stage, uint8_t mode, uint8_t texture) {
    if (mode == 0) {
        d.SetTextureStageState(stage, gfx::TSS_ColorOp, gfx::TOP_Disable);
        return;
    }
    if (mode > 9) return;
    // (mode − 1) % 3 picks the operation and (mode − 1) / 3 picks the coordinate source. For
    // example, mode 5 gives subtract with the sphere map, and mode 9 gives modulate with the
    // object's own coordinates.
    static const uint32_t ops[3] = {gfx::TOP_Add, gfx::TOP_Subtract, gfx::TOP_Modulate};
    static const uint32_t coords[3] = {gfx::TCI_CameraSpaceReflectionVector, gfx::TCI_SphereMap, 0};
    d.SetTexture(stage, texture);
    d.SetTextureStageState(stage, gfx::TSS_ColorOp, ops[(mode - 1) % 3]);
    d.SetTextureStageState(stage, gfx::TSS_TextureTransformFlags, gfx::TTFF_Count2);
    d.SetTextureStageState(stage, gfx::TSS_TexCoordIndex, coords[(mode - 1) / 3]);
}

gfx::Color4 Color(const MaterialColor& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void ApplyTextureStages(GraphicsDevice& device, const SceneObject& object, const Material& material) {
    device.SetTexture(0, object.texture);
    if (material.stage1Blend == 10) SetupBumpStages(device, material);
    if (material.stage1Blend == 11)
        device.SetSamplerState(gfx::kDisplacementMapSampler, gfx::SAMP_DMapOffset, 111);
    // Modes 10 and up return before SetupStage, so the bump chain is not overwritten. Values above
    // 11 configure no extra stage at all.
    if (material.stage1Blend >= 10) return;
    SetupStage(device, 1, material.stage1Blend, material.stage1Texture);
    SetupStage(device, 2, material.stage2Blend, material.stage2Texture);
}

gfx::Material DeviceMaterial(const Material& m) {
    gfx::Material d;
    d.diffuse = Color(m.diffuse);
    d.ambient = Color(m.ambient);
    d.specular = Color(m.specular);
    d.emissive = Color(m.emissive);
    d.power = m.power;
    return d;
}
