/*
 * Checks ApplyTextureStages against exact lists of recorded calls, and DeviceMaterial against its
 * float layout. Stage 0 always takes the object's texture, and stage 1 follows the material's
 * stage1Blend: 10 sets up a bump map over stages 1 and 2, 11 sets only a displacement-map sampler
 * offset, and 12 sets nothing. Stage 2 is set up only while stage 1 is below 10. StageCalls and
 * BumpCalls rebuild the expected lines, so any change to the mode table must be mirrored in them.
 */
#include "material/texture_stages.h"

#include <gtest/gtest.h>

#include "render_rig.h"

using namespace gfx;
using namespace rendertest;

namespace {

// The calls one stage in modes 0..9 makes, from the mode table.
std::vector<std::string> StageCalls(int stage, int mode, int texture) {
    // Mode 0 disables the stage. Modes 10 and above add no stage calls here, matching what stage 2
    // does in modes 10 to 12.
    if (mode == 0) return {TSS(stage, TSS_ColorOp, TOP_Disable)};
    if (mode > 9) return {};
    // Modes 1 to 9 form a 3x3 table: (mode - 1) % 3 picks the operation and (mode - 1) / 3 picks
    // the coordinate source. So mode 5 gives Subtract with sphere mapping, and mode 7 gives Add
    // with coordinate index 0.
    const uint32_t ops[3] = {TOP_Add, TOP_Subtract, TOP_Modulate};
    const uint32_t coords[3] = {TCI_CameraSpaceReflectionVector, TCI_SphereMap, 0};
    return {"SetTexture " + std::to_string(stage) + " " + std::to_string(texture),
            TSS(stage, TSS_ColorOp, ops[(mode - 1) % 3]), TSS(stage, TSS_TextureTransformFlags, TTFF_Count2),
            TSS(stage, TSS_TexCoordIndex, coords[(mode - 1) / 3])};
}

std::vector<std::string> BumpCalls(int t1, int t2) {
    // Stage 1 applies an identity 2x2 bump matrix over stage 0's modulated colour, and stage 2
    // modulates its texture with diffuse; both stages read coordinate set 0.
    return {"SetTexture 1 " + std::to_string(t1),
            "SetTexture 2 " + std::to_string(t2),
            TSS(0, TSS_ColorOp, TOP_Modulate),
            TSS(0, TSS_ColorArg1, TA_Texture),
            TSS(0, TSS_ColorArg2, TA_Diffuse),
            TSS(0, TSS_AlphaOp, TOP_SelectArg1),
            TSS(0, TSS_AlphaArg1, TA_Texture),
            TSS(1, TSS_TexCoordIndex, 0),
            TSS(1, TSS_ColorOp, TOP_BumpEnvMap),
            TSS(1, TSS_ColorArg1, TA_Texture),
            TSS(1, TSS_ColorArg2, TA_Current),
            TSS(1, TSS_BumpEnvMat00, FloatBits(1.0f)),
            TSS(1, TSS_BumpEnvMat01, FloatBits(0.0f)),
            TSS(1, TSS_BumpEnvMat10, FloatBits(0.0f)),
            TSS(1, TSS_BumpEnvMat11, FloatBits(1.0f)),
            TSS(2, TSS_TexCoordIndex, 0),
            TSS(2, TSS_ColorOp, TOP_Modulate),
            TSS(2, TSS_ColorArg1, TA_Texture),
            TSS(2, TSS_ColorArg2, TA_Diffuse)};
}

// Every stage-1 mode 0..12 with stage 2 in mode 7: stage 2 is set up only
// while stage 1 is below 10.
TEST(ApplyTextureStages, EveryStageOneModeWithStageTwo) {
    for (int mode = 0; mode <= 12; ++mode) {
        RecordingDevice device;
        SceneObject object;
        object.texture = 42;
        ::Material material;
        material.stage1Blend = static_cast<uint8_t>(mode);
        material.stage1Texture = 5;
        material.stage2Blend = 7;
        material.stage2Texture = 6;
        ApplyTextureStages(device, object, material);

        std::vector<std::string> expected = {"SetTexture 0 42"};
        if (mode == 10) {
            for (const std::string& e : BumpCalls(5, 6)) expected.push_back(e);
        } else if (mode == 11) {
            // Mode 11 sets only the displacement-map offset; stages 1 and 2 get no calls at all.
            expected.push_back(Samp(kDisplacementMapSampler, SAMP_DMapOffset, 111));
        } else if (mode < 10) {
            for (const std::string& e : StageCalls(1, mode, 5)) expected.push_back(e);
            for (const std::string& e : StageCalls(2, 7, 6)) expected.push_back(e);
        }
        EXPECT_EQ(device.events, expected) << "mode " << mode;
    }
}

TEST(ApplyTextureStages, EveryStageTwoMode) {
    for (int mode = 0; mode <= 12; ++mode) {
        RecordingDevice device;
        SceneObject object;
        ::Material material;
        material.stage2Blend = static_cast<uint8_t>(mode);
        material.stage2Texture = 77;
        ApplyTextureStages(device, object, material);
        // With a default object and material, stage 0 gets texture 0, and stage 1 (mode 0) is
        // disabled before stage 2 is set up.
        std::vector<std::string> expected = {"SetTexture 0 0", TSS(1, TSS_ColorOp, TOP_Disable)};
        for (const std::string& e : StageCalls(2, mode, 77)) expected.push_back(e);
        EXPECT_EQ(device.events, expected) << "mode " << mode;
    }
}

// Mode 11 sets up neither stage: they keep what the previous object set, and
// a mode-10 object's stage-2 diffuse argument stays for later objects.
TEST(ApplyTextureStages, StagesPersistFromObjectToObject) {
    RecordingDevice device;
    SceneObject object;
    ::Material bump, reflect, dmap;
    bump.stage1Blend = 10;
    reflect.stage1Blend = 3;
    reflect.stage1Texture = 8;
    reflect.stage2Blend = 5;
    reflect.stage2Texture = 9;
    dmap.stage1Blend = 11;
    // Order matters: each call overwrites only the states its mode sets, so the device ends up
    // holding a mix from all three materials.
    ApplyTextureStages(device, object, bump);
    ApplyTextureStages(device, object, reflect);
    ApplyTextureStages(device, object, dmap);
    const DeviceState& s = device.state;
    // Stage 1 in mode 3 is Modulate with the reflection vector, and stage 2 in mode 5 is Subtract
    // with sphere mapping. ColorArg2 Diffuse on stage 2 is left over from the bump material.
    EXPECT_EQ(s.stageStates[1][TSS_ColorOp], uint32_t(TOP_Modulate));
    EXPECT_EQ(s.stageStates[1][TSS_TexCoordIndex], uint32_t(TCI_CameraSpaceReflectionVector));
    EXPECT_EQ(s.stageStates[2][TSS_ColorOp], uint32_t(TOP_Subtract));
    EXPECT_EQ(s.stageStates[2][TSS_TexCoordIndex], uint32_t(TCI_SphereMap));
    EXPECT_EQ(s.stageStates[2][TSS_ColorArg2], uint32_t(TA_Diffuse));
    EXPECT_EQ(s.textures[1], 8);
    EXPECT_EQ(s.textures[2], 9);
}

TEST(DeviceMaterial, SeventeenFloatsInOrder) {
    ::Material m;
    m.diffuse = {0.1f, 0.2f, 0.3f, 0};
    m.ambient = {0.4f, 0.5f, 0.6f, 0};
    m.specular = {0.7f, 0.8f, 0.9f, 0};
    m.power = 255;
    const gfx::Material d = DeviceMaterial(m);
    const float expected[17] = {0.1f, 0.2f, 0.3f, 0, 0.4f, 0.5f, 0.6f, 0, 0.7f, 0.8f, 0.9f, 0, 0, 0, 0, 0, 255};
    // The size check makes the walk of 17 floats from d.diffuse.r cover the whole struct: diffuse,
    // ambient, specular, four zeros, then power.
    static_assert(sizeof(gfx::Material) == sizeof expected);
    const float* got = &d.diffuse.r;
    for (int i = 0; i < 17; ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
