/*
 * Exercises ScenePass and SetupLights through the Rig, which puts objects in scene 3 and records
 * each device call as a text line, plus a copy of the device state at every draw. Most tests build
 * a few objects, run one pass, and then check either the state a given draw saw or the exact order
 * of the recorded lines. The ScenePass tests cover draw order, cull and blend choice, fog, and the
 * kinds that draw nothing. The SetupLights tests cover the fixed lighting states, how Sun and Lamp
 * objects become device lights through the camera and modifiers, and the eight-light limit.
 */
#include <cstring>

#include "material/texture_stages.h"
#include "render_rig.h"

using namespace gfx;
using namespace rendertest;

namespace {

TEST(ScenePass, OpaqueObjectsFirstThenBlendedWithAdditiveStates) {
    Rig rig;
    // Added first but blended, so it is drawn second: draw 0 is the opaque flat added after it.
    rig.Add(Flat).blend = 1;
    rig.Add(Flat).blend = 0;
    // A value the pass must not disturb; it is checked again at the end of the test.
    rig.engine->scenes.currentObject[3] = 7;
    ScenePass(rig.device, *rig.engine);
    ASSERT_EQ(rig.device.draws.size(), 2u);
    EXPECT_EQ(rig.DrawState(0, RS_AlphaBlendEnable), 0u);
    EXPECT_EQ(rig.DrawState(0, RS_ZWriteEnable), 1u);
    EXPECT_EQ(rig.DrawState(1, RS_AlphaBlendEnable), 1u);
    EXPECT_EQ(rig.DrawState(1, RS_ZWriteEnable), 0u);
    EXPECT_EQ(rig.DrawState(1, RS_SrcBlend), uint32_t(BLEND_One));
    EXPECT_EQ(rig.DrawState(1, RS_DestBlend), uint32_t(BLEND_One));

    // The states between the passes and at the end, in this order.
    const std::vector<std::string> between = {RS(RS_ZWriteEnable, 0), RS(RS_AlphaBlendEnable, 1),
                                              RS(RS_BlendOp, BLENDOP_Add), RS(RS_SrcBlend, BLEND_One),
                                              RS(RS_DestBlend, BLEND_One)};
    // The five states must come as one unbroken run, starting at the first ZWriteEnable 0 in the
    // record.
    const int first = rig.Find(between[0]);
    ASSERT_GE(first, 0);
    for (size_t i = 1; i < between.size(); ++i) EXPECT_EQ(rig.device.events[first + i], between[i]);
    const std::vector<std::string> tail = {RS(RS_ZWriteEnable, 1), RS(RS_AlphaBlendEnable, 0),
                                           RS(RS_AlphaTestEnable, 0)};
    // The pass must end with its last three calls turning depth writing back on and turning
    // blending and alpha testing off.
    const std::vector<std::string> last(rig.device.events.end() - 3, rig.device.events.end());
    EXPECT_EQ(last, tail);
    EXPECT_EQ(rig.engine->scenes.currentObject[3], 7);
}

// normalMode 5 hides a mesh, but fog, filters and shade mode still act.
TEST(ScenePass, NormalMode5StillAppliesTheNotDrawnKinds) {
    Rig rig;
    // Ambient (0.5, 0.25, 0.125) times 256 gives 0x80, 0x40 and 0x20, which is the fog colour
    // 0x804020 checked below.
    rig.MaterialAt(2).ambient = {0.5f, 0.25f, 0.125f, 0};
    SceneObject& fog = rig.Add(Fog);
    fog.material = 2;
    fog.normalMode = 5;
    SceneObject& filter = rig.Add(SetTexFilter);
    // The three position values become the mag and min filter of samplers 0, 1 and 2, in that
    // order.
    filter.position[0] = 1, filter.position[1] = 3, filter.position[2] = 0;
    filter.normalMode = 5;
    SceneObject& shade = rig.Add(SetShadeMode);
    shade.position[0] = SHADE_Flat;
    shade.normalMode = 5;
    rig.Add(Flat).normalMode = 5;
    rig.Add(Sphere).normalMode = 0;
    ScenePass(rig.device, *rig.engine);

    // Only the sphere draws, and its state shows the fog, filters and shade mode that the hidden
    // objects before it set.
    ASSERT_EQ(rig.device.draws.size(), 1u);
    const DeviceState& s = rig.device.draws[0].state;
    EXPECT_EQ(s.renderStates[RS_FogEnable], 1u);
    EXPECT_EQ(s.renderStates[RS_FogColor], 0x804020u);
    EXPECT_EQ(s.renderStates[RS_ShadeMode], uint32_t(SHADE_Flat));
    const uint32_t filters[3] = {1, 3, 0};
    for (int sampler = 0; sampler < 3; ++sampler) {
        EXPECT_EQ(s.samplerStates[sampler][SAMP_MagFilter], filters[sampler]) << sampler;
        EXPECT_EQ(s.samplerStates[sampler][SAMP_MinFilter], filters[sampler]) << sampler;
    }
    // The hidden flat sets no material and no stages: only the sphere does.
    EXPECT_EQ(rig.Events("SetMaterial").size(), 1u);
    EXPECT_EQ(rig.Events("SetTexture 0").size(), 1u);
}

TEST(ScenePass, CullModeFollowsNormalMode) {
    // Mode 2 and the unlisted values both give CW. The rig sets CW before the pass, so 6 and 255
    // show the cull mode left as it was.
    struct Case { uint8_t normalMode; uint32_t cull; } cases[] = {
        {0, CULL_CCW}, {1, CULL_None}, {2, CULL_CW}, {3, CULL_None}, {4, CULL_None},
        {6, CULL_CW}, {255, CULL_CW},  // other values keep the cull mode in force
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.device.SetRenderState(RS_CullMode, CULL_CW);
        rig.Add(Flat).normalMode = c.normalMode;
        ScenePass(rig.device, *rig.engine);
        ASSERT_EQ(rig.device.draws.size(), 1u) << int(c.normalMode);
        EXPECT_EQ(rig.DrawState(0, RS_CullMode), c.cull) << int(c.normalMode);
    }
}

TEST(ScenePass, BlendValuesSelectTheBlendOperation) {
    // Blend values 1 to 5 pick the operation, while 7 and 200 leave ADD. Every case keeps One/One
    // with alpha testing off.
    struct Case { uint8_t blend; uint32_t op; } cases[] = {
        {1, BLENDOP_Add}, {2, BLENDOP_RevSubtract}, {3, BLENDOP_Subtract}, {4, BLENDOP_Min}, {5, BLENDOP_Max},
        {7, BLENDOP_Add}, {200, BLENDOP_Add},  // no change from the pass's own ADD
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Add(Flat).blend = c.blend;
        ScenePass(rig.device, *rig.engine);
        ASSERT_EQ(rig.device.draws.size(), 1u);
        EXPECT_EQ(rig.DrawState(0, RS_BlendOp), c.op) << int(c.blend);
        EXPECT_EQ(rig.DrawState(0, RS_SrcBlend), uint32_t(BLEND_One));
        EXPECT_EQ(rig.DrawState(0, RS_DestBlend), uint32_t(BLEND_One));
        EXPECT_EQ(rig.DrawState(0, RS_AlphaTestEnable), 0u);
    }
}

// A postprocessor turns depth off for its own draw and on again afterwards;
// in the blended pass (blend 1..5) that leaves depth writing on for the rest.
TEST(ScenePass, PostprocessorInTheBlendedPassLeavesDepthWritingOn) {
    // Both objects are blended and draw 0 is the postprocessor, so the flat's draw sees the depth
    // states the postprocessor left behind.
    for (uint8_t blend = 1; blend <= 5; ++blend) {
        Rig rig;
        rig.Add(Postprocessor).blend = blend;
        rig.Add(Flat).blend = 1;
        ScenePass(rig.device, *rig.engine);
        ASSERT_EQ(rig.device.draws.size(), 2u);
        EXPECT_EQ(rig.DrawState(0, RS_ZEnable), 0u);
        EXPECT_EQ(rig.DrawState(0, RS_ZWriteEnable), 0u);
        EXPECT_EQ(rig.DrawState(1, RS_ZEnable), 1u) << int(blend);
        EXPECT_EQ(rig.DrawState(1, RS_ZWriteEnable), 1u) << int(blend);
        EXPECT_EQ(rig.DrawState(1, RS_AlphaBlendEnable), 1u);
    }
}

TEST(ScenePass, Blend6DrawsAlphaTestedAndRestoresAfterADraw) {
    // A flat keeps depth writing on at its blend-6 draw, while a postprocessor turns it off.
    // Either way, the next object (blend 2) sees alpha testing off, One/One and RevSubtract.
    for (uint8_t kind : {uint8_t(Flat), uint8_t(Postprocessor)}) {
        Rig rig;
        rig.Add(kind).blend = 6;
        rig.Add(Flat).blend = 2;
        ScenePass(rig.device, *rig.engine);
        ASSERT_EQ(rig.device.draws.size(), 2u);
        const auto& a = rig.device.draws[0].state.renderStates;
        EXPECT_EQ(a[RS_AlphaTestEnable], 1u);
        EXPECT_EQ(a[RS_AlphaRef], 1u);
        EXPECT_EQ(a[RS_AlphaFunc], uint32_t(CMP_GreaterEqual));
        EXPECT_EQ(a[RS_SrcBlend], uint32_t(BLEND_SrcAlpha));
        EXPECT_EQ(a[RS_DestBlend], uint32_t(BLEND_InvSrcAlpha));
        EXPECT_EQ(a[RS_ZWriteEnable], kind == Flat ? 1u : 0u);
        const auto& b = rig.device.draws[1].state.renderStates;
        EXPECT_EQ(b[RS_AlphaTestEnable], 0u);
        EXPECT_EQ(b[RS_SrcBlend], uint32_t(BLEND_One));
        EXPECT_EQ(b[RS_DestBlend], uint32_t(BLEND_One));
        EXPECT_EQ(b[RS_BlendOp], uint32_t(BLENDOP_RevSubtract));
        EXPECT_EQ(b[RS_ZWriteEnable], 0u);
    }
}

// Kinds that draw nothing skip the restore: the alpha states stay in force.
TEST(ScenePass, Blend6OnSpecialKindsLeavesTheAlphaStates) {
    // Each case pairs a kind with the call it must record exactly once; a null step means only the
    // states are checked. The texture 9 set below is the one CopyToTexture names.
    struct Case { uint8_t kind; const char* step; } cases[] = {
        {ClearZBuffer, "Clear 2 0x00000000 1"},
        {CopyToTexture, "CopyRenderTargetToTexture 9"},
        {SceneRender, nullptr},
        {Flat, nullptr},  // normalMode 5 below: stopped before the draw step
    };
    for (const Case& c : cases) {
        Rig rig;
        SceneObject& special = rig.Add(c.kind);
        special.blend = 6;
        special.texture = 9;
        if (c.kind == Flat) special.normalMode = 5;
        rig.Add(Flat).blend = 2;
        ScenePass(rig.device, *rig.engine);
        // None of the first objects draws, so the only draw is the blend-2 flat. It inherits the
        // blend-6 alpha states and depth writing on, with its own RevSubtract.
        ASSERT_EQ(rig.device.draws.size(), 1u) << int(c.kind);
        const auto& s = rig.device.draws[0].state.renderStates;
        EXPECT_EQ(s[RS_AlphaTestEnable], 1u) << int(c.kind);
        EXPECT_EQ(s[RS_SrcBlend], uint32_t(BLEND_SrcAlpha)) << int(c.kind);
        EXPECT_EQ(s[RS_DestBlend], uint32_t(BLEND_InvSrcAlpha)) << int(c.kind);
        EXPECT_EQ(s[RS_ZWriteEnable], 1u) << int(c.kind);
        EXPECT_EQ(s[RS_BlendOp], uint32_t(BLENDOP_RevSubtract)) << int(c.kind);
        if (c.step) {
            EXPECT_EQ(rig.Count(c.step), 1) << int(c.kind);
        }
    }
}

TEST(ScenePass, FogColourStartAndEnd) {
    // Each ambient channel is multiplied by 256, truncated and clamped to 0..255. So 0.999 gives
    // 255.7 and then 255, -0.5 gives 0, 0.0039 gives 0.998 and then 0, and 0.0040 gives 1.024 and
    // then 1.
    struct Case { MaterialColor ambient; uint32_t color; } cases[] = {
        {{0.5f, 0.25f, 0.125f, 0}, 0x804020},
        {{1.0f, 0.5f, 0.0f, 0}, 0xFF8000},          // 256 clamped to 255
        {{0.999f, 3e9f, -0.5f, 0}, 0xFFFF00},       // truncated; huge and negative clamped
        {{0.0039f, 0.0040f, 2.0f, 0}, 0x0001FF},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.engine->cameras.currentCamera.zoom = 1.5;
        rig.MaterialAt(4).ambient = c.ambient;
        SceneObject& fog = rig.Add(Fog);
        fog.material = 4;
        fog.size[0] = 300;
        fog.size[1] = -90;
        ScenePass(rig.device, *rig.engine);
        // With zoom 1.5, sizes 300 and -90 are expected as fog start 150 and end -45, and the five
        // fog calls must come in this order.
        const std::vector<std::string> expected = {
            RS(RS_FogEnable, 1), RS(RS_FogColor, c.color), RS(RS_FogVertexMode, FOG_Linear),
            RS(RS_FogStart, FloatBits(150.0f)), RS(RS_FogEnd, FloatBits(-45.0f))};
        const int at = rig.Find(expected[0]);
        ASSERT_GE(at, 0);
        const std::vector<std::string> got(rig.device.events.begin() + at, rig.device.events.begin() + at + 5);
        EXPECT_EQ(got, expected);
    }
}

TEST(ScenePass, FlipCameraTargetXNegatesEyeX) {
    Rig rig;
    rig.engine->cameras.currentCamera.eyeX = 12;
    // Three flips, one of them blended, take eye x from 12 to -12, and none of them makes a draw.
    rig.Add(FlipCameraTargetX);
    rig.Add(FlipCameraTargetX).blend = 1;
    rig.Add(FlipCameraTargetX);
    ScenePass(rig.device, *rig.engine);
    EXPECT_EQ(rig.engine->cameras.currentCamera.eyeX, -12);
    EXPECT_TRUE(rig.device.draws.empty());
}

TEST(ScenePass, MaterialGoesToTheDeviceAsItIs) {
    Rig rig;
    ::Material& m = rig.MaterialAt(200);
    m.diffuse = {0.25f, 0.5f, 0.75f, 0};
    m.ambient = {1, 0, 0.5f, 0};
    m.specular = {0, 1, 0, 0};
    // Power 255 must arrive as 255.0f, and the colours must keep their exact values, as the checks
    // below compare.
    m.power = 255;
    rig.Add(Sphere).material = 200;
    ScenePass(rig.device, *rig.engine);
    ASSERT_EQ(rig.device.draws.size(), 1u);
    const gfx::Material& d = rig.device.draws[0].state.material;
    EXPECT_EQ(FormatMaterial(d), FormatMaterial(DeviceMaterial(m)));
    EXPECT_EQ(d.diffuse.g, 0.5f);
    EXPECT_EQ(d.ambient.b, 0.5f);
    EXPECT_EQ(d.power, 255.0f);
}

// ---- lights ----

bool SameColor(const Color4& a, const Color4& b) {
    // Compares all four channels exactly, since the lights are expected to carry the material
    // colours bit for bit.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A level camera looking along +y, pivot at x = 1: device space is
// (zoom x, zoom y, -zoom z) of a vector.
void LevelCamera(Rig& rig, double zoom) {
    CameraSlot& c = rig.engine->cameras.currentCamera;
    c = CameraSlot{64, 0, 0, 64, -100, 0, 0, zoom};
    // Derives the view angles from the slot just written; the light positions and directions
    // checked below depend on them.
    ComputeViewAngles(c, rig.engine->cameras.angles);
}

TEST(SetupLights, StatesAndLightsDisabledFirst) {
    Rig rig;
    SetupLights(rig.device, *rig.engine);
    // With no objects, the whole record is these six states followed by all eight lights disabled,
    // and nothing else.
    std::vector<std::string> expected = {
        RS(RS_Lighting, 1), RS(RS_SpecularEnable, 1), RS(RS_Ambient, 0x00FFFFFF),
        RS(RS_SpecularMaterialSource, MCS_Material), RS(RS_DiffuseMaterialSource, MCS_Material),
        RS(RS_NormalizeNormals, 1)};
    for (int l = 0; l < 8; ++l) expected.push_back("LightEnable " + std::to_string(l) + " 0");
    EXPECT_EQ(rig.device.events, expected);
}

TEST(SetupLights, SunAndLampFromMaterialModifiersAndCamera) {
    Rig rig;
    LevelCamera(rig, 2.0);
    ::Material& m = rig.MaterialAt(7);
    m.diffuse = {0.5f, 0.25f, 0.125f, 0};
    m.specular = {1, 0.5f, 0, 0};
    m.ambient = {0.25f, 0.75f, 1, 0};
    for (uint8_t kind : {uint8_t(Sun), uint8_t(Lamp)}) {
        SceneObject& o = rig.Add(kind);
        o.material = 7;
        o.position[0] = 64, o.position[1] = 128, o.position[2] = -192;  // (1, 2, -3)
        // size[0] of 100 feeds the lamp range. size[1] of 32 and size[2] of 128 equal the expected
        // attenuations 0.5 and 2 when divided by 64.
        o.size[0] = 100, o.size[1] = 32, o.size[2] = 128;
        rig.AddModifier(rig.LastIndex(), 34, 192, 0, 64);  // moves the work point by (3, 0, 1)
    }
    // Checked again after the call, to show that SetupLights leaves the current object as it found
    // it.
    rig.engine->scenes.currentObject[3] = 9;
    SetupLights(rig.device, *rig.engine);
    EXPECT_EQ(rig.engine->scenes.currentObject[3], 9);

    const DeviceState& s = rig.device.state;
    for (int l = 0; l < 2; ++l) {
        const Light& light = s.lights[l];
        EXPECT_TRUE(s.lightEnabled[l]);
        EXPECT_TRUE(SameColor(light.diffuse, {0.5f, 0.25f, 0.125f, 0}));
        EXPECT_TRUE(SameColor(light.specular, {1, 0.5f, 0, 0}));
        EXPECT_TRUE(SameColor(light.ambient, {0.25f, 0.75f, 1, 0}));
        EXPECT_EQ(light.falloff, 1.0f);
        EXPECT_EQ(light.attenuation0, 0.0f);
        EXPECT_EQ(light.attenuation1, 0.5f);
        EXPECT_EQ(light.attenuation2, 2.0f);
    }
    // Sun: (3, 0, 1) - (1, 2, -3) = (2, -2, 4), zoomed and turned; no pivot.
    EXPECT_EQ(s.lights[0].type, uint32_t(LIGHT_Directional));
    // (2, -2, 4) times zoom 2 is (4, -4, 8), and the device space negates z to give -8.
    EXPECT_EQ(s.lights[0].direction.x, 4.0f);
    EXPECT_EQ(s.lights[0].direction.y, -4.0f);
    EXPECT_EQ(s.lights[0].direction.z, -8.0f);
    // Lamp: (1 - 1, 2, -3) + (3, 0, 1) = (3, 2, -2); range 100 x 2 x 0.64 / 64.
    EXPECT_EQ(s.lights[1].type, uint32_t(LIGHT_Point));
    // (3, 2, -2) times 2 is (6, 4, -4), and the negated z gives 4. The range works out as 200 x
    // 0.64 / 64 = 2.
    EXPECT_EQ(s.lights[1].position.x, 6.0f);
    EXPECT_EQ(s.lights[1].position.y, 4.0f);
    EXPECT_EQ(s.lights[1].position.z, 4.0f);
    EXPECT_EQ(s.lights[1].range, 2.0f);
    // Only two light objects exist, so lights 2 to 7 stay disabled from the start of SetupLights.
    for (int l = 2; l < 8; ++l) EXPECT_FALSE(s.lightEnabled[l]);
}

// Fields a light kind does not set keep what the light held before.
TEST(SetupLights, SunKeepsTheLampFieldsOfAnEarlierFrame) {
    Rig rig;
    LevelCamera(rig, 1.0);
    // A lamp at y = 64 (one unit) with no modifiers; its light is copied before the kind changes.
    SceneObject& o = rig.Add(Lamp);
    o.position[1] = 64;
    o.size[0] = 64;
    SetupLights(rig.device, *rig.engine);
    const Light lamp = rig.device.state.lights[0];
    o.kind = Sun;
    // Same object and same light slot 0, now a sun. The range and position must still be the
    // lamp's, while the type and direction are the sun's.
    SetupLights(rig.device, *rig.engine);
    const Light& sun = rig.device.state.lights[0];
    EXPECT_EQ(sun.type, uint32_t(LIGHT_Directional));
    EXPECT_EQ(sun.range, lamp.range);
    EXPECT_EQ(std::memcmp(&sun.position, &lamp.position, sizeof sun.position), 0);
    EXPECT_EQ(sun.direction.y, -1.0f);
}

TEST(SetupLights, OnlyEightLightsAreSet) {
    Rig rig;
    for (int k = 0; k < 10; ++k) {
        // Ten lights alternate between sun and lamp, with a sphere after each. Light k uses
        // material k, whose diffuse red is k, so each device light shows which object it came
        // from.
        rig.Add(k % 2 ? Lamp : Sun).material = static_cast<uint8_t>(k);
        rig.MaterialAt(k).diffuse.r = float(k);
        rig.Add(Sphere);
    }
    SetupLights(rig.device, *rig.engine);
    EXPECT_EQ(rig.Events("SetLight").size(), 8u);
    for (int l = 0; l < 8; ++l) {
        EXPECT_EQ(rig.Count("LightEnable " + std::to_string(l) + " 1"), 1);
        // Light l has red l, so lights are assigned in scene order and objects 8 and 9 get none.
        EXPECT_EQ(rig.device.state.lights[l].diffuse.r, float(l));
    }
    EXPECT_EQ(rig.Events("LightEnable 8").size(), 0u);
}

TEST(SetupLights, ModifiersRunOnTheSharedWorkPoint) {
    Rig rig;
    rig.Add(Sun);
    rig.AddModifier(0, 34, 192, 0, 64);
    WorkPoint& p = rig.engine->mesh->point;
    // Seeds the shared point with other values. X, Y and Z end at (3, 0, 1) rather than (12, 9,
    // 10), so they are reset before the modifier runs, while fu and fv keep 0.25 and 0.75.
    p = WorkPoint{9, 9, 9, 0.25, 0.75};
    SetupLights(rig.device, *rig.engine);
    EXPECT_EQ(p.X, 3.0);
    EXPECT_EQ(p.Y, 0.0);
    EXPECT_EQ(p.Z, 1.0);
    EXPECT_EQ(p.fu, 0.25);
    EXPECT_EQ(p.fv, 0.75);
}

}  // namespace
