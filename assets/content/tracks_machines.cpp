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

void BuildCircuitScene(EngineState& engine) {
    constexpr int kBoard = 45, kChip = 46, kTrace = 47, kSpark = 48, kScan = 49;
    SetTexture(engine, kBoard, 256, "board",
               {"Box(128,128,255,255,10,50,30);", "Box(60,60,40,80,20,90,50);", "Box(180,90,60,30,20,90,50);",
                "Box(110,190,90,20,20,90,50);", "Tiling(10,20,64,1);", "Edge();", "Mixer(1,6,255,200,0);",
                "AddNoise(20);", "Sharpen();"});
    SetTexture(engine, kChip, 128, "chip",
               {"LGradient(20,20,24,50,50,60);", "Box(128,128,200,200,30,30,36);", "DrwTxt(30,56,14,A7);",
                "Mozaic(1);", "Emboss();", "ScaleColor(120,110,100);"});
    SetTexture(engine, kTrace, 64, "trace",
               {"LGradient(60,30,0,255,190,60);", "Roll(0,0,3);", "SinColor(128,128,128,180);"});
    SetTexture(engine, kSpark, 64, "spark", {"AddParticle(128,128,255,210,100,128,45);", "Blur(1,0);"});
    SetTexture(engine, kScan, 64, "scanlines",
               {"ChessField(255,7);", "Invert();", "ScaleColor(14,10,4);"});
    // The last texture slot renders the glass sea once its textures are built.
    SetTexture(engine, tex::kRenderScene, 256, "glassview", {"RenderScene(16,16);", "Sharpen();"});
    SetMaterial(engine, 35, "board", {.diffuse = {0.9f, 0.9f, 0.8f}, .ambient = {0.2f, 0.2f, 0.15f}, .specular = {0.5f, 0.5f, 0.4f}});
    SetMaterial(engine, 36, "chip",
                {.diffuse = {0.4f, 0.4f, 0.45f}, .ambient = {0.1f, 0.1f, 0.12f}, .specular = {1, 1, 1}, .power = 40,
                 .stage1Blend = 7, .stage1Texture = kScan});
    SetMaterial(engine, 37, "amber", {.ambient = {1, 0.7f, 0.25f}});
    SetMaterial(engine, 38, "circuitsun", {.diffuse = {1, 0.9f, 0.7f}, .specular = {1, 1, 1}});
    SetMaterial(engine, 39, "screen", {.diffuse = {0.8f, 0.8f, 0.9f}, .ambient = {0.8f, 0.8f, 0.9f}});
    SetCamera(engine, 13, 26, 0, -40, 100, 0, -7500, -7000);

    const int s = 13;
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 38));
    AddModifiers(engine, s, sun, {Mod(Move, 20, 60, 30)});
    AddObject(engine, s, Mesh(Landscape, 0, 0, 700, 2100, 2000, 0, 6, 8, kBoard, 35, 0, 0, 4, 4));
    // Chips standing on the board; the middle one shows the glass sea as a picture.
    const int chip = AddObject(engine, s, Mesh(Cube, -420, -30, 0, 110, 30, 110, 1, 1, kChip, 36));
    AddObject(engine, s, engine.scenes.Object(s, chip));
    AddObject(engine, s, engine.scenes.Object(s, chip));
    SetClone(engine, s, chip, 3, 2, 420);
    AddObject(engine, s, Mesh(Cube, 0, -90, 300, 220, 90, 10, 1, 1, tex::kRenderScene, 39));
    // Amber traces: lofted tubes along paths over the board.
    const int trace = AddObject(engine, s, Mesh(TubeWithLoft, 0, -6, 0, 10, 10, 0, 6, 5, kTrace, 37, 1, 1, 1, 4));
    AddModifiers(engine, s, trace,
                 {Mod(EmptyModifier, -900, 0, 500, 256), Mod(EmptyModifier, -300, 0, 500, 256),
                  Mod(EmptyModifier, -100, 0, 100, 256), Mod(EmptyModifier, 500, 0, 100, 256),
                  Mod(EmptyModifier, 700, 0, -300, 256), Mod(EmptyModifier, 900, 0, -300, 256),
                  Mod(AnimaSpeed, 0, 0, 0, 0, 30), Mod(AnimaCycle, 0, 0, 0, 0, 64), Mod(TexMove)});
    const int trace2 = AddObject(engine, s, engine.scenes.Object(s, trace));
    engine.scenes.Slot(s, trace2).modifiers = engine.scenes.Slot(s, trace).modifiers;
    AddModifiers(engine, s, trace2, {Mod(AnimaCycle), Mod(GlobalRotateY, 0, 0, 0, 0, 128)});
    // Sparks running along the board.
    const int spark = AddObject(engine, s, Mesh(Sprite, 0, -20, 100, 24, 24, 0, 1, 1, kSpark, 37, 1, 1));
    AddModifiers(engine, s, spark, {Mod(AnimaSpeed, 40), Mod(AnimaCycle, 900), Mod(Move)});
    for (int i = 0; i < 5; ++i) AddObject(engine, s, engine.scenes.Object(s, spark));
    SetClone(engine, s, spark, 5, 5, -120);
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
