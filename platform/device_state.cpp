/*
 * Builds the start-up state tables of a fixed-function device and the checked setters that change
 * them. DefaultDeviceState fills the render, stage and sampler states, the transforms and the
 * lights. Each setter checks its index or value against the sizes in device_state.h and writes
 * only when the check passes, so a rejected call leaves the DeviceState as it was. SamplerIndex
 * puts the displacement-map sampler in the row after the stage samplers, and Multiply composes
 * matrices for the devices.
 */
#include "platform/device_state.h"

namespace gfx {

Matrix IdentityMatrix() {
    Matrix m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Entry (i, j) is row i of a dotted with column j of b; with row vectors, a point times
// Multiply(a, b) is transformed by a first and then by b, which is how the GL device builds
// worldView.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

static Light DefaultLight() {
    // A device light that was enabled without being set: white, directional, along +z.
    Light l;
    l.type = LIGHT_Directional;
    l.diffuse = {1, 1, 1, 0};
    l.direction = {0, 0, 1};
    return l;
}

// Every state not set here stays 0, because DeviceState's arrays are value-initialised.
DeviceState DefaultDeviceState() {
    DeviceState s;
    auto& rs = s.renderStates;
    rs[RS_ZEnable] = 1;  // the device has an automatic depth buffer
    rs[RS_FillMode] = FILL_Solid;
    rs[RS_ShadeMode] = SHADE_Gouraud;
    rs[RS_ZWriteEnable] = 1;
    rs[RS_SrcBlend] = BLEND_One;
    rs[RS_DestBlend] = BLEND_Zero;
    rs[RS_CullMode] = CULL_CCW;
    rs[RS_ZFunc] = CMP_LessEqual;
    rs[RS_AlphaFunc] = CMP_Always;
    rs[RS_FogStart] = FloatBits(0.0f);
    rs[RS_FogEnd] = FloatBits(1.0f);
    rs[38] = FloatBits(1.0f);  // fog density
    rs[RS_TextureFactor] = 0xFFFFFFFFu;
    rs[RS_Lighting] = 1;
    rs[RS_ColorVertex] = 1;
    rs[RS_LocalViewer] = 1;
    rs[RS_DiffuseMaterialSource] = MCS_Color1;
    rs[RS_SpecularMaterialSource] = MCS_Color2;
    rs[RS_AmbientMaterialSource] = MCS_Material;
    rs[RS_EmissiveMaterialSource] = MCS_Material;
    rs[RS_BlendOp] = BLENDOP_Add;

    // Only stage 0 is on at start: it modulates the texture with the current colour and takes
    // alpha from the texture, while later stages start disabled. Each stage reads the coordinate
    // set with its own index and binds no texture (-1).
    for (int i = 0; i < kStageCount; ++i) {
        auto& ts = s.stageStates[i];
        ts[TSS_ColorOp] = i == 0 ? TOP_Modulate : TOP_Disable;
        ts[TSS_ColorArg1] = TA_Texture;
        ts[TSS_ColorArg2] = TA_Current;
        ts[TSS_AlphaOp] = i == 0 ? TOP_SelectArg1 : TOP_Disable;
        ts[TSS_AlphaArg1] = TA_Texture;
        ts[TSS_AlphaArg2] = TA_Current;
        ts[TSS_TexCoordIndex] = static_cast<uint32_t>(i);
        ts[28] = TA_Current;  // result argument
        s.textures[i] = -1;
    }
    // Covers all kSamplerCount rows, the displacement-map sampler's row included.
    for (auto& ss : s.samplerStates) {
        ss[SAMP_AddressU] = 1;  // wrap
        ss[SAMP_AddressV] = 1;
        ss[3] = 1;  // address W
        ss[SAMP_MagFilter] = TEXF_Point;
        ss[SAMP_MinFilter] = TEXF_Point;
        ss[SAMP_MipFilter] = TEXF_None;
        ss[10] = 1;  // max anisotropy
    }
    // All three transforms start as identity, so vertices pass through unchanged until
    // SetTransform is called.
    s.world = s.view = s.projection = IdentityMatrix();
    // Every slot holds the default light but stays off, since lightEnabled is value-initialised to
    // false.
    for (auto& l : s.lights) l = DefaultLight();
    return s;
}

// Stage samplers map to themselves and kDisplacementMapSampler to kStageCount, the last row; e.g.
// 3 gives 3 and the displacement sampler gives 8.
int SamplerIndex(int sampler) {
    if (sampler >= 0 && sampler < kStageCount) return sampler;
    if (sampler == kDisplacementMapSampler) return kStageCount;
    return -1;
}

// Any state below kRenderStateCount is stored, named or not, with the state number used directly
// as the index.
bool SetRenderStateValue(DeviceState& s, uint32_t state, uint32_t value) {
    if (state >= kRenderStateCount) return false;
    s.renderStates[state] = value;
    return true;
}

bool SetStageStateValue(DeviceState& s, int stage, uint32_t state, uint32_t value) {
    if (stage < 0 || stage >= kStageCount || state >= kStageStateCount) return false;
    s.stageStates[stage][state] = value;
    return true;
}

// Goes through SamplerIndex, so the displacement-map sampler is accepted although its number lies
// outside the stage range.
bool SetSamplerStateValue(DeviceState& s, int sampler, uint32_t state, uint32_t value) {
    int i = SamplerIndex(sampler);
    if (i < 0 || state >= kSamplerStateCount) return false;
    s.samplerStates[i][state] = value;
    return true;
}

// Only world, view and projection are kept; any other transform type is refused.
bool SetTransformValue(DeviceState& s, uint32_t type, const Matrix& m) {
    switch (type) {
    case TS_World: s.world = m; return true;
    case TS_View: s.view = m; return true;
    case TS_Projection: s.projection = m; return true;
    default: return false;
    }
}

// The sums are taken in 64 bits so x + width cannot wrap; e.g. x = 0xFFFFFFF0 with width 0x20
// would wrap to 0x10 in 32 bits.
bool SetViewportValue(DeviceState& s, const Viewport& v) {
    if (v.width == 0 || v.height == 0) return false;
    if (uint64_t{v.x} + v.width > s.targetWidth || uint64_t{v.y} + v.height > s.targetHeight) return false;
    // Written as a negation so that a NaN minZ or maxZ, which fails every comparison, is refused.
    if (!(v.minZ >= 0.0f && v.minZ <= v.maxZ && v.maxZ <= 1.0f)) return false;
    s.viewport = v;
    return true;
}

// Only point and spot lights have their attenuation checked, so a directional light is stored
// whatever its factors.
bool SetLightValue(DeviceState& s, int index, const Light& light) {
    if (index < 0 || index >= kLightCount) return false;
    switch (light.type) {
    case LIGHT_Point:
    case LIGHT_Spot:
        if (light.attenuation0 < 0 || light.attenuation1 < 0 || light.attenuation2 < 0) return false;
        break;
    case LIGHT_Directional: break;
    default: return false;
    }
    s.lights[index] = light;
    return true;
}

// Enabling a slot that was never set lights it with the default directional light.
bool SetLightEnabled(DeviceState& s, int index, bool enable) {
    if (index < 0 || index >= kLightCount) return false;
    s.lightEnabled[index] = enable;
    return true;
}

// A bad slot is not an error: it unbinds the stage by storing -1, and only a bad stage returns
// false.
bool SetStageTexture(DeviceState& s, int stage, int slot) {
    if (stage < 0 || stage >= kStageCount) return false;
    s.textures[stage] = slot >= 0 && slot < kTextureSlots ? slot : -1;
    return true;
}

}  // namespace gfx
