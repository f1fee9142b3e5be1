/*
 * Drives the gfx device through the GlDeviceTest fixture and checks read-back pixels of a 640 ×
 * 480 target. Each test sets render, sampler and texture-stage states, draws screen-space quads or
 * triangles built by Quad, FullScreen and Vertex, and compares Pixel values exactly or within
 * Near's tolerance. State set on the device carries over from draw to draw within a test. Looping
 * cases therefore share everything they do not set, and they clear the target themselves when a
 * skipped draw must read 0. MakeTexture fills a texture slot of a given edge size from a colour
 * function of (x, y).
 */
#include <cmath>

#include "gl_test_util.h"

using namespace gfx;
using namespace gltest;

namespace {

// Opaque white, used as the vertex colour so that modulation leaves textures unchanged.
constexpr uint32_t kWhite = 0xFFFFFFFF;

TEST_F(GlDeviceTest, ClearFillsTheViewportOnly) {
    // The clear writes alpha as given, so a colour with zero alpha reads back as 0x00787878.
    device->Clear(CLEAR_Target, 0x00787878, 1.0f);
    EXPECT_EQ(Pixel(0, 0), 0x00787878u);
    EXPECT_EQ(Pixel(639, 479), 0x00787878u);

    // The viewport sits at (100, 50) and is 20 × 10 pixels. The second clear covers only x 100–119
    // and y 50–59, and the probes just outside still hold the first colour.
    device->SetViewport({100, 50, 20, 10, 0, 1});
    device->Clear(CLEAR_Target, 0xFF102030, 1.0f);
    EXPECT_EQ(Pixel(100, 50), 0xFF102030u);
    EXPECT_EQ(Pixel(119, 59), 0xFF102030u);
    EXPECT_EQ(Pixel(99, 50), 0x00787878u);
    EXPECT_EQ(Pixel(100, 60), 0x00787878u);
    EXPECT_EQ(Pixel(120, 50), 0x00787878u);
}

// Row 0 of the read-back is the image top; edges on integer pixel coordinates
// fill the pixels whose centres lie inside, top and left edges included.
TEST_F(GlDeviceTest, QuadCoversExactlyItsPixelsWithRowZeroAtTheTop) {
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    // Corners (10, 20) and (30, 25) cover x 10–29 and y 20–24, with the right and bottom edges
    // excluded. Pixels outside read 0 because nothing else was drawn.
    Draw(Quad(10, 20, 30, 25, 0.5f, 0xFFFF0000));
    struct Case { int x, y; bool inside; } cases[] = {
        {10, 20, true}, {29, 20, true}, {10, 24, true}, {29, 24, true},
        {9, 20, false}, {30, 20, false}, {10, 19, false}, {10, 25, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.inside ? 0xFFFF0000u : 0u) << c.x << "," << c.y;
}

TEST_F(GlDeviceTest, TextureRowZeroIsTheTop) {
    const uint32_t colors[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    // A 2 × 2 texture in slot 3 is filled as colors[y][x]. The full-screen quad maps each texel to
    // one quadrant, so the top quadrants show row 0.
    MakeTexture(3, 2, [&](int x, int y) { return colors[y][x]; });
    device->SetTexture(0, 3);
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_EQ(Pixel(160, 120), colors[0][0]);
    EXPECT_EQ(Pixel(480, 120), colors[0][1]);
    EXPECT_EQ(Pixel(160, 360), colors[1][0]);
    EXPECT_EQ(Pixel(480, 360), colors[1][1]);
}


// Pixel centres sit on integer coordinates: a linearly filtered 2-texel texture
// across a 4-pixel quad is read at u = 0, 1/4, 2/4, 3/4.
TEST_F(GlDeviceTest, LinearFilterSamplesAtIntegerPixelCentres) {
    // Column 0 is black and column 1 is white, with texel centres at u = 0.25 and 0.75.
    MakeTexture(4, 2, [](int x, int) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    device->SetTexture(0, 4);
    device->SetSamplerState(0, SAMP_MagFilter, TEXF_Linear);
    device->SetSamplerState(0, SAMP_MinFilter, TEXF_Linear);
    Draw(Quad(100, 100, 104, 104, 0.5f, kWhite));
    // u = 0 lies halfway between texel 0 and the wrapped texel 1 (128), and u = 0.25 hits texel 0
    // (0). u = 0.5 mixes the two (128), and u = 0.75 hits texel 1 (255).
    const int expected[4] = {128, 0, 128, 255};  // wrap mixes texel 1 into u = 0
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Red(Pixel(100 + i, 101)), expected[i], 2) << i;
}

TEST_F(GlDeviceTest, CullingFollowsScreenWinding) {
    // With y growing downward, a → b → d (right, then down-left) is clockwise on screen. CULL_CCW
    // removes only counter-clockwise triangles and CULL_CW only clockwise ones. The target is
    // cleared per case so a culled draw reads 0 at (120, 120).
    struct Case { uint32_t cull; bool clockwise; bool drawn; } cases[] = {
        {CULL_None, true, true}, {CULL_None, false, true}, {CULL_CCW, true, true},
        {CULL_CCW, false, false}, {CULL_CW, true, false}, {CULL_CW, false, true},
    };
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    for (const Case& c : cases) {
        device->Clear(CLEAR_Target, 0, 1);
        device->SetRenderState(RS_CullMode, c.cull);
        MeshVertex a = Vertex(100, 100, 0.5f, kWhite), b = Vertex(200, 100, 0.5f, kWhite),
                   d = Vertex(100, 200, 0.5f, kWhite);
        std::vector<MeshVertex> tri = c.clockwise ? std::vector{a, b, d} : std::vector{a, d, b};
        Draw(tri);
        EXPECT_EQ(Pixel(120, 120), c.drawn ? kWhite : 0u) << c.cull << " " << c.clockwise;
    }
}

// Green at depth 0.4 is drawn first, and the red quad at 0.6 is farther and fails. Clearing only
// the depth buffer keeps the green colour but lets the same red quad pass.
TEST_F(GlDeviceTest, DepthTestKeepsTheNearerSurface) {
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    Draw(Quad(0, 0, 100, 100, 0.4f, 0xFF00FF00));
    Draw(Quad(0, 0, 100, 100, 0.6f, 0xFFFF0000));
    EXPECT_EQ(Pixel(50, 50), 0xFF00FF00u);
    device->Clear(CLEAR_ZBuffer, 0, 1.0f);
    Draw(Quad(0, 0, 100, 100, 0.6f, 0xFFFF0000));
    EXPECT_EQ(Pixel(50, 50), 0xFFFF0000u);
}

// Flat shading takes vertex 0's red across the whole face. Gouraud shading at (100, 100) weighs
// the corners 0.5, 0.25 and 0.25, giving about (128, 64, 64).
TEST_F(GlDeviceTest, FlatShadingTakesTheFirstVertexColour) {
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    std::vector<MeshVertex> tri = {Vertex(0, 0, 0.5f, 0xFFFF0000), Vertex(400, 0, 0.5f, 0xFF00FF00),
                                   Vertex(0, 400, 0.5f, 0xFF0000FF)};
    device->SetRenderState(RS_ShadeMode, SHADE_Flat);
    Draw(tri);
    EXPECT_EQ(Pixel(100, 100), 0xFFFF0000u);
    device->SetRenderState(RS_ShadeMode, SHADE_Gouraud);
    Draw(tri);
    EXPECT_TRUE(Near(Pixel(100, 100), 128, 64, 64, 2));
}

struct LightCase {
    const char* name;
    Light light;
    Vector3 lightOffset;  // point lights: position relative to the quad centre
    float expectedNl;     // directional lights: N.L
};

// Builds a white directional light; the other Light members keep their defaults.
Light Directional(Vector3 direction) {
    Light l;
    l.type = LIGHT_Directional;
    l.diffuse = {1, 1, 1, 0};
    l.direction = direction;
    return l;
}

// Lit colour = ambient reflectance x (global ambient + light ambient) + diffuse
// reflectance x light diffuse x N.L, per vertex, clamped.
TEST_F(GlDeviceTest, DirectionalLightOnAFlat) {
    // The material has diffuse (0.4, 0.2, 0.8) and ambient 0.5, against a global ambient of 0x40.
    // The ambient term is 0.5·64 = 32 per channel, and the diffuse red is 255·0.4 = 102 at N.L = 1
    // and 72 at cos 45°. The unnormalised (0, 0, 2) still gives N.L = 1, and light ambient 0.2
    // adds 0.5·0.2·255 ≈ 26, pushing blue past 255, which the expectation clamps.
    struct Case { Vector3 direction; Color4 lightAmbient; int r, g, b; } cases[] = {
        {{0, 0, 1}, {0, 0, 0, 0}, 102 + 32, 51 + 32, 204 + 32},
        {{0, -1, 1}, {0, 0, 0, 0}, 72 + 32, 36 + 32, 144 + 32},  // N.L = cos 45
        {{0, 0, -1}, {0, 0, 0, 0}, 32, 32, 32},                   // from behind: ambient only
        {{0, 0, 2}, {0.2f, 0.2f, 0.2f, 0}, 160, 109, 255},  // + 0.5 x light ambient 0.2
    };
    // Lighting is on, with the diffuse colour taken from the material instead of the vertex.
    device->SetRenderState(RS_Lighting, 1);
    device->SetRenderState(RS_Ambient, 0x00404040);
    device->SetRenderState(RS_DiffuseMaterialSource, MCS_Material);
    device->SetRenderState(RS_NormalizeNormals, 1);
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    Material m;
    m.diffuse = {0.4f, 0.2f, 0.8f, 0};
    m.ambient = {0.5f, 0.5f, 0.5f, 0};
    device->SetMaterial(m);
    for (const Case& c : cases) {
        Light l = Directional(c.direction);
        l.ambient = c.lightAmbient;
        device->SetLight(0, l);
        device->LightEnable(0, true);
        Draw(Quad(200, 200, 300, 300, 0.5f, kWhite));
        EXPECT_TRUE(Near(Pixel(250, 250), c.r, c.g, std::min(c.b, 255)));
    }
}

// Specular: Ls x Cs x (N.H)^power with H = normalize(L - normalize(P)); added after the stages.
TEST_F(GlDeviceTest, SpecularHighlightWithLocalViewer) {
    device->SetRenderState(RS_Lighting, 1);
    device->SetRenderState(RS_SpecularEnable, 1);
    device->SetRenderState(RS_DiffuseMaterialSource, MCS_Material);
    device->SetRenderState(RS_SpecularMaterialSource, MCS_Material);
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    Material m;
    m.specular = {0.2f, 0.4f, 0.6f, 0};
    m.power = 10;
    device->SetMaterial(m);
    Light l = Directional({0, 0, 1});
    l.diffuse = {0, 0, 0, 0};
    l.specular = {1, 1, 1, 0};
    device->SetLight(0, l);
    device->LightEnable(0, true);
    // The 40-pixel quad is centred on the screen centre (320, 240), so every corner lies 20 pixels
    // off in x and in y.
    Draw(Quad(300, 220, 340, 260, 0.5f, kWhite));
    // Every corner sees the same N.H by symmetry.
    const double px = 20 / 320.0, py = 20 / 240.0, pz = 0.5, len = std::sqrt(px * px + py * py + pz * pz);
    // L is the reverse of the light direction, (0, 0, −1). It is added to −P/|P| for the corner at
    // (px, py, 0.5), and the sum is normalised.
    const double hx = -px / len, hy = -py / len, hz = -1 - pz / len;
    const double nh = -hz / std::sqrt(hx * hx + hy * hy + hz * hz);
    const double s = std::pow(nh, 10.0);
    // The light's diffuse is black, so the centre pixel, interpolated from equal corner values,
    // holds only the specular Cs·(N.H)^10.
    EXPECT_TRUE(Near(Pixel(320, 240), int(std::lround(0.2 * s * 255)), int(std::lround(0.4 * s * 255)),
                     int(std::lround(0.6 * s * 255))));
}

// Point light straight in front of a quad's centre: every corner is at the same
// distance d with the same N.L, so the quad is evenly lit.
TEST_F(GlDeviceTest, PointLightWithAttenuationAndRange) {
    // Attenuation and range per case: constant, linear, constant plus quadratic, out of range (0.2
    // < d), and all coefficients zero.
    struct Case { float a0, a1, a2, range; } cases[] = {
        {1, 0, 0, 10}, {0, 2, 0, 10}, {0.5f, 0, 4, 10}, {1, 0, 0, 0.2f}, {0, 0, 0, 10},
    };
    device->SetRenderState(RS_Lighting, 1);
    device->SetRenderState(RS_DiffuseMaterialSource, MCS_Material);
    device->SetRenderState(RS_NormalizeNormals, 1);
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    Material m;
    m.diffuse = {0.8f, 0.4f, 0};
    m.ambient = {1, 1, 1, 0};
    device->SetMaterial(m);
    // Corners 40 pixels from the centre lie (40/320, 40/240) off in x and y. The light sits h =
    // 0.25 in front of the quad at depth 0.5, so all four corners share the distance d and N.L =
    // h/d.
    const double cx = 40 / 320.0, cy = 40 / 240.0, h = 0.25;
    const double d = std::sqrt(cx * cx + cy * cy + h * h), nl = h / d;
    for (const Case& c : cases) {
        Light l;
        l.type = LIGHT_Point;
        l.diffuse = {1, 1, 1, 0};
        l.ambient = {0.1f, 0.1f, 0.1f, 0};
        l.position = {0, 0, float(0.5 - h)};
        l.attenuation0 = c.a0, l.attenuation1 = c.a1, l.attenuation2 = c.a2;
        l.range = c.range;
        device->SetLight(0, l);
        device->LightEnable(0, true);
        Draw(Quad(280, 200, 360, 280, 0.5f, kWhite));
        const double denom = c.a0 + c.a1 * d + c.a2 * d * d;
        // Out of range the light adds nothing. A zero denominator is taken as a huge factor, which
        // the clamp to 1 turns into full brightness.
        const double att = d > c.range ? 0 : denom > 0 ? 1 / denom : 1e30;
        // Per channel, material ambient 1 times light ambient 0.1 plus diffuse times N.L, both
        // scaled by the attenuation, rounded from the value clamped to 1.
        auto channel = [&](double cd) { return int(std::lround(std::min(1.0, 0.1 * att + cd * nl * att) * 255)); };
        EXPECT_TRUE(Near(Pixel(320, 240), channel(0.8), channel(0.4), channel(0.0)))
            << c.a0 << " " << c.a1 << " " << c.a2 << " range " << c.range;
    }
}

// Source (200, 100, 50) over destination (100, 150, 200), factors one and one.
TEST_F(GlDeviceTest, BlendOperations) {
    // Source is (200, 100, 50) and destination (100, 150, 200). Add clamps red to 255, Subtract (S
    // − D) and RevSubtract (D − S) clamp negatives to 0, and Min and Max pick per channel. The
    // tolerance is 0.
    struct Case { uint32_t op; int r, g, b; } cases[] = {
        {BLENDOP_Add, 255, 250, 250},   {BLENDOP_Subtract, 100, 0, 0}, {BLENDOP_RevSubtract, 0, 50, 150},
        {BLENDOP_Min, 100, 100, 50},    {BLENDOP_Max, 200, 150, 200},
    };
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    device->SetRenderState(RS_AlphaBlendEnable, 1);
    device->SetRenderState(RS_SrcBlend, BLEND_One);
    device->SetRenderState(RS_DestBlend, BLEND_One);
    for (const Case& c : cases) {
        device->Clear(CLEAR_Target, Argb(255, 100, 150, 200), 1);
        device->SetRenderState(RS_BlendOp, c.op);
        Draw(Quad(0, 0, 64, 64, 0.5f, Argb(255, 200, 100, 50)));
        EXPECT_TRUE(Near(Pixel(32, 32), c.r, c.g, c.b, 0)) << "op " << c.op;
    }
    // Source alpha 0x66 (0.4): 0.4 S + 0.6 D.
    device->Clear(CLEAR_Target, Argb(255, 100, 150, 200), 1);
    device->SetRenderState(RS_BlendOp, BLENDOP_Add);
    device->SetRenderState(RS_SrcBlend, BLEND_SrcAlpha);
    device->SetRenderState(RS_DestBlend, BLEND_InvSrcAlpha);
    // 0x66/255 = 0.4. Red is 0.4·200 + 0.6·100 = 140, green 0.4·100 + 0.6·150 = 130, and blue
    // 0.4·50 + 0.6·200 = 140.
    Draw(Quad(0, 0, 64, 64, 0.5f, Argb(0x66, 200, 100, 50)));
    EXPECT_TRUE(Near(Pixel(32, 32), 140, 130, 140));
}

// Linear fog on camera depth: f = (end - z) / (end - start), clamped; colour = f C + (1 - f) fog.
TEST_F(GlDeviceTest, LinearVertexFog) {
    // Fog runs from 0.2 to 0.8 in blue. z = 0.35 gives f = 0.45/0.6 = 0.75, so blue is 0.75·50 +
    // 0.25·255 ≈ 101. At or before 0.2 f clamps to 1, and at or past 0.8 it clamps to 0.
    struct Case { float z; int r, g, b; } cases[] = {
        {0.1f, 200, 100, 50}, {0.2f, 200, 100, 50}, {0.35f, 150, 75, 101}, {0.8f, 0, 0, 255}, {0.9f, 0, 0, 255},
    };
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    device->SetRenderState(RS_FogEnable, 1);
    device->SetRenderState(RS_FogVertexMode, FOG_Linear);
    device->SetRenderState(RS_FogColor, 0x000000FF);
    // Fog start and end are passed as the bit patterns of floats.
    device->SetRenderState(RS_FogStart, FloatBits(0.2f));
    device->SetRenderState(RS_FogEnd, FloatBits(0.8f));
    // Depth testing is off so each case's quad overwrites the previous one, whatever its depth.
    device->SetRenderState(RS_ZEnable, 0);
    for (const Case& c : cases) {
        Draw(Quad(0, 0, 64, 64, c.z, Argb(255, 200, 100, 50)));
        EXPECT_TRUE(Near(Pixel(32, 32), c.r, c.g, c.b)) << "z " << c.z;
    }
}

// Texture (64, 128, 192) against diffuse (128, 160, 32) in stage 0, where current is diffuse.
TEST_F(GlDeviceTest, StageZeroOperations) {
    // Modulate gives 64·128/255 ≈ 32, and Add clamps green 288 to 255. Subtract is texture minus
    // diffuse clamped at 0. SelectArg1 yields the texture and SelectArg2 the diffuse colour.
    struct Case { uint32_t op; int r, g, b; } cases[] = {
        {TOP_Modulate, 32, 80, 24}, {TOP_Add, 192, 255, 224},       {TOP_Subtract, 0, 0, 160},
        {TOP_SelectArg1, 64, 128, 192}, {TOP_SelectArg2, 128, 160, 32},
    };
    MakeTexture(5, 1, [](int, int) { return Argb(255, 64, 128, 192); });
    device->SetTexture(0, 5);
    for (const Case& c : cases) {
        device->SetTextureStageState(0, TSS_ColorOp, c.op);
        Draw(Quad(0, 0, 64, 64, 0.5f, Argb(255, 128, 160, 32)));
        EXPECT_TRUE(Near(Pixel(32, 32), c.r, c.g, c.b)) << "op " << c.op;
    }
}

// Stage 1 combines its texture (32, 64, 96) with the stage-0 result (64, 128, 192);
// a disabled stage 1 ends the cascade, so stage 2 has no effect.
TEST_F(GlDeviceTest, StageOneOperationsAndCascadeEnd) {
    // With a white diffuse, stage 0 yields the slot 5 texture, (64, 128, 192). Modulate gives
    // 32·64/255 ≈ 8, and Subtract takes stage 1's texture minus the current colour and clamps to
    // 0. Disabling stage 1 leaves stage 2's Add unused, while SelectArg2 passes the current colour
    // on for stage 2 to add, giving (96, 192, 255).
    struct Case { uint32_t op1; uint32_t op2; int r, g, b; } cases[] = {
        {TOP_Add, TOP_Disable, 96, 192, 255},     {TOP_Subtract, TOP_Disable, 0, 0, 0},
        {TOP_Modulate, TOP_Disable, 8, 32, 72},   {TOP_Disable, TOP_Add, 64, 128, 192},
        {TOP_SelectArg2, TOP_Add, 96, 192, 255},
    };
    MakeTexture(5, 1, [](int, int) { return Argb(255, 64, 128, 192); });
    MakeTexture(6, 1, [](int, int) { return Argb(255, 32, 64, 96); });
    device->SetTexture(0, 5);
    device->SetTexture(1, 6);
    device->SetTexture(2, 6);
    // Stages 1 and 2 read the quad's single set of coordinates.
    for (int stage = 1; stage <= 2; ++stage) device->SetTextureStageState(stage, TSS_TexCoordIndex, 0);
    for (const Case& c : cases) {
        device->SetTextureStageState(1, TSS_ColorOp, c.op1);
        device->SetTextureStageState(2, TSS_ColorOp, c.op2);
        Draw(Quad(0, 0, 64, 64, 0.5f, kWhite));
        EXPECT_TRUE(Near(Pixel(32, 32), c.r, c.g, c.b)) << c.op1 << " " << c.op2;
    }
}

// Bump mapping as the materials set it up: stage 1 (A8R8G8B8, read unsigned:
// red 0x80 gives du = +0.502) shifts stage 2's coordinates by the identity matrix.
TEST_F(GlDeviceTest, BumpEnvironmentMapShiftsTheNextStage) {
    MakeTexture(5, 1, [](int, int) { return kWhite; });
    MakeTexture(6, 1, [](int, int) { return Argb(255, 0x80, 0, 0); });
    // Slot 7 is two texels wide, red on the left and green on the right, so a shift of about half
    // the texture picks the other column.
    MakeTexture(7, 2, [](int x, int) { return x ? 0xFF00FF00u : 0xFFFF0000u; });
    device->SetTexture(0, 5);
    device->SetTexture(1, 6);
    device->SetTexture(2, 7);
    // Stage 0's second argument is the white diffuse colour.
    device->SetTextureStageState(0, TSS_ColorArg2, TA_Diffuse);
    device->SetTextureStageState(1, TSS_TexCoordIndex, 0);
    device->SetTextureStageState(1, TSS_ColorOp, TOP_BumpEnvMap);
    device->SetTextureStageState(1, TSS_BumpEnvMat00, FloatBits(1.0f));
    device->SetTextureStageState(1, TSS_BumpEnvMat11, FloatBits(1.0f));
    device->SetTextureStageState(2, TSS_TexCoordIndex, 0);
    device->SetTextureStageState(2, TSS_ColorOp, TOP_Modulate);
    device->SetTextureStageState(2, TSS_ColorArg2, TA_Diffuse);
    Draw(Quad(0, 0, 64, 64, 0.5f, kWhite));
    EXPECT_EQ(Pixel(16, 32) & 0xFFFFFF, 0x00FF00u);  // u = 0.25 + 0.5 reads the right texel
    EXPECT_EQ(Pixel(48, 32) & 0xFFFFFF, 0xFF0000u);  // u = 0.75 + 0.5 wraps to the left one
}

// Camera-space reflection of a viewer-facing quad is (x, y) of the normalised
// position: right of centre reads u > 0 (column 0), below centre v < 0 (wraps to row 1).
TEST_F(GlDeviceTest, ReflectionVectorCoordinates) {
    const uint32_t colors[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    MakeTexture(3, 2, [&](int x, int y) { return colors[y][x]; });
    device->SetTexture(0, 3);
    device->SetRenderState(RS_NormalizeNormals, 1);
    device->SetTextureStageState(0, TSS_TexCoordIndex, TCI_CameraSpaceReflectionVector);
    device->SetTextureStageState(0, TSS_TextureTransformFlags, TTFF_Count2);
    // One quad lies right of and below the screen centre, the other left of and above it.
    Draw(Quad(330, 250, 400, 300, 0.5f, kWhite));
    Draw(Quad(240, 180, 310, 230, 0.5f, kWhite));
    EXPECT_EQ(Pixel(360, 270), colors[1][0]);
    // The left-above quad has u < 0, which wraps to column 1, and v > 0, which reads row 0.
    EXPECT_EQ(Pixel(270, 200), colors[0][1]);
}

TEST_F(GlDeviceTest, AlphaTest) {
    // Alpha 0x80 equals ref 0x180, so only the low 8 bits of the reference count. With the test
    // disabled, even alpha 0 against GreaterEqual 1 passes.
    struct Case { int alpha; uint32_t ref; uint32_t func; bool enable; bool passes; } cases[] = {
        {0, 1, CMP_GreaterEqual, true, false},   {1, 1, CMP_GreaterEqual, true, true},
        {0x80, 0x80, CMP_Less, true, false},     {0x7F, 0x80, CMP_Less, true, true},
        {0x80, 0x180, CMP_Equal, true, true},    {0xFF, 0, CMP_Never, true, false},
        {0, 1, CMP_GreaterEqual, false, true},
    };
    for (const Case& c : cases) {
        device->Clear(CLEAR_Target, 0, 1);
        MakeTexture(5, 1, [&](int, int) { return Argb(c.alpha, 255, 255, 255); });
        device->SetTexture(0, 5);
        device->SetRenderState(RS_AlphaTestEnable, c.enable);
        device->SetRenderState(RS_AlphaRef, c.ref);
        device->SetRenderState(RS_AlphaFunc, c.func);
        Draw(Quad(0, 0, 64, 64, 0.5f, kWhite));
        // Only RGB is compared, since the alpha written follows the texture. A rejected pixel
        // keeps the cleared 0.
        EXPECT_EQ(Pixel(32, 32) & 0xFFFFFF, c.passes ? 0xFFFFFFu : 0u) << c.alpha << " " << c.ref << " " << c.func;
    }
}

// The copy keeps the image top in texture row 0 and only reaches render-target slots.
TEST_F(GlDeviceTest, CopyRenderTargetToTextureKeepsOrientation) {
    // The red quad fills the top-left quarter of the target before the copy.
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Disable);
    Draw(Quad(0, 0, 320, 240, 0.5f, 0xFFFF0000));
    // Slot 7 is a 64-wide render-target texture, and locking it yields no bits.
    device->CreateTexture(7, 64, USAGE_RenderTarget);
    EXPECT_EQ(device->LockTexture(7).bits, nullptr);
    device->CopyRenderTargetToTexture(7);
    MakeTexture(8, 4, [](int, int) { return kWhite; });
    // Slot 8 is an ordinary texture, so this copy leaves it white, as the last check shows.
    device->CopyRenderTargetToTexture(8);

    // After a blue clear, texture 7 is modulated with white over the whole screen. The top-left
    // quarter reads red, and the rest reads the copied zero of the undrawn target, alpha included.
    device->Clear(CLEAR_Target | CLEAR_ZBuffer, 0xFF0000FF, 1);
    device->SetTextureStageState(0, TSS_ColorOp, TOP_Modulate);
    device->SetTexture(0, 7);
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_EQ(Pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(Pixel(500, 100), 0u);
    EXPECT_EQ(Pixel(100, 400), 0u);
    device->SetTexture(0, 8);
    Draw(FullScreen(0.5f, kWhite));
    EXPECT_EQ(Pixel(100, 100), kWhite);
}

TEST_F(GlDeviceTest, TextureSlotsRejectBadSizes) {
    // Size 0 leaves the slot empty, 2048 is rejected, 1024 is accepted, and slot 300 is out of
    // range. Each rejected call reports size 0.
    device->CreateTexture(9, 0, USAGE_Normal);
    EXPECT_EQ(device->TextureSize(9), 0);
    EXPECT_EQ(device->LockTexture(9).bits, nullptr);
    device->CreateTexture(9, 2048, USAGE_Normal);
    EXPECT_EQ(device->TextureSize(9), 0);
    device->CreateTexture(9, 1024, USAGE_Normal);
    EXPECT_EQ(device->TextureSize(9), 1024);
    device->CreateTexture(300, 32, USAGE_Normal);
    EXPECT_EQ(device->TextureSize(300), 0);
    // A stage bound to a slot without texture reads opaque black.
    device->CreateTexture(9, 0, USAGE_Normal);
    device->SetTexture(0, 9);
    Draw(Quad(0, 0, 64, 64, 0.5f, kWhite));
    EXPECT_EQ(Pixel(32, 32), 0xFF000000u);
    device->Present();
}

}  // namespace
