// The programs specialised to the fixed-function states must draw exactly what
// the general program draws. Each case sets states, draws a lit, textured,
// perspective-free mesh and the whole target is compared pixel for pixel.
#include <cmath>
#include <functional>

#include "gl_test_util.h"
#include "platform/device_state.h"
#include "platform/graphics/gl_shaders.h"

using namespace gfx;
using namespace gltest;

namespace {

// Mixes the bits of x with alternating xor-shifts and multiplications, so neighbouring inputs such
// as 31 and 32 give unrelated 32-bit values; the grid colours and two of the textures use it as a
// repeatable pseudo-random source.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352D;
    x ^= x >> 15;
    x *= 0x846CA68B;
    return x ^ (x >> 16);
}

// A 12 x 9 grid over most of the target with a wavy depth, tilted normals,
// assorted colours (alpha included) and texture coordinates beyond 0..1.
std::vector<MeshVertex> WavyGrid() {
    // The grid has 12 x 9 cells, and vertex indices run to 12 and 9, so px spans 20..620 and py
    // spans 15..465 in screen pixels.
    constexpr int kColumns = 12, kRows = 9;
    auto vertex = [](int i, int j) {
        const float px = 20 + i * 50.0f, py = 15 + j * 50.0f;
        // Depth is 0.3 + 0.2 sin(...), which stays within 0.1..0.5 and so in front of the backdrop
        // at 0.9; the colour is Hash(i * 31 + j), so its alpha byte varies from vertex to vertex.
        MeshVertex v = Vertex(px, py, 0.3f + 0.2f * std::sin(i * 0.9f + j * 0.4f), Hash(i * 31 + j));
        // These normals are not unit length: at i = 0, j = 0 the normal is (0, 1, -1.5), of length
        // about 1.8, which lets normalisation make a difference. nz runs from -1.5 at i = 0 to
        // -0.3 at i = 12.
        v.nx = std::sin(i * 0.5f), v.ny = std::cos(j * 0.7f), v.nz = -1.5f + 0.1f * i;
        // u runs from -0.3 to 2.22 and v from -0.1 to 1.43, so sampling goes beyond one repeat of
        // each texture.
        v.u = i * 0.21f - 0.3f, v.v = j * 0.17f - 0.1f;
        return v;
    };
    std::vector<MeshVertex> out;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            // Each cell gives two triangles, a-b-c and a-c-d, so the grid is 12 * 9 * 6 = 648
            // vertices, or 216 triangles. Shared corners are recomputed rather than indexed.
            const MeshVertex a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    return out;
}

// Every field is filled whatever the type, so lights of all three types carry the same colours,
// range, attenuation and cone values. Only the type and position differ between them.
Light MakeLight(uint32_t type, float x, float y, float z) {
    Light l;
    l.type = type;
    l.diffuse = {0.9f, 0.7f, 0.5f, 1};
    l.specular = {1, 1, 0.8f, 1};
    l.ambient = {0.1f, 0.15f, 0.2f, 1};
    l.position = {x, y, z};
    // The direction is derived from the position, (-x, -y, 1), so a light at (0.3, -0.5, 0) points
    // along (-0.3, 0.5, 1).
    l.direction = {-x, -y, 1};
    l.range = 3;
    l.attenuation0 = 0.5f, l.attenuation1 = 0.3f, l.attenuation2 = 0.1f;
    l.theta = 0.6f, l.phi = 1.4f, l.falloff = 1.5f;
    return l;
}

// Enables slots 0, 1 and 3 and leaves 2 off, so the enabled set has a gap. The material's diffuse
// alpha of 0.7 gives lit vertices a partial alpha for the blending that follows.
void Lights(GraphicsDevice& d) {
    d.SetRenderState(RS_Lighting, 1);
    d.SetRenderState(RS_Ambient, 0xFF202830);
    Material m;
    m.diffuse = {0.8f, 0.9f, 1, 0.7f};
    m.ambient = {0.5f, 0.5f, 0.5f, 1};
    m.specular = {0.6f, 0.6f, 0.6f, 1};
    m.emissive = {0.05f, 0, 0.1f, 0};
    m.power = 12;
    d.SetMaterial(m);
    d.SetLight(0, MakeLight(LIGHT_Directional, 0.3f, -0.5f, 0));
    d.SetLight(1, MakeLight(LIGHT_Point, 0.2f, 0.1f, -0.5f));
    d.SetLight(3, MakeLight(LIGHT_Spot, -0.3f, 0.2f, -0.4f));
    d.LightEnable(0, true);
    d.LightEnable(1, true);
    d.LightEnable(3, true);
}

// Writes the colour op and its two arguments, then the alpha op and its two arguments, for one
// stage.
void Stage(GraphicsDevice& d, int stage, uint32_t op, uint32_t arg1, uint32_t arg2, uint32_t alphaOp,
           uint32_t alphaArg1, uint32_t alphaArg2) {
    d.SetTextureStageState(stage, TSS_ColorOp, op);
    d.SetTextureStageState(stage, TSS_ColorArg1, arg1);
    d.SetTextureStageState(stage, TSS_ColorArg2, arg2);
    d.SetTextureStageState(stage, TSS_AlphaOp, alphaOp);
    d.SetTextureStageState(stage, TSS_AlphaArg1, alphaArg1);
    d.SetTextureStageState(stage, TSS_AlphaArg2, alphaArg2);
}

// These are bits that the cases OR onto an argument value, as in TA_Specular | kComplement.
constexpr uint32_t kComplement = 16, kAlphaReplicate = 32;

// FloatBits passes the float's bit pattern through the integer render-state value.
void LinearFog(GraphicsDevice& d) {
    d.SetRenderState(RS_FogEnable, 1);
    d.SetRenderState(RS_FogVertexMode, FOG_Linear);
    d.SetRenderState(RS_FogColor, 0xFF4080C0);
    d.SetRenderState(RS_FogStart, FloatBits(0.2f));
    d.SetRenderState(RS_FogEnd, FloatBits(0.55f));
}

// Binds texture slots 1, 2 and 3, which RenderCases creates at 64, 32 and 16 texels, to stages 0,
// 1 and 2. Only stage 1 gets a mip filter.
void Textures(GraphicsDevice& d) {
    d.SetTexture(0, 1);
    d.SetTexture(1, 2);
    d.SetTexture(2, 3);
    for (int s = 0; s < 3; ++s) {
        d.SetSamplerState(s, SAMP_MagFilter, TEXF_Linear);
        d.SetSamplerState(s, SAMP_MinFilter, TEXF_Linear);
    }
    d.SetSamplerState(1, SAMP_MipFilter, TEXF_Linear);
}

struct Case {
    const char* name;
    std::function<void(GraphicsDevice&)> setUp;
};

// The order of this table is the order of the images that RenderCases returns, and the test
// indexes both by the same c.
const Case kCases[] = {
    {"unlit vertex colour", [](GraphicsDevice& d) { Stage(d, 0, TOP_Disable, 2, 0, TOP_Disable, 2, 0); }},
    {"unlit texture modulate", [](GraphicsDevice& d) { Textures(d); }},
    {"lit, specular, viewer at infinity", [](GraphicsDevice& d) {
         Lights(d);
         Textures(d);
         d.SetRenderState(RS_SpecularEnable, 1);
         d.SetRenderState(RenderState(RS_LocalViewer), 0);
         d.SetRenderState(RS_NormalizeNormals, 1);
     }},
    {"lit, colours from the vertex", [](GraphicsDevice& d) {
         Lights(d);
         d.SetRenderState(RenderState(RS_ColorVertex), 1);
         d.SetRenderState(RS_DiffuseMaterialSource, MCS_Color1);
         d.SetRenderState(RS_AmbientMaterialSource, MCS_Color1);
         d.SetRenderState(RS_SpecularMaterialSource, MCS_Color2);
         d.SetRenderState(RenderState(RS_EmissiveMaterialSource), MCS_Color1);
         d.SetRenderState(RS_SpecularEnable, 1);
         // Colour is diffuse plus specular, and alpha is the complement of the specular alpha.
         Stage(d, 0, TOP_Add, TA_Diffuse, TA_Specular, TOP_SelectArg1, TA_Specular | kComplement, 0);
     }},
    {"flat, fog, alpha test", [](GraphicsDevice& d) {
         Lights(d);
         Textures(d);
         LinearFog(d);
         d.SetRenderState(RS_ShadeMode, SHADE_Flat);
         d.SetRenderState(RS_AlphaTestEnable, 1);
         d.SetRenderState(RS_AlphaFunc, CMP_Greater);
         d.SetRenderState(RS_AlphaRef, 0x60);
     }},
    {"three stages with bump mapping", [](GraphicsDevice& d) {
         Textures(d);
         Stage(d, 0, TOP_BumpEnvMap, TA_Texture, TA_Current, TOP_SelectArg1, TA_Diffuse, 0);
         d.SetTextureStageState(0, TSS_BumpEnvMat00, FloatBits(0.2f));
         d.SetTextureStageState(0, TSS_BumpEnvMat01, FloatBits(-0.1f));
         d.SetTextureStageState(0, TSS_BumpEnvMat10, FloatBits(0.05f));
         d.SetTextureStageState(0, TSS_BumpEnvMat11, FloatBits(0.3f));
         Stage(d, 1, TOP_Modulate2x, TA_Texture, TA_Current, TOP_Modulate, TA_Texture, TA_Current);
         // The alpha op is given as the raw value 13 rather than a named constant.
         Stage(d, 2, TOP_AddSigned, TA_TFactor | kAlphaReplicate, TA_Current, 13, TA_Texture, TA_TFactor);
         d.SetRenderState(RenderState(RS_TextureFactor), 0x80C04020);
     }},
    {"blends between stages", [](GraphicsDevice& d) {
         Lights(d);
         Textures(d);
         d.SetRenderState(RenderState(RS_TextureFactor), 0x40FF8000);
         // The operation codes 12, 14 and 16 are passed as raw numbers, and the complement and
         // alpha-replicate bits are mixed onto different arguments in each stage.
         Stage(d, 0, 12, TA_Texture, TA_TFactor, 16, TA_Texture | kComplement, TA_Diffuse);
         Stage(d, 1, 14, TA_Texture | kComplement, TA_Current, TOP_Subtract, TA_Current, TA_Texture);
         Stage(d, 2, 16, TA_Texture, TA_Diffuse | kAlphaReplicate, 11, TA_Texture, TA_Current);
     }},
    {"the other operations", [](GraphicsDevice& d) {
         Textures(d);
         Stage(d, 0, TOP_Modulate4x, TA_Texture, TA_Diffuse, TOP_AddSigned2x, TA_Texture, TA_Diffuse);
         Stage(d, 1, TOP_Subtract, TA_Current, TA_Texture, TOP_Add, 7, TA_Texture);
         Stage(d, 2, 11, TA_Texture | kComplement | kAlphaReplicate, TA_Current, TOP_SelectArg2, 0, TA_Texture);
     }},
    {"unknown operations and arguments", [](GraphicsDevice& d) {
         Textures(d);
         // The op, argument and mode values in this case lie outside the named constants. The only
         // requirement is that both programs treat them alike.
         Stage(d, 0, 99, TA_Texture, TA_Diffuse, 77, TA_Texture, TA_Diffuse);
         Stage(d, 1, TOP_SelectArg2, 0x1C5, TA_Texture, TOP_Modulate, 0x102, TA_Current);
         Stage(d, 2, 15, TA_Texture, TA_Current, TOP_Disable, 0, 0);
     }},
    {"coordinate generation", [](GraphicsDevice& d) {
         Lights(d);
         Textures(d);
         d.SetTextureStageState(0, TSS_TexCoordIndex, TCI_SphereMap);
         Stage(d, 1, TOP_Modulate, TA_Texture, TA_Current, TOP_Disable, 0, 0);
         d.SetTextureStageState(1, TSS_TexCoordIndex, TCI_CameraSpaceReflectionVector);
         Stage(d, 2, TOP_Add, TA_Texture, TA_Current, TOP_Disable, 0, 0);
         d.SetTextureStageState(2, TSS_TexCoordIndex, TCI_CameraSpacePosition);
     }},
    {"normal coordinates, absent set, odd mode", [](GraphicsDevice& d) {
         Textures(d);
         d.SetTextureStageState(0, TSS_TexCoordIndex, TCI_CameraSpaceNormal);
         Stage(d, 1, TOP_Modulate, TA_Texture, TA_Current, TOP_Disable, 0, 0);
         // Stage 1 asks for coordinate set 1, but MeshVertex as built by Vertex carries a single
         // u, v pair.
         d.SetTextureStageState(1, TSS_TexCoordIndex, 1);
         Stage(d, 2, TOP_Add, TA_Texture, TA_Current, TOP_Disable, 0, 0);
         d.SetTextureStageState(2, TSS_TexCoordIndex, 0x70000);
     }},
    {"stage without a texture", [](GraphicsDevice& d) {
         Textures(d);
         // Unbinds stage 1's texture while its colour and alpha ops still read TA_Texture.
         d.SetTexture(1, -1);
         Stage(d, 1, TOP_Add, TA_Texture, TA_Current, TOP_Add, TA_Texture, TA_Current);
     }},
};

// Draws every case in kCases on a fresh offscreen device and returns one 640 x 480 image per case.
// It returns an empty vector when no device can be made, which the caller reads as a reason to
// skip.
std::vector<std::vector<uint32_t>> RenderCases(const GlDeviceOptions& options) {
    std::string error;
    std::unique_ptr<GraphicsDevice> d = CreateOffscreenGlDevice(error, options);
    if (!d) return {};
    auto texture = [&](int slot, int size, auto color) {
        d->CreateTexture(slot, size, USAGE_Normal);
        LockedRect r = d->LockTexture(slot);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint32_t c = color(x, y);
                // Byte k receives bits 8k..8k+7, so the memory order is B, G, R, A. For example,
                // 0x80C04020 is stored as 20 40 C0 80.
                for (int k = 0; k < 4; ++k) r.bits[y * r.pitch + x * 4 + k] = static_cast<uint8_t>(c >> (8 * k));
            }
        d->UnlockTexture(slot);
    };
    // OR-ing x * 4 into the top byte makes each texel's alpha at least x * 4, up to 252 at x = 63.
    texture(1, 64, [](int x, int y) { return Hash(x * 64 + y) | ((x * 4) << 24); });
    // With x and y below 32, each channel stays within 0..255; alpha falls from 255 at y = 0 to 7
    // at y = 31.
    texture(2, 32, [](int x, int y) { return Argb(255 - y * 8, x * 8, y * 8, (x ^ y) * 8); });
    texture(3, 16, [](int x, int y) { return Hash(x + y * 16 + 7); });

    const std::vector<MeshVertex> grid = WavyGrid();
    std::vector<std::vector<uint32_t>> images;
    const std::vector<MeshVertex> backdrop = FullScreen(0.9f, 0x80336699);
    for (const Case& c : kCases) {
        // The same start for every case: defaults plus no culling, a backdrop and blending.
        d->Clear(CLEAR_Target | CLEAR_ZBuffer, 0x20102030, 1.0f);
        d->SetRenderState(RS_CullMode, CULL_None);
        d->SetRenderState(RS_Lighting, 0);
        d->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
        // The backdrop is drawn with lighting off and stage 0 disabled. This happens before setUp,
        // so only the grid shows the case's states.
        d->DrawTriangleList(backdrop.data(), 2);
        d->SetRenderState(RS_AlphaBlendEnable, 1);
        d->SetRenderState(RS_SrcBlend, BLEND_SrcAlpha);
        d->SetRenderState(RS_DestBlend, BLEND_InvSrcAlpha);
        // Stage 0 is reset to modulate after the backdrop draw, so that a case which sets nothing,
        // such as "unlit texture modulate", starts from modulate.
        d->SetTextureStageState(0, TSS_ColorOp, TOP_Modulate);
        c.setUp(*d);
        // 648 vertices / 3 = 216 triangles.
        d->DrawTriangleList(grid.data(), static_cast<int>(grid.size() / 3));
        images.emplace_back();
        d->ReadRenderTarget(images.back());
        // Undo what the case set so that the next one starts clean.
        for (int i = 0; i < kLightCount; ++i) d->LightEnable(i, false);
        for (int s = 0; s < 3; ++s) {
            d->SetTexture(s, -1);
            // Each stage is returned to coordinate set s, and stage 0 to modulate with select-arg1
            // alpha. Stages 1 and 2 are disabled.
            d->SetTextureStageState(s, TSS_TexCoordIndex, static_cast<uint32_t>(s));
            Stage(*d, s, s ? TOP_Disable : TOP_Modulate, TA_Texture, TA_Current, s ? TOP_Disable : TOP_SelectArg1,
                  TA_Texture, TA_Current);
        }
        // Switches off the enable flags that some case turns on. The values those flags guard,
        // such as the fog colour or the alpha reference, stay as they were set.
        for (RenderState r : {RS_SpecularEnable, RS_FogEnable, RS_AlphaTestEnable, RS_NormalizeNormals})
            d->SetRenderState(r, 0);
        d->SetRenderState(RS_ShadeMode, SHADE_Gouraud);
        d->SetRenderState(RenderState(RS_LocalViewer), 1);
        d->SetRenderState(RenderState(RS_ColorVertex), 1);
        d->SetRenderState(RS_DiffuseMaterialSource, MCS_Color1);
        d->SetRenderState(RS_AmbientMaterialSource, MCS_Material);
        d->SetRenderState(RS_SpecularMaterialSource, MCS_Color2);
        d->SetRenderState(RenderState(RS_EmissiveMaterialSource), MCS_Material);
    }
    return images;
}

TEST(GlProgramEquivalence, SpecialisedProgramsDrawWhatTheGeneralProgramDraws) {
    // The SDL video driver has to be selected before the first device is created in this process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The default options produce the specialised programs, and generalProgram = true forces the
    // general one. Both runs draw the same cases in the same order.
    const auto specialised = RenderCases({});
    if (specialised.empty()) GTEST_SKIP() << "no offscreen OpenGL device";
    const auto general = RenderCases({.generalProgram = true});
    ASSERT_EQ(general.size(), specialised.size());
    for (size_t c = 0; c < general.size(); ++c) {
        int differing = 0, first = -1;
        for (size_t i = 0; i < general[c].size(); ++i)
            if (general[c][i] != specialised[c][i]) differing += first < 0 ? (first = static_cast<int>(i), 1) : 1;
        // gtest evaluates the streamed message only when the expectation fails, so first is then a
        // valid index. It is split into x = first % 640 and y = first / 640; for example, 1925
        // gives pixel 5, 3.
        EXPECT_EQ(differing, 0) << kCases[c].name << ": first at pixel " << first % 640 << "," << first / 640
                                << std::hex << " general " << general[c][first] << " specialised "
                                << specialised[c][first];
        // The grid covers most of the target: the case did draw something.
        EXPECT_NE(general[c][240 * 640 + 320], 0x20102030u) << kCases[c].name;
    }
}

// Values that only feed uniforms share a program; the states that shape the code do not.
TEST(GlProgramEquivalence, KeyHoldsOnlyTheStatesThatShapeTheCode) {
    // Only stage 0 has a texture bound for these keys.
    const bool bound[3] = {true, false, false};
    DeviceState a = DefaultDeviceState();
    DeviceState b = a;
    // The texture factor, the fog colour and the specular power change only values, so the key
    // must not change.
    b.renderStates[RS_TextureFactor] = 0x12345678;
    b.renderStates[RS_FogColor] = 0xFF00FF00;
    b.material.power = 40;
    EXPECT_EQ(MakeShaderKey(a, bound), MakeShaderKey(b, bound));
    b.stageStates[0][TSS_ColorOp] = TOP_Add;
    EXPECT_NE(MakeShaderKey(a, bound), MakeShaderKey(b, bound));

    // A texture the stage does not read is not sampled.
    DeviceState c = a;
    // Both the colour and the alpha of stage 0 now read only the diffuse colour. Its texture is
    // therefore not sampled, even though bound[0] is true.
    c.stageStates[0][TSS_ColorOp] = TOP_SelectArg1;
    c.stageStates[0][TSS_ColorArg1] = TA_Diffuse;
    c.stageStates[0][TSS_AlphaOp] = TOP_SelectArg1;
    c.stageStates[0][TSS_AlphaArg1] = TA_Diffuse;
    EXPECT_FALSE(MakeShaderKey(c, bound).stages[0].sampled);
    EXPECT_TRUE(MakeShaderKey(a, bound).stages[0].sampled);
}

}  // namespace
