#pragma once
// The graphics device the engine draws through: the subset of fixed-function
// device operations the system uses. State names and numeric values follow the
// fixed-function model the content was authored for (content passes raw filter
// and shade-mode values straight to the device), so the values below matter.
//
// Implementations: the OpenGL device (platform/graphics) and the recording
// device (platform/recording_device.h) used by tests.
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/mesh_vertex.h"

namespace gfx {

enum RenderState : uint32_t {
    RS_ZEnable = 7,
    RS_FillMode = 8,
    RS_ShadeMode = 9,
    RS_ZWriteEnable = 14,
    RS_AlphaTestEnable = 15,
    RS_SrcBlend = 19,
    RS_DestBlend = 20,
    RS_CullMode = 22,
    RS_ZFunc = 23,
    RS_AlphaRef = 24,
    RS_AlphaFunc = 25,
    RS_AlphaBlendEnable = 27,
    RS_FogEnable = 28,
    RS_SpecularEnable = 29,
    RS_FogColor = 34,
    RS_FogTableMode = 35,
    RS_FogStart = 36,  // value: the bits of a 32-bit float
    RS_FogEnd = 37,    // value: the bits of a 32-bit float
    RS_Lighting = 137,
    RS_Ambient = 139,
    RS_FogVertexMode = 140,
    RS_NormalizeNormals = 143,
    RS_DiffuseMaterialSource = 145,
    RS_SpecularMaterialSource = 146,
    RS_AmbientMaterialSource = 147,
    RS_BlendOp = 171,
};

enum Blend : uint32_t {
    BLEND_Zero = 1, BLEND_One = 2, BLEND_SrcColor = 3, BLEND_InvSrcColor = 4, BLEND_SrcAlpha = 5,
    BLEND_InvSrcAlpha = 6, BLEND_DestAlpha = 7, BLEND_InvDestAlpha = 8, BLEND_DestColor = 9, BLEND_InvDestColor = 10,
};
enum BlendOp : uint32_t { BLENDOP_Add = 1, BLENDOP_Subtract = 2, BLENDOP_RevSubtract = 3, BLENDOP_Min = 4, BLENDOP_Max = 5 };
enum Cull : uint32_t { CULL_None = 1, CULL_CW = 2, CULL_CCW = 3 };
enum Compare : uint32_t {
    CMP_Never = 1, CMP_Less = 2, CMP_Equal = 3, CMP_LessEqual = 4, CMP_Greater = 5, CMP_NotEqual = 6,
    CMP_GreaterEqual = 7, CMP_Always = 8,
};
enum Shade : uint32_t { SHADE_Flat = 1, SHADE_Gouraud = 2, SHADE_Phong = 3 };
enum Fill : uint32_t { FILL_Point = 1, FILL_Wireframe = 2, FILL_Solid = 3 };
enum FogMode : uint32_t { FOG_None = 0, FOG_Exp = 1, FOG_Exp2 = 2, FOG_Linear = 3 };
enum MaterialSource : uint32_t { MCS_Material = 0, MCS_Color1 = 1, MCS_Color2 = 2 };

enum TextureStageState : uint32_t {
    TSS_ColorOp = 1,
    TSS_ColorArg1 = 2,
    TSS_ColorArg2 = 3,
    TSS_AlphaOp = 4,
    TSS_AlphaArg1 = 5,
    TSS_AlphaArg2 = 6,
    TSS_BumpEnvMat00 = 7,  // value: the bits of a 32-bit float
    TSS_BumpEnvMat01 = 8,
    TSS_BumpEnvMat10 = 9,
    TSS_BumpEnvMat11 = 10,
    TSS_TexCoordIndex = 11,
    TSS_TextureTransformFlags = 24,
};

enum TextureOp : uint32_t {
    TOP_Disable = 1, TOP_SelectArg1 = 2, TOP_SelectArg2 = 3, TOP_Modulate = 4, TOP_Modulate2x = 5,
    TOP_Modulate4x = 6, TOP_Add = 7, TOP_AddSigned = 8, TOP_AddSigned2x = 9, TOP_Subtract = 10,
    TOP_BumpEnvMap = 22,
};
enum TextureArg : uint32_t { TA_Diffuse = 0, TA_Current = 1, TA_Texture = 2, TA_TFactor = 3, TA_Specular = 4 };
enum TexCoordGen : uint32_t {
    TCI_PassThru = 0,
    TCI_CameraSpaceNormal = 0x10000,
    TCI_CameraSpacePosition = 0x20000,
    TCI_CameraSpaceReflectionVector = 0x30000,
    TCI_SphereMap = 0x40000,
};
enum TextureTransformFlags : uint32_t { TTFF_Disable = 0, TTFF_Count1 = 1, TTFF_Count2 = 2 };

enum SamplerState : uint32_t {
    SAMP_AddressU = 1, SAMP_AddressV = 2, SAMP_MagFilter = 5, SAMP_MinFilter = 6, SAMP_MipFilter = 7,
    SAMP_DMapOffset = 13,
};
enum TextureFilter : uint32_t { TEXF_None = 0, TEXF_Point = 1, TEXF_Linear = 2, TEXF_Anisotropic = 3 };
constexpr int kDisplacementMapSampler = 256;

enum ClearFlags : uint32_t { CLEAR_Target = 1, CLEAR_ZBuffer = 2, CLEAR_Stencil = 4 };
enum TransformType : uint32_t { TS_View = 2, TS_Projection = 3, TS_World = 256 };
enum LightType : uint32_t { LIGHT_Point = 1, LIGHT_Spot = 2, LIGHT_Directional = 3 };
enum TextureUsage : uint32_t { USAGE_Normal = 0, USAGE_RenderTarget = 1 };

struct Color4 {
    float r = 0, g = 0, b = 0, a = 0;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Light {
    uint32_t type = LIGHT_Point;
    Color4 diffuse, specular, ambient;
    Vector3 position, direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

// Diffuse, ambient, specular, emissive, power: 17 floats.
struct Material {
    Color4 diffuse, ambient, specular, emissive;
    float power = 0;
};

// Row-vector convention: a point v is transformed as v * M; m[r][c].
struct Matrix {
    float m[4][4] = {};
};

struct Viewport {
    uint32_t x = 0, y = 0, width = 640, height = 480;
    float minZ = 0, maxZ = 1;
};

struct LockedRect {
    uint8_t* bits = nullptr;  // nullptr when the lock failed
    int pitch = 0;
};

constexpr int kTextureSlots = 256;
constexpr int kBackBufferWidth = 640;
constexpr int kBackBufferHeight = 480;

inline uint32_t FloatBits(float f) {
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    __builtin_memcpy(&u, &f, sizeof u);
    return u;
}
inline float BitsFloat(uint32_t u) {
    float f;
    __builtin_memcpy(&f, &u, sizeof f);
    return f;
}

}  // namespace gfx

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    // Texture slots 0..255: square A8R8G8B8 textures, row 0 the top row.
    // (Re)creates the slot's texture with the given edge and usage; content is zero.
    virtual void CreateTexture(int slot, int size, gfx::TextureUsage usage) = 0;
    virtual int TextureSize(int slot) const = 0;
    // Level 0 of the slot, 4 bytes a pixel in memory order B, G, R, A.
    virtual gfx::LockedRect LockTexture(int slot) = 0;
    virtual void UnlockTexture(int slot) = 0;
    // Binds slot to a stage; -1 unbinds.
    virtual void SetTexture(int stage, int slot) = 0;

    virtual void SetRenderState(gfx::RenderState state, uint32_t value) = 0;
    virtual void SetTextureStageState(int stage, gfx::TextureStageState state, uint32_t value) = 0;
    virtual void SetSamplerState(int sampler, gfx::SamplerState state, uint32_t value) = 0;
    virtual void SetTransform(gfx::TransformType type, const gfx::Matrix& matrix) = 0;
    virtual void SetViewport(const gfx::Viewport& viewport) = 0;
    virtual void SetLight(int index, const gfx::Light& light) = 0;
    virtual void LightEnable(int index, bool enable) = 0;
    virtual void SetMaterial(const gfx::Material& material) = 0;

    // flags: gfx::ClearFlags; color A8R8G8B8.
    virtual void Clear(uint32_t flags, uint32_t color, float z) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void DrawTriangleList(const MeshVertex* vertices, int triangleCount) = 0;

    // Copies the whole render target onto level 0 of a render-target slot
    // (stretched, point sampled). Does nothing for other slots.
    virtual void CopyRenderTargetToTexture(int slot) = 0;
    // The back buffer as drawn so far: TargetWidth() x TargetHeight() A8R8G8B8
    // words, row 0 the top row.
    virtual void ReadRenderTarget(std::vector<uint32_t>& pixels) = 0;
    // Shows the back buffer, scaled to the window's client area.
    virtual void Present() = 0;

    // The render target is 640 x 480. Tools that draw larger pictures (previews,
    // video) may resize it; a device that cannot returns false and keeps its size.
    virtual bool SetTargetSize(int width, int height) {
        return width == gfx::kBackBufferWidth && height == gfx::kBackBufferHeight;
    }
    virtual int TargetWidth() const { return gfx::kBackBufferWidth; }
    virtual int TargetHeight() const { return gfx::kBackBufferHeight; }
};
