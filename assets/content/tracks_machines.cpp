// Track scenes of machines and heat: "IRON LULLABY" (scene 7), "AMBER CIRCUIT"
// (scene 13) and "SOLAR DRIFT" (scene 14).
#include "assets/content/content_builder.h"
#include "assets/content/default_content.h"
#include "assets/content/layout.h"
#include "assets/content/objects.h"

using namespace modt;

namespace {

// A gear: a control object turning about z, a body and `teeth` teeth cloned in
// a ring, all linked to the control. Returns the control's index.
int AddGear(EngineState& engine, int s, int x, int y, int z, int radius, int teeth, int speed, int texture, int material) {
    const int control = AddObject(engine, s, Mesh(Marker, x, y, z, 0, 0, 0, 1, 1, 0, 0, 0, 5));
    AddModifiers(engine, s, control, {Mod(AnimaSpeed, 0, 0, 0, 0, speed), Mod(AnimaCycle, 0, 0, 0, 0, 128),
                                      Mod(GlobalRotateZ)});
    AddObject(engine, s, Linked(Mesh(Cylinder, 0, 0, 0, radius, radius, 24, 28, 3, texture, material), control,
                                LinkGlobal));
    AddObject(engine, s, Linked(Mesh(Torus, 0, 0, 0, 8, 10, radius * 55 / 100, 16, 8, texture, material), control,
                                LinkGlobal));
    const int tooth = AddObject(engine, s, Linked(Mesh(Cube, -radius - 8, 0, 0, 16, 11, 20, 1, 1, texture, material),
                                                  control, LinkGlobal));
    for (int i = 0; i < teeth - 1; ++i) AddObject(engine, s, engine.scenes.Object(s, tooth));
    // The teeth ring lies in the X-Y plane, each tooth turned to face outwards.
    SetClone(engine, s, tooth, 1, teeth - 1, radius + 8);
    return control;
}

}  // namespace

void BuildIronScene(EngineState& engine) {
    constexpr int kIron = 40, kWall = 41, kDust = 42, kEnv = 43;
    SetTexture(engine, kIron, 128, "iron",
               {"Cells(166,233,166,233);", "Emboss();", "ScaleColor(150,140,130);", "AddNoise(30);",
                "MotionBlur(2,0);"});
    SetTexture(engine, kWall, 256, "ironwall",
               {"ChessField(31,31);", "Edge();", "Clouds(40,77,128);", "Mixer(2,3,200,220,0);",
                "ScaleColor(120,70,40);", "Tiling(0,0,128,1);", "Blur(1,0);"});
    SetTexture(engine, kDust, 64, "ember", {"AddParticle(128,128,255,180,90,128,45);"});
    SetTexture(engine, kEnv, 128, "workshop",
               {"LGradient(255,210,150,30,20,20);", "RadialBlur(4,240);", "Lenz(128,100,90,80);"});
    SetMaterial(engine, 30, "gearmetal",
                {.diffuse = {0.8f, 0.75f, 0.7f}, .ambient = {0.2f, 0.18f, 0.16f}, .specular = {1, 0.9f, 0.7f},
                 .power = 25, .stage1Blend = 3, .stage1Texture = kEnv});
    SetMaterial(engine, 31, "ironwall", {.diffuse = {0.7f, 0.6f, 0.5f}, .ambient = {0.15f, 0.12f, 0.1f}});
    SetMaterial(engine, 32, "ironlamp", {.diffuse = {1, 0.75f, 0.45f}, .specular = {1, 0.8f, 0.5f}});
    SetMaterial(engine, 33, "ember", {.ambient = {1, 0.6f, 0.3f}});
    SetMaterial(engine, 34, "ironsun", {.diffuse = {0.3f, 0.35f, 0.5f}});
    SetCamera(engine, 7, 22, 0, 0, 0, 0, -900, -9000);

    const int s = 7;
    const int lamp = AddObject(engine, s, Special(Lamp, -200, -250, -250, 32, 2000, 12, 0));
    AddModifiers(engine, s, lamp, {Mod(AnimaSpeed, 40, 30), Mod(AnimaSin, 60, 40), Mod(Move)});
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 34));
    AddModifiers(engine, s, sun, {Mod(Move, -30, 20, 60)});
    AddObject(engine, s, Mesh(Flat, 0, 0, 200, 1100, 850, 0, 8, 8, kWall, 31, 0, 2, 3, 3));
    AddGear(engine, s, -120, -30, 0, 150, 14, 6, kIron, 30);
    AddGear(engine, s, 160, 90, 40, 110, 10, -8, kIron, 30);
    AddGear(engine, s, 150, -200, 60, 70, 8, 11, kIron, 30);
    // Embers drifting up past the gears.
    const int ember = AddObject(engine, s, Mesh(Sprite, 0, 0, -60, 12, 12, 0, 1, 1, kDust, 33, 1, 1));
    AddModifiers(engine, s, ember, {Mod(AnimaSpeed, 0, 20), Mod(AnimaCycle, 0, -400), Mod(Move)});
    for (int i = 0; i < 12; ++i) AddObject(engine, s, engine.scenes.Object(s, ember));
    SetClone(engine, s, ember, 14, 12, 6, 33);
}

namespace {

// Chips standing on the board like the blocks of a town: x, z, half width,
// half height, half depth.
constexpr int kChips[][5] = {{-520, 250, 130, 60, 130}, {-250, 560, 90, 150, 90}, {-660, 820, 140, 70, 110},
                             {260, 200, 110, 45, 150},  {420, 560, 120, 200, 100}, {80, 960, 160, 110, 120},
                             {720, 920, 100, 80, 150},  {-120, 60, 60, 30, 60},    {-960, 480, 90, 130, 90}};

// A sheet of light pulses just above the board, running along its traces.
void AddPulses(EngineState& engine, int s, int texture, int material, int speed, bool across) {
    const int sheet = AddObject(engine, s, Mesh(Landscape, 0, -4, 900, 2400, 2200, 0, 12, 12, texture, material, 1, 1, 8, 8));
    AddModifiers(engine, s, sheet, {Mod(AnimaSpeed, 0, 0, 0, speed), Mod(AnimaCycle, 0, 0, 0, 64), Mod(TexMove),
                                    Mod(AnimaCycle)});
    if (across) AddModifiers(engine, s, sheet, {Mod(TexRotate, 0, 0, 0, 0, 64)});
}

}  // namespace

void BuildCircuitScene(EngineState& engine) {
    constexpr int kBoard = 45, kChip = 46, kPulse = 47, kSpark = 48, kSky = 49;
    // Dark board with amber traces on lines that lie the same way across and along
    // (48, 128 and 208 of 255), so one pulse texture turned by a quarter fits both.
    SetTexture(engine, kBoard, 256, "board",
               {"Box(128,128,255,255,4,40,30);", "Box(128,48,255,4,230,130,30);", "Box(128,128,255,6,255,170,50);",
                "Box(128,208,255,4,230,130,30);", "Box(48,128,4,255,230,130,30);", "Box(128,128,6,255,255,170,50);",
                "Box(208,128,4,255,230,130,30);", "Box(128,128,30,30,255,210,120);", "Box(48,208,16,16,255,190,90);",
                "Box(208,48,16,16,255,190,90);", "Blur(1,0);"});
    // Windows of a tower: one lit pane repeated eight by eight, dimmed here and there by noise.
    SetTexture(engine, kChip, 128, "chip",
               {"Box(128,128,90,50,255,190,90);", "Mozaic(5);", "Clouds(20,9,64);", "Mixer(2,3,64,2,3);",
                "Box(128,128,255,255,14,16,22);", "Mixer(4,5,128,128,4);", "Box(128,3,255,6,220,130,40);",
                "Box(128,252,255,6,220,130,40);", "Box(3,128,6,255,220,130,40);", "Box(252,128,6,255,220,130,40);"});
    SetTexture(engine, kPulse, 128, "pulses",
               {"Box(40,128,36,6,255,220,140);", "Box(170,128,20,6,120,230,255);", "Box(90,48,24,4,255,200,100);",
                "Box(230,208,30,4,255,200,100);", "Blur(1,0);"});
    SetTexture(engine, kSpark, 64, "spark", {"AddParticle(128,128,255,210,100,128,45);", "Blur(1,0);"});
    SetTexture(engine, kSky, 128, "circuitsky", {"LGradient(8,10,26,60,34,24);", "AddStars(90,120);"});
    // The last texture slot renders the glass sea once its textures are built.
    SetTexture(engine, tex::kRenderScene, 256, "glassview", {"RenderScene(16,16);", "Sharpen();"});
    SetMaterial(engine, 35, "board", {.diffuse = {0.2f, 0.2f, 0.2f}, .ambient = {0.8f, 0.8f, 0.8f}});
    SetMaterial(engine, 36, "chip",
                {.diffuse = {0.5f, 0.5f, 0.6f}, .ambient = {0.75f, 0.72f, 0.7f}, .specular = {0.6f, 0.6f, 0.8f},
                 .power = 30});
    SetMaterial(engine, 37, "amber", {.ambient = {1, 0.7f, 0.25f}});
    SetMaterial(engine, 38, "circuitsun", {.diffuse = {0.3f, 0.35f, 0.6f}, .specular = {0.6f, 0.7f, 1}});
    SetMaterial(engine, 39, "screen", {.ambient = {0.95f, 0.95f, 1}});
    SetMaterial(engine, 84, "pulse", {.ambient = {1, 1, 1}});
    SetMaterial(engine, 85, "circuitfog", {.ambient = {0.09375f, 0.078125f, 0.125f}});
    SetMaterial(engine, 86, "cyanspark", {.ambient = {0.3f, 0.8f, 1}});
    SetMaterial(engine, 87, "circuitglow", {.ambient = {0.16f, 0.14f, 0.12f}});
    SetCamera(engine, 13, 19, 0, -120, 250, 0, -3000, -9000);

    const int s = 13;
    AddObject(engine, s, ScreenRect(0, 0, 256, 192, kSky, mat::kWhite, 0));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 38));
    AddModifiers(engine, s, sun, {Mod(Move, 20, 60, 30)});
    AddObject(engine, s, Special(Fog, 0, 0, 0, 85, 40, 200));
    AddObject(engine, s, Mesh(Landscape, 0, 0, 900, 2400, 2200, 0, 12, 12, kBoard, 35, 0, 0, 8, 8));
    for (const auto& c : kChips)
        AddObject(engine, s, Mesh(Cube, c[0], -c[3], c[1], c[2], c[3], c[4], 1, 1, kChip, 36));
    // A screen above the town shows the glass sea as a picture.
    AddObject(engine, s, Mesh(Cube, 0, -330, 1500, 420, 190, 10, 1, 1, tex::kRenderScene, 39));
    AddBlackFog(engine, s, 40, 200);
    AddPulses(engine, s, kPulse, 84, 60, false);
    AddPulses(engine, s, kPulse, 86, -45, true);
    // Sparks racing along three lanes, amber one way and cyan the other.
    for (int k = 0; k < 3; ++k) {
        const int spark = AddObject(engine, s, Mesh(Sprite, 0, -20, 100 + 350 * k, 26, 26, 0, 1, 1, kSpark, k == 1 ? 86 : 37, 1, 1));
        AddModifiers(engine, s, spark, {Mod(AnimaSpeed, k == 1 ? -70 : 50 + 20 * k), Mod(AnimaCycle, 1800), Mod(Move)});
        AddClones(engine, s, spark, 3, 3, 600);
    }
    AddGlow(engine, s, tex::kGlow, 87);
}

void BuildSolarScene(EngineState& engine) {
    constexpr int kPlasma = 55, kCorona = 56, kFlare = 57, kHeat = 58, kDust = 100;
    constexpr int kFeedback = 200;  // a render target the scene copies itself into
    SetTexture(engine, kPlasma, 256, "plasma",
               {"Plasm(200,30,170,90);", "Clouds(50,41,128);", "Mixer(1,2,200,200,0);", "ScaleColor(255,150,50);",
                "RadialPShift(20,10,0,200);"});
    SetTexture(engine, kCorona, 128, "corona",
               {"AddParticle(128,128,255,200,80,128,22);", "AddParticle(128,128,255,255,200,50,57);",
                "RadialBlur(6,250);"});
    // Flares and heat fade out towards their edges: each is multiplied by a round glow.
    SetTexture(engine, kFlare, 128, "flare",
               {"Box(128,128,255,8,255,220,140);", "MotionBlur(8,0);", "Blur(2,0);", "Clear();",
                "AddParticle(128,128,255,255,255,128,22);", "Mixer(3,5,16,16,3);", "PShift(30,20,10,255);",
                "Twirl(128,128,128,255,127);"});
    SetTexture(engine, kHeat, 128, "heat",
               {"Clouds(64,17,64);", "Map2dPShift(1,100,100);", "ScaleColor(60,24,0);", "Clear();",
                "AddParticle(128,128,255,255,255,128,22);", "Mixer(3,5,8,8,3);"});
    SetTexture(engine, kFeedback, 256, "solartrail", {}, 1);
    // Faint dust added to the trail every frame, so the fading picture streams outwards.
    SetTexture(engine, kDust, 128, "solardust", {"AddStars(160,255);", "Blur(1,0);", "ScaleColor(60,30,20);"});
    SetMaterial(engine, 45, "sunsurface", {.diffuse = {1, 0.8f, 0.5f}, .ambient = {1, 0.7f, 0.4f}});
    SetMaterial(engine, 46, "corona", {.ambient = {0.5f, 0.3f, 0.125f}});
    SetMaterial(engine, 47, "trail", {.ambient = {0.8125f, 0.71875f, 0.65625f}, .stage1Blend = 7, .stage1Texture = kDust});
    SetMaterial(engine, 48, "heat", {.ambient = {1, 1, 1}});
    SetCamera(engine, 14, 34, 0, 0, 0, 0, -400, -9000);

    const int s = 14;
    // The previous picture, a little larger and turned, fades behind everything.
    const int trail = AddObject(engine, s, ScreenRect(0, 0, 256, 192, kFeedback, 47, 0));
    AddModifiers(engine, s, trail, {Mod(TexMove, 0, 0, 0, -64, -64), Mod(TexZoom, 0, 0, 0, 125, 125),
                                    Mod(TexRotate, 0, 0, 0, 384, 1), Mod(TexMove, 0, 0, 0, 64, 64)});
    const int sun = AddObject(engine, s, Mesh(Sphere, 0, 0, 0, 130, 130, 130, 28, 20, kPlasma, 45, 0, 0, 2, 1));
    AddModifiers(engine, s, sun, {Mod(AnimaSpeed, 0, 0, 0, 0, 4), Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateY),
                                  Mod(AnimaSpeed, 0, 0, 0, 60, 0), Mod(AnimaSin, 0, 0, 0, 40, 0),
                                  Mod(TexRadialWavesZoom, 0, 0, 0, 300, 16)});
    AddObject(engine, s, Mesh(Sprite, 0, 0, 0, 330, 330, 0, 1, 1, kCorona, 46, 1, 1));
    // Flares turning around the sun at different speeds.
    for (int k = 0; k < 3; ++k) {
        const int flare = AddObject(engine, s, Mesh(Flat, 0, 0, -20, 380, 80, 0, 1, 1, kFlare, 46, 5, 1));
        AddModifiers(engine, s, flare, {Mod(GlobalRotateZ, 0, 0, 0, 0, 40 * k), Mod(AnimaSpeed, 0, 0, 0, 0, 5 + 4 * k),
                                        Mod(AnimaCycle, 0, 0, 0, 0, k == 1 ? -128 : 128), Mod(GlobalRotateZ)});
    }
    AddObject(engine, s, Mesh(Sprite, 0, 0, 0, 220, 220, 0, 1, 1, kHeat, 48, 1, 1));
    AddObject(engine, s, Mesh(CopyToTexture, 0, 0, 0, 0, 0, 0, 0, 0, kFeedback, 0, 1, 1));
}
