// Scene 0: "LAST SIGNAL", a dish listening to the sky while rings of signal
// rise from it. The same scene is what the growing progress bar shows while
// the textures build, so its first textures are the first slots built and its
// sky alone already reads well squeezed into a thin strip.
#include "assets/content/content_builder.h"
#include "assets/content/default_content.h"
#include "assets/content/layout.h"
#include "assets/content/objects.h"

using namespace modt;

namespace {
constexpr int kSky = 0, kGrid = 1, kPulse = 2, kDish = 3, kScreen = 5;
constexpr int kMatGround = 10, kMatDish = 11, kMatRing = 12, kMatSun = 13, kMatFog = 14, kMatPulse = 15,
              kMatGlow = 16, kMatScreen = 17, kMatDishBack = 19;
// 160 beats a minute: a sine's magnitude peaks once a beat at this anima speed.
constexpr int kBeatSpeed = 699;

void SignalTextures(EngineState& engine) {
    SetTexture(engine, kSky, 256, "signalsky",
               {"LGradient(6,4,26,190,70,80);", "Plasm(64,0,32,60);", "ScaleColor(40,30,70);",
                "Mixer(1,3,255,255,0);", "AddStars(255,230);", "AddStars(120,140);"});
    SetTexture(engine, kGrid, 256, "signalgrid",
               {"Box(128,128,255,255,30,120,170);", "Box(128,128,236,236,0,0,0);", "Mozaic(7);", "Blur(1,10);",
                "Mixer(3,4,255,255,4);"});
    SetTexture(engine, kPulse, 64, "pulse", {"AddParticle(128,128,255,255,255,128,45);"});
    SetTexture(engine, kDish, 128, "dish",
               {"LGradient(150,150,160,70,70,80);", "AddNoise(60);", "Circle(128,128,60,40,40,50);",
                "Circle(128,128,50,170,170,180);", "Sharpen();"});
    SetTexture(engine, kScreen, 256, "signalscope",
               {"Clear();", "Circle(128,128,120,0,50,30);", "Circle(128,128,116,0,0,0);",
                "Circle(128,128,80,0,50,30);", "Circle(128,128,76,0,0,0);", "Box(128,128,255,2,0,90,60);",
                "Box(128,128,2,255,0,90,60);", "Twirl(128,128,128,255,120);", "Blur(1,0);"});
}

}  // namespace

void BuildSignalScene(EngineState& engine) {
    SignalTextures(engine);
    SetMaterial(engine, kMatGround, "signalground", {.diffuse = {0.5f, 0.8f, 1}, .ambient = {0.3f, 0.4f, 0.5f}});
    SetMaterial(engine, kMatDish, "signaldish",
                {.diffuse = {0.85f, 0.88f, 0.95f}, .ambient = {0.2f, 0.2f, 0.26f}, .specular = {1, 0.9f, 0.8f},
                 .power = 30});
    SetMaterial(engine, kMatDishBack, "signaldishback",
                {.diffuse = {0.3f, 0.3f, 0.36f}, .ambient = {0.06f, 0.06f, 0.08f}, .specular = {0.6f, 0.6f, 0.7f},
                 .power = 20});
    SetMaterial(engine, kMatRing, "signalring", {.ambient = {0.2f, 0.7f, 0.6f}});
    SetMaterial(engine, kMatSun, "signalsun", {.diffuse = {1, 0.7f, 0.6f}, .specular = {1, 1, 1}});
    SetMaterial(engine, kMatFog, "signalfog", {.ambient = {0.0625f, 0.0625f, 0.15625f}});
    SetMaterial(engine, kMatPulse, "signalpulse", {.ambient = {1, 0.5f, 0.4f}});
    SetMaterial(engine, kMatGlow, "signalglow", {.ambient = {0.12f, 0.1f, 0.14f}});
    SetMaterial(engine, kMatScreen, "signalscope", {.ambient = {0.5f, 1, 0.7f}});
    // Cameras look along +z with y downwards on the screen; a far eye keeps the sway gentle.
    SetCamera(engine, 0, 18, 0, -120, 200, 0, -3200, -9000);

    const int s = 0;
    AddObject(engine, s, ScreenRect(0, -84, 256, 108, kSky, mat::kWhite, 0));  // 0: sky above the ground
    AddObject(engine, s, Special(Fog, 0, 0, 0, kMatFog, 40, 210));                                 // 1
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, kMatSun));                          // 2
    AddModifiers(engine, s, sun, {Mod(Move, -40, 60, 40)});
    const int lamp = AddObject(engine, s, Special(Lamp, 0, -330, 0, kMatPulse, 900, 20, 0));       // 3
    AddModifiers(engine, s, lamp, {Mod(AnimaSpeed, 0, kBeatSpeed), Mod(AnimaAbsSin, 0, 64), Mod(Move)});
    // 4: the ground, a landscape without depth: the X-Z plane, heights along -y.
    AddObject(engine, s, Mesh(Landscape, 0, 0, 1200, 3200, 2400, 0, 14, 14, kGrid, kMatGround, 0, 1, 16, 12));
    // 5: the dish's bright inside (its normals turned inwards).
    const int dish = AddObject(engine, s, Mesh(Hemisphere, 0, -260, 0, 150, 150, 60, 20, 10, kDish, kMatDish, 0, 2));
    AddModifiers(engine, s, dish,
                 {Mod(GlobalRotateX, 0, 0, 0, 0, 40), Mod(AnimaSpeed, 0, 0, 0, 0, 40),
                  Mod(AnimaSin, 0, 0, 0, 0, 30), Mod(GlobalRotateY)});
    const int mast = AddObject(engine, s, Mesh(Cylinder, 0, -130, 0, 14, 14, 130, 10, 4, kDish, kMatDish));
    AddModifiers(engine, s, mast, {Mod(GlobalRotateX, 0, 0, 0, 0, 64)});                           // 6: mast
    AddObject(engine, s, Mesh(Cube, 0, -4, 0, 90, 8, 90, 1, 1, kGrid, kMatGround));                  // 7: base
    // 8..10: rings of signal rising and widening, a third of a cycle apart.
    for (int k = 0; k < 3; ++k) {
        const int ring = AddObject(engine, s, Mesh(Torus, 0, -330, 0, 3, 3, 100, 4, 24, kPulse, kMatRing, 1, 1));
        AddModifiers(engine, s, ring,
                     {Mod(GlobalRotateZ, 0, 0, 0, 0, 64), Mod(AnimaSpeed, 0, 40, 0, 0, 40),
                      Mod(AnimaPhase, 0, 85 * k, 0, 0, 15534 * k), Mod(AnimaCycle, 0, -160, 0, 0, 90),
                      Mod(GlobalZoomXYZ, 0, 0, 0, 0, 104), Mod(Move, 0, -160)});
    }
    // 11: the pulse at the dish's focus.
    const int pulse = AddObject(engine, s, Mesh(Sprite, 0, -330, 0, 60, 60, 0, 1, 1, kPulse, kMatPulse, 1, 1));
    AddModifiers(engine, s, pulse, {Mod(AnimaSpeed, 0, kBeatSpeed), Mod(AnimaAbsSin, 0, 12), Mod(Move)});
    // 12: a scope in the corner.
    const int scope = AddObject(engine, s, ScreenRect(-200, 130, 48, 48, kScreen, kMatScreen, 1));
    // Turns about the texture's centre; TexRotate acts on a postprocessor only
    // when its p1 equals the cube-face counter, which is 6 after the base cube.
    AddModifiers(engine, s, scope, {Mod(TexMove, 0, 0, 0, -64, -64), Mod(AnimaSpeed, 0, 0, 0, 0, 6),
                                    Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(TexRotate, 0, 0, 0, 384, 0),
                                    Mod(AnimaCycle), Mod(TexMove, 0, 0, 0, 64, 64)});
    // 13: the dish's dark back; 14: its rim, a ring turned into the dish's opening.
    const ModifierList& turn = engine.scenes.Slot(s, dish).modifiers;
    SceneObject outside = engine.scenes.Object(s, dish);
    outside.material = kMatDishBack;
    outside.normalMode = 0;
    const int back = AddObject(engine, s, outside);
    engine.scenes.Slot(s, back).modifiers = turn;
    const int rim = AddObject(engine, s, Mesh(Torus, 0, -260, 0, 4, 4, 150, 6, 32, kDish, kMatDish));
    AddModifiers(engine, s, rim, {Mod(GlobalRotateY, 0, 0, 0, 0, 64)});
    for (int k = 0; k < turn.count; ++k) AddModifiers(engine, s, rim, {turn.entries[k]});
    AddGlow(engine, s, tex::kGlow, kMatGlow);  // 15..17
}
