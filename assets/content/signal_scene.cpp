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
constexpr int kSky = 0, kGrid = 1, kPulse = 2, kDish = 3, kStatic = 4, kScreen = 5;
constexpr int kMatGround = 10, kMatDish = 11, kMatRing = 12, kMatSun = 13, kMatFog = 14, kMatPulse = 15,
              kMatStatic = 16, kMatScreen = 17;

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
    SetTexture(engine, kStatic, 128, "static", {"AddNoise(255);", "ScaleColor(90,90,110);", "Median();"});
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
                {.diffuse = {0.9f, 0.9f, 1}, .ambient = {0.25f, 0.25f, 0.3f}, .specular = {1, 0.9f, 0.8f},
                 .power = 30, .stage1Blend = 1, .stage1Texture = kSky});
    SetMaterial(engine, kMatRing, "signalring", {.ambient = {0.15f, 0.45f, 0.35f}});
    SetMaterial(engine, kMatSun, "signalsun", {.diffuse = {1, 0.7f, 0.6f}, .specular = {1, 1, 1}});
    SetMaterial(engine, kMatFog, "signalfog", {.ambient = {0.0625f, 0.0625f, 0.15625f}});
    SetMaterial(engine, kMatPulse, "signalpulse", {.ambient = {1, 0.5f, 0.4f}});
    SetMaterial(engine, kMatStatic, "signalstatic", {.ambient = {0.15f, 0.15f, 0.2f}});
    SetMaterial(engine, kMatScreen, "signalscope", {.ambient = {0.5f, 1, 0.7f}});
    // Cameras look along +z with y downwards on the screen; a far eye keeps the sway gentle.
    SetCamera(engine, 0, 18, 0, -120, 200, 0, -3200, -9000);

    const int s = 0;
    AddObject(engine, s, ScreenRect(0, -84, 256, 108, kSky, mat::kWhite, 0));  // 0: sky above the ground
    AddObject(engine, s, Special(Fog, 0, 0, 0, kMatFog, 40, 210));                                 // 1
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, kMatSun));                          // 2
    AddModifiers(engine, s, sun, {Mod(Move, -40, 60, 40)});
    const int lamp = AddObject(engine, s, Special(Lamp, 0, -330, 0, kMatPulse, 900, 20, 0));       // 3
    AddModifiers(engine, s, lamp, {Mod(AnimaSpeed, 0, 256), Mod(AnimaAbsSin, 0, 64), Mod(Move)});
    // 4: the ground, a landscape without depth: the X-Z plane, heights along -y.
    AddObject(engine, s, Mesh(Landscape, 0, 0, 600, 1600, 1600, 0, 14, 14, kGrid, kMatGround, 0, 1, 8, 8));
    const int dish = AddObject(engine, s, Mesh(Hemisphere, 0, -260, 0, 150, 150, 60, 20, 10, kDish, kMatDish, 0, 3));
    AddModifiers(engine, s, dish,
                 {Mod(GlobalRotateX, 0, 0, 0, 0, 40), Mod(AnimaSpeed, 0, 0, 0, 0, 40),
                  Mod(AnimaSin, 0, 0, 0, 0, 30), Mod(GlobalRotateY)});                               // 5: dish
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
    AddModifiers(engine, s, pulse, {Mod(AnimaSpeed, 0, 256), Mod(AnimaSin, 0, 12), Mod(Move)});
    // 12: a scope in the corner.
    const int scope = AddObject(engine, s, ScreenRect(-200, 130, 48, 48, kScreen, kMatScreen, 1));
    // Turns about the texture's centre; TexRotate acts on a postprocessor only
    // when its p1 equals the cube-face counter, which is 6 after the base cube.
    AddModifiers(engine, s, scope, {Mod(TexMove, 0, 0, 0, -64, -64), Mod(AnimaSpeed, 0, 0, 0, 0, 6),
                                    Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(TexRotate, 0, 0, 0, 384, 0),
                                    Mod(AnimaCycle), Mod(TexMove, 0, 0, 0, 64, 64)});
    // 13: static crackling over the ground, a landscape-sized sheet of noise.
    const int noise = AddObject(engine, s, Mesh(Flat, 0, -40, 0, 300, 60, 0, 1, 1, kStatic, kMatStatic, 1, 1));
    AddModifiers(engine, s, noise, {Mod(AnimaSpeed, 0, 0, 0, 2000, 1500), Mod(AnimaCycle, 0, 0, 0, 64, 64),
                                    Mod(TexMove, 0, 0, 0, 0, 0), Mod(TexZoom, 0, 0, 0, 384, 384)});
}
