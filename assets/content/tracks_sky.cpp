// Track scenes of sky and weather: "PAPER COMETS" (scene 5), "COLD STARLIGHT"
// (scene 20), "RUST AND RAIN" (scene 6), "ECHO GARDEN" (scene 24) and
// "NORTHERN WIRES" (scene 1).
#include "assets/content/content_builder.h"
#include "assets/content/default_content.h"
#include "assets/content/layout.h"
#include "assets/content/objects.h"

using namespace modt;

namespace {

// A paper plane: two triangles of paper (a rectangle narrowed to a point at
// its nose) in a shallow V, linked to a control object that turns the nose to
// the right, tips the plane towards the camera and flies it with `flight`.
void AddPaperPlane(EngineState& engine, int s, int x, int y, int z, int size, int texture, int material,
                   std::initializer_list<Modifier> flight) {
    // The control is a Marker with texture and material 0. Both wings link to it with LinkGlobal,
    // so the modifiers added to it carry the whole plane. Its GlobalRotateZ is added before
    // `flight`, so the nose turn comes first in its list and the caller's modifiers follow it.
    const int control = AddObject(engine, s, Mesh(Marker, x, y, z, 0, 0, 0, 1, 1, 0, 0, 0, 5));
    AddModifiers(engine, s, control, {Mod(GlobalRotateZ, 0, 0, 0, 0, 64)});
    AddModifiers(engine, s, control, flight);
    for (int side = 0; side < 2; ++side) {
        // Each wing is a Flat sized size*2/5 by size, with integer division dropping any
        // remainder. For size 130 that is 52 by 130; for the small planes (size 60) it is 24 by
        // 60.
        const int wing = AddObject(engine, s, Linked(Mesh(Flat, 0, 0, 0, size * 2 / 5, size, 0, 2, 4, texture, material, 0, 3),
                                                     control, LinkGlobal));
        // The Move uses the same size*2/5 as the wing's width, so both wings start shifted by that
        // amount along x before the trapeze narrows them to the nose.
        AddModifiers(engine, s, wing, {Mod(Move, size * 2 / 5), Mod(GlobalTrapezeY, 0, 0, 0, 0, 128)});
        // Only the second wing is flipped, and the flip comes before the Y turn. The two wings
        // mirror each other, then tilt by +9 and -9 to form the V.
        if (side == 1) AddModifiers(engine, s, wing, {Mod(GlobalFlipX)});
        AddModifiers(engine, s, wing, {Mod(GlobalRotateY, 0, 0, 0, 0, side == 0 ? 9 : -9)});
    }
}

// A comet: a glowing head and a tail behind it, flying down to the right
// along a straight line and starting over out of sight, beyond both sides.
void AddComet(EngineState& engine, int s, int x, int y, int z, int speed, int head, int tail, int headMaterial,
              int tailMaterial) {
    // This is the same kind of Marker control as the paper plane's. AnimaSpeed gets `speed` in
    // both its first and second slots, so each comet moves equally in x and y, differing only in
    // pace (22, 15, 30). AnimaCycle comes before the Move, as in the other looping objects.
    const int control = AddObject(engine, s, Mesh(Marker, x, y, z, 0, 0, 0, 1, 1, 0, 0, 0, 5));
    AddModifiers(engine, s, control, {Mod(AnimaSpeed, speed, speed), Mod(AnimaCycle, 2400, 900), Mod(Move)});
    // The tail is a 320 by 34 Flat linked to the same control. It is moved 300 back along x from
    // the control's origin, where the head sprite sits, so the texture's bright left edge meets
    // the head.
    const int streak = AddObject(engine, s, Linked(Mesh(Flat, 0, 0, 0, 320, 34, 0, 1, 1, tail, tailMaterial, 1, 1), control,
                                                   LinkGlobal));
    AddModifiers(engine, s, streak, {Mod(Move, -300), Mod(GlobalRotateZ, 0, 0, 0, 0, 14)});
    // The head sprite is added after the tail and shares the control's origin 0,0,0, so both fly
    // as one.
    AddObject(engine, s, Linked(Mesh(Sprite, 0, 0, 0, 80, 80, 0, 1, 1, head, headMaterial, 1, 1), control, LinkGlobal));
}

}  // namespace

void BuildCometsScene(EngineState& engine) {
    constexpr int kSky = 60, kPaper = 61, kTail = 62, kHead = 63, kPuff = 103;
    SetTexture(engine, kSky, 256, "duskysky",
               {"LGradient(44,64,150,250,165,130);", "Clouds(60,99,128);", "ScaleColor(120,100,110);",
                "Mixer(1,3,255,100,0);", "Blur(1,0);"});
    SetTexture(engine, kPaper, 128, "paper",
               {"AddNoise(255);", "ScaleColor(20,20,20);", "Invert();", "Emboss();", "AdjustColor(128,150,140);",
                "ScaleColor(230,225,210);", "Box(128,128,4,255,170,160,150);"});
    // Brightest at its left edge (the head's end), fading along and across.
    SetTexture(engine, kTail, 64, "comettail", {"AddParticle(0,128,255,255,255,255,24);", "Blur(1,0);"});
    SetTexture(engine, kHead, 64, "comethead",
               {"AddParticle(128,128,255,220,170,128,24);", "AddParticle(128,128,255,255,255,36,90);"});
    SetTexture(engine, kPuff, 128, "cloudpuff",
               {"Clouds(20,51,128);", "Clear();", "AddParticle(128,140,255,255,255,128,30);", "Mixer(1,3,64,2,3);",
                "Blur(1,0);"});
    SetMaterial(engine, 50, "paper",
                {.diffuse = {0.9f, 0.88f, 0.84f}, .ambient = {0.5f, 0.52f, 0.6f}, .specular = {0.4f, 0.4f, 0.4f},
                 .power = 12});
    SetMaterial(engine, 51, "daysun", {.diffuse = {1, 0.85f, 0.7f}, .specular = {1, 1, 1}});
    SetMaterial(engine, 52, "comet", {.ambient = {1, 0.9f, 0.75f}});
    SetMaterial(engine, 88, "cyantail", {.ambient = {0.3f, 0.85f, 1}});
    SetMaterial(engine, 89, "rosetail", {.ambient = {1, 0.45f, 0.8f}});
    SetMaterial(engine, 90, "cloudpuff", {.ambient = {1, 0.95f, 0.92f}});
    // The first argument of SetCamera is the scene number and matches s below. Each Build function
    // keeps the two equal (5, 20, 6, 24, 1).
    SetCamera(engine, 5, 22, 0, 0, 0, 0, -600, -9000);

    const int s = 5;
    // ScreenRect takes a centre and half sizes, as the titles rectangle built from
    // kTitlesLeft/Right/Top/Bottom shows. So 0,0,256,192 covers x -256..256 and y -192..192, the
    // whole view.
    AddObject(engine, s, ScreenRect(0, 0, 256, 192, kSky, mat::kWhite, 0));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 51));
    AddModifiers(engine, s, sun, {Mod(Move, -40, 30, 50)});
    // Clouds at two depths drifting at their own pace; the brighter of cloud and sky shows.
    for (int k = 0; k < 3; ++k) {
        // k = 0..2 places the puffs at (-560, 300, 1600), (0, 170, 1200) and (560, 40, 800). All
        // three use kPuff with material 90 and blend 5.
        const int puff = AddObject(engine, s, Mesh(Sprite, -560 + 560 * k, 300 - 130 * k, 1600 - 400 * k, 760, 300, 0, 1, 1,
                                                   kPuff, 90, 5, 1));
        // The speeds are 6, 10 and 14, so the nearer a puff is, the faster it drifts. All three
        // share AnimaSin 200.
        AddModifiers(engine, s, puff, {Mod(AnimaSpeed, 6 + 4 * k), Mod(AnimaSin, 200), Mod(Move)});
    }
    // Every comet uses the same head and tail textures and head material 52. Only the tail
    // material alternates, between 88 (cyan) and 89 (rose).
    AddComet(engine, s, -200, -500, 900, 22, kHead, kTail, 52, 88);
    AddComet(engine, s, 300, -300, 1300, 15, kHead, kTail, 52, 89);
    AddComet(engine, s, 500, -200, 700, 30, kHead, kTail, 52, 88);
    // Paper planes: two large ones looping in front, three small ones crossing further back.
    AddPaperPlane(engine, s, -170, 40, -250, 130, kPaper, 50,
                  {Mod(AnimaSpeed, 25, 41, 0, 0, 33), Mod(AnimaSin, 90, 60, 0, 0, 10), Mod(GlobalRotateX, 0, 0, 0, 0, 46),
                   Mod(Move)});
    // Unlike the first plane, this one adds an AnimaPhase, so the two front planes stay out of
    // step even though their speeds (31/37 against 25/41) are close.
    AddPaperPlane(engine, s, 230, -150, 80, 100, kPaper, 50,
                  {Mod(AnimaSpeed, 31, 37, 0, 0, 29), Mod(AnimaPhase, 60, 30, 0, 0, 40),
                   Mod(AnimaSin, 110, 70, 0, 0, 12), Mod(GlobalRotateX, 0, 0, 0, 0, 40), Mod(Move)});
    // For k = 0..2 this gives y -320, -170, -20; z 700, 900, 1100; speeds 28, 22, 16; and phases
    // 0, 100, 200. The list holds two Moves: the first follows AnimaCycle 2000 and the second
    // follows AnimaSin.
    for (int k = 0; k < 3; ++k)
        AddPaperPlane(engine, s, 0, -320 + 150 * k, 700 + 200 * k, 60, kPaper, 50,
                      {Mod(GlobalRotateX, 0, 0, 0, 0, 40), Mod(AnimaSpeed, 28 - 6 * k, 50), Mod(AnimaPhase, 100 * k),
                       Mod(AnimaCycle, 2000), Mod(Move), Mod(AnimaSin, 0, 30), Mod(Move)});
}

void BuildStarlightScene(EngineState& engine) {
    constexpr int kNight = 65, kFlake = 66, kStar = 67, kBump = 68, kIce = 69;
    SetTexture(engine, kNight, 256, "coldnight",
               {"LGradient(0,0,10,10,30,60);", "AddStars(255,255);", "AddStars(180,160);", "Blur(1,0);"});
    SetTexture(engine, kFlake, 256, "snowflake",
               {"List(0,60,64,64,64,64,64);", "Tiling(0,0,43,1);", "Blur(1,0);", "Dilate();", "ScaleColor(180,220,255);"});
    SetTexture(engine, kStar, 64, "coldstar", {"AddParticle(128,128,230,240,255,128,45);",
                                                "Box(128,128,255,4,255,255,255);", "Box(128,128,4,255,255,255,255);",
                                                "Blur(1,0);"});
    SetTexture(engine, kBump, 128, "icebump", {"Cells(166,233,166,233);", "Erode();", "Blur(1,0);"});
    SetTexture(engine, kIce, 128, "iceenv", {"Mandelbrot(164,22,164,13);", "SinColor(60,120,200,140);", "Median();"});
    // The sphere's material uses kBump, also the mesh's own texture, in stage 1 with blend 10, and
    // kIce in stage 2.
    SetMaterial(engine, 55, "icesphere",
                {.diffuse = {0.8f, 0.9f, 1}, .ambient = {0.3f, 0.35f, 0.45f}, .specular = {1, 1, 1}, .power = 30,
                 .stage1Blend = 10, .stage1Texture = kBump, .stage2Texture = kIce});
    SetMaterial(engine, 56, "flake", {.ambient = {0.7f, 0.85f, 1}});
    SetMaterial(engine, 57, "starglow", {.ambient = {0.8f, 0.9f, 1}});
    SetMaterial(engine, 58, "coldsun", {.diffuse = {0.8f, 0.9f, 1}, .specular = {1, 1, 1}});
    SetCamera(engine, 20, 32, 0, 0, 0, 0, -300, -9000);

    const int s = 20;
    AddObject(engine, s, ScreenRect(0, 0, 256, 192, kNight, mat::kWhite, 0));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 58));
    AddModifiers(engine, s, sun, {Mod(Move, 40, 40, 50)});
    // The ice sits at the origin, 150 on all three axes. Only the fifth slot of AnimaSpeed (5) and
    // AnimaCycle (128) is set before GlobalRotateY.
    const int ice = AddObject(engine, s, Mesh(Sphere, 0, 0, 0, 150, 150, 150, 28, 20, kBump, 55, 0, 2, 2, 2));
    AddModifiers(engine, s, ice, {Mod(AnimaSpeed, 0, 0, 0, 0, 5), Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateY)});
    // Two snowflakes turning behind the ice, brightest of both kept (blend 5).
    for (int k = 0; k < 2; ++k) {
        // k = 0 gives z 150, a 330 square, speed 3 and cycle 128. k = 1 gives z 250, a 270 square,
        // speed 6 and cycle -128, so the rear flake is smaller, turns twice as fast and turns the
        // other way.
        const int flake = AddObject(engine, s, Mesh(Flat, 0, 0, 150 + 100 * k, 330 - 60 * k, 330 - 60 * k, 0, 1, 1, kFlake, 56, 5, 1));
        AddModifiers(engine, s, flake, {Mod(AnimaSpeed, 0, 0, 0, 0, 3 + 3 * k), Mod(AnimaCycle, 0, 0, 0, 0, k ? -128 : 128),
                                        Mod(GlobalRotateZ)});
    }
    // A sky of twinkling stars scattered on a sphere around the scene.
    const int star = AddObject(engine, s, Mesh(Sprite, 0, 0, 900, 26, 26, 0, 1, 1, kStar, 57, 1, 1));
    AddModifiers(engine, s, star, {Mod(AnimaSpeed, 0, 0, 0, 0, 1), Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateZ)});
    // This adds 24 objects built from the star's current object. SetClone on the next line is
    // given the same count, 24, so the two numbers must change together.
    for (int i = 0; i < 24; ++i) AddObject(engine, s, engine.scenes.Object(s, star));
    SetClone(engine, s, star, 15, 24, 14, 2020);
}

void BuildRainScene(EngineState& engine) {
    constexpr int kRust = 85, kRustMap = 86, kDrop = 87, kCloud = 88, kPuddle = 89, kCone = 101, kLampGlow = 102;
    SetTexture(engine, kRust, 128, "rust",
               {"Cells(150,200,120,200);", "Clouds(30,61,64);", "Mixer(1,2,180,200,0);", "AdjustColor(170,120,150);",
                "ScaleColor(150,72,36);", "AddNoise(40);"});
    // Row 0 and column 0 stay black so the edges of every face keep their place
    // and the pushed-out faces still close into a block.
    SetTexture(engine, kRustMap, 32, "rustmap",
               {"Cells(120,255,255,100);", "Blur(1,0);", "ScaleColor(110,110,110);", "Box(0,0,255,16,0,0,0);",
                "Box(0,0,16,255,0,0,0);"});
    // A thin streak, brightest at its lower end.
    SetTexture(engine, kDrop, 64, "raindrop",
               {"Box(128,128,70,255,255,255,255);", "Blur(2,0);", "LGradient(0,0,0,255,255,255);", "Mixer(2,3,64,1,3);"});
    // Night clouds over the orange haze of a town.
    SetTexture(engine, kCloud, 256, "raincloud",
               {"Clouds(70,5,128);", "ScaleColor(50,60,90);", "LGradient(8,12,26,96,62,44);", "Mixer(2,3,160,255,0);"});
    // What the wet ground mirrors: the lamp as a warm streak over a cold sky.
    SetTexture(engine, kPuddle, 128, "puddle",
               {"LGradient(0,0,4,4,6,14);", "Box(144,128,18,255,170,110,60);", "Blur(3,0);", "Clouds(40,33,64);",
                "Mixer(3,4,255,16,0);"});
    SetTexture(engine, kCone, 64, "lampcone", {"AddParticle(128,0,255,200,130,255,40);", "Blur(2,0);"});
    SetTexture(engine, kLampGlow, 64, "lampglow",
               {"AddParticle(128,128,255,190,110,128,30);", "AddParticle(128,128,255,255,230,40,80);"});
    SetMaterial(engine, 60, "rustblock",
                {.diffuse = {0.95f, 0.62f, 0.45f}, .ambient = {0.1f, 0.1f, 0.12f}, .specular = {0.9f, 0.8f, 0.7f},
                 .power = 14, .displacementMap = kRustMap, .displacementDepth = 1});
    SetMaterial(engine, 61, "rain", {.ambient = {0.55f, 0.65f, 0.8f}});
    SetMaterial(engine, 63, "rainsun", {.diffuse = {0.16f, 0.22f, 0.36f}});
    // The fog colour values are exact multiples of 1/256: 88/256, 80/256 and 80/256.
    SetMaterial(engine, 64, "rainfog", {.ambient = {0.34375f, 0.3125f, 0.3125f}});
    SetMaterial(engine, 75, "wetground",
                {.diffuse = {0.4f, 0.34f, 0.32f}, .ambient = {0.03f, 0.035f, 0.05f}, .specular = {1, 0.8f, 0.6f},
                 .power = 30, .stage1Blend = 4, .stage1Texture = kPuddle});
    SetMaterial(engine, 76, "streetlamp", {.diffuse = {0.85f, 0.56f, 0.3f}, .specular = {1, 0.75f, 0.45f}});
    SetMaterial(engine, 77, "lampcone", {.ambient = {0.32f, 0.23f, 0.13f}});
    SetMaterial(engine, 78, "lamppost", {.diffuse = {0.2f, 0.2f, 0.22f}, .ambient = {0.03f, 0.03f, 0.04f}});
    SetMaterial(engine, 79, "lamprain", {.ambient = {0.9f, 0.65f, 0.35f}});
    SetMaterial(engine, 80, "rainglow", {.ambient = {0.11f, 0.1f, 0.1f}});
    // Camera 6 matches s. Its second argument, 19, is lower than the other scenes' 22 to 32.
    SetCamera(engine, 6, 19, 0, -120, 250, 0, -3000, -9000);

    const int s = 6;
    // A centre y of -88 with half-height 104 spans y -192..16, so the cloud texture fills only the
    // top of the view.
    AddObject(engine, s, ScreenRect(0, -88, 256, 104, kCloud, mat::kWhite, 0));  // sky above the ground
    AddObject(engine, s, Special(Fog, 0, 0, 0, 64, 40, 230));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 63));
    AddModifiers(engine, s, sun, {Mod(Move, 30, 50, 40)});
    // The street lamp: a warm light whose pool fades quickly over the ground.
    AddObject(engine, s, Special(Lamp, 200, -380, 300, 76, 2400, 2, 16));
    AddObject(engine, s, Mesh(Landscape, 0, 160, 900, 4000, 2200, 0, 32, 24, kRust, 75, 0, 0, 12, 8));
    // Rusty containers at three depths, their faces pushed out by a cell map.
    const int near = AddObject(engine, s, Mesh(LandscapeOnCubeOut, -360, 30, 120, 170, 130, 150, 6, 6, kRust, 60, 0, 3));
    AddModifiers(engine, s, near, {Mod(GlobalRotateY, 0, 0, 0, 0, 20)});
    const int far = AddObject(engine, s, Mesh(LandscapeOnCubeOut, 560, 20, 820, 240, 140, 130, 6, 6, kRust, 60, 0, 3));
    AddModifiers(engine, s, far, {Mod(GlobalRotateY, 0, 0, 0, 0, -24)});
    AddObject(engine, s, Mesh(LandscapeOnCubeOut, -60, 80, 760, 90, 80, 90, 6, 6, kRust, 60, 0, 3));
    // The lamp post, its arm, the lamp's glow and the cone of light under it.
    const int post = AddObject(engine, s, Mesh(Cylinder, 260, -120, 300, 9, 9, 280, 8, 2, kRust, 78));
    AddModifiers(engine, s, post, {Mod(GlobalRotateX, 0, 0, 0, 0, 64)});
    AddObject(engine, s, Mesh(Cube, 228, -400, 300, 36, 6, 8, 1, 1, kRust, 78));
    // The trapeze narrows the rectangle to a point at its top edge.
    const int cone = AddObject(engine, s, Mesh(Flat, 200, -150, 300, 200, 240, 0, 4, 4, kCone, 77, 1, 1));
    AddModifiers(engine, s, cone, {Mod(GlobalTrapezeY, 0, 0, 0, 0, 128)});
    AddObject(engine, s, Mesh(Sprite, 200, -385, 300, 70, 70, 0, 1, 1, kLampGlow, mat::kWhite, 1, 1));
    // Rain: three sheets of streaks falling out of step, and a fourth lit by the lamp.
    for (int k = 0; k < 3; ++k) {
        // Each sheet is one 3 by 70 sprite multiplied by AddClones. k = 0..2 gives speeds 280,
        // 320, 360 and phases 0, 70, 140 on the same cycle of 700. The last AddClones argument is
        // 606, 607, 608, so no two sheets match.
        const int drop = AddObject(engine, s, Mesh(Sprite, 0, -200, 400, 3, 70, 0, 1, 1, kDrop, 61, 1, 1));
        AddModifiers(engine, s, drop, {Mod(AnimaSpeed, 0, 280 + 40 * k), Mod(AnimaPhase, 0, 70 * k),
                                       Mod(AnimaCycle, 0, 700), Mod(Move)});
        AddClones(engine, s, drop, 13, 30, 12, 606 + k);
    }
    // The lit streaks start at the lamp's x and z and use material 79 and a cycle of 260 instead
    // of 700. AddClones takes 14, 14, 3, 616 here instead of 13, 30, 12.
    const int lit = AddObject(engine, s, Mesh(Sprite, 200, -150, 300, 3, 60, 0, 1, 1, kDrop, 79, 1, 1));
    AddModifiers(engine, s, lit, {Mod(AnimaSpeed, 0, 300), Mod(AnimaCycle, 0, 260), Mod(Move)});
    AddClones(engine, s, lit, 14, 14, 3, 616);
    // This adds the shared glow texture with material 80. The wires scene ends with the same call
    // using 83.
    AddGlow(engine, s, tex::kGlow, 80);
}

void BuildGardenScene(EngineState& engine) {
    constexpr int kLeaf = 90, kPetal = 91, kStem = 92, kDome = 93, kPollen = 94;
    SetTexture(engine, kLeaf, 128, "leaf",
               {"LGradient(70,150,50,34,100,34);", "SinDistort(20,80,20,60);", "Edge();", "Mixer(1,3,255,120,0);"});
    SetTexture(engine, kPetal, 64, "petal",
               {"Tiling(0,0,32,1);", "Circle(128,128,100,255,150,200);", "Circle(128,128,40,255,230,120);",
                "Twirl(128,128,150,200,120);", "Lenz(128,128,100,100);"});
    SetTexture(engine, kStem, 64, "stem", {"LGradient(90,170,60,30,90,20);", "Roll(40,0,1);"});
    SetTexture(engine, kDome, 256, "gardensky",
               {"LGradient(40,90,140,250,196,130);", "Julia(150,150);", "ScaleColor(110,100,70);",
                "Mixer(1,3,255,80,0);", "RotorZoom(128,128,0,64,64,64);"});
    SetTexture(engine, kPollen, 64, "pollen", {"AddParticle(128,128,255,255,160,128,45);"});
    SetMaterial(engine, 65, "leaves", {.diffuse = {0.7f, 1, 0.6f}, .ambient = {0.35f, 0.5f, 0.3f}, .specular = {0.3f, 0.5f, 0.3f}});
    SetMaterial(engine, 66, "blossom",
                {.diffuse = {1, 0.8f, 0.9f}, .ambient = {0.35f, 0.25f, 0.3f}, .displacementMap = kPetal,
                 .displacementDepth = 1});
    SetMaterial(engine, 67, "gardensun", {.diffuse = {1, 1, 0.85f}, .specular = {1, 1, 1}});
    SetMaterial(engine, 68, "pollen", {.ambient = {1, 0.95f, 0.6f}});
    SetMaterial(engine, 69, "gardenlamp", {.diffuse = {0.9f, 0.5f, 0.8f}});
    // The haze colour is 200/256, 168/256 and 120/256.
    SetMaterial(engine, 91, "gardenhaze", {.ambient = {0.78125f, 0.65625f, 0.46875f}});
    SetCamera(engine, 24, 30, 0, -230, 150, 0, -2000, -9000);

    const int s = 24;
    // A centre y of -80 with half-height 112 spans y -192..32, slightly lower than the rain
    // scene's sky.
    AddObject(engine, s, ScreenRect(0, -80, 256, 112, kDome, mat::kWhite, 0));  // sky above the meadow
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 67));
    AddModifiers(engine, s, sun, {Mod(Move, -30, 50, 40)});
    const int lamp = AddObject(engine, s, Special(Lamp, 0, -300, -150, 69, 1500, 20, 0));
    // AnimaSpeed and AnimaSin set only their first and third slots (60 and 40, 300 and 200),
    // leaving the second at 0 for the Move that follows.
    AddModifiers(engine, s, lamp, {Mod(AnimaSpeed, 60, 0, 40), Mod(AnimaSin, 300, 0, 200), Mod(Move)});
    AddObject(engine, s, Special(Fog, 0, 0, 0, 91, 30, 220));  // a warm evening haze over the far meadow
    AddObject(engine, s, Mesh(Landscape, 0, 0, 600, 3600, 3000, 0, 8, 8, kLeaf, 65, 0, 0, 14, 12));
    // A ring of flowers: stem, blossom and a leaf, grouped and swaying together.
    const int sway = AddObject(engine, s, Mesh(Marker, 0, 0, 200, 0, 0, 0, 1, 1, 0, 0, 0, 5));
    // The sway marker at z 200 is the LinkGlobal parent of every stem and blossom, so this slow Y
    // turn carries the whole ring.
    AddModifiers(engine, s, sway, {Mod(AnimaSpeed, 0, 0, 0, 0, 4), Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateY)});
    for (int k = 0; k < 5; ++k) {
        // k = 0..4 gives x -440, -220, 0, 220, 440 and z -90, 90, -90, 90, -90, a zigzag row.
        const int x = (k - 2) * 220, z = (k % 2) * 180 - 90;
        const int stem = AddObject(engine, s, Linked(Mesh(TubeWithLoft, x, 0, z, 8, 8, 0, 6, 4, kStem, 65), sway, LinkGlobal));
        // The five EmptyModifier entries are the stem's path nodes. They run from y 0 to -380
        // while x bends out to 30 and back, and the fourth value falls 256, 230, 200, 180, 150.
        // After them come GlobalRotateX 64 and a sway whose pace 90 + 11k matches the blossom's.
        AddModifiers(engine, s, stem,
                     {Mod(EmptyModifier, 0, 0, 0, 256), Mod(EmptyModifier, 10, 0, -120, 230),
                      Mod(EmptyModifier, 30, 0, -240, 200), Mod(EmptyModifier, 20, 0, -330, 180),
                      Mod(EmptyModifier, 0, 0, -380, 150), Mod(GlobalRotateX, 0, 0, 0, 0, 64),
                      Mod(AnimaSpeed, 0, 0, 0, 0, 90 + 11 * k), Mod(AnimaSin, 0, 0, 0, 0, 5), Mod(GlobalRotateZ)});
        // The blossom at y -390 sits just past the stem's last node at -380. It shows kPetal, and
        // its material 66 also uses kPetal as a displacement map.
        const int flower = AddObject(engine, s, Linked(Mesh(LandscapeOnSphere, x, -390, z, 44, 44, 14, 16, 16, kPetal, 66), sway, LinkGlobal));
        // Stem and blossom share AnimaSpeed 90 + 11k and AnimaSin 5, so each pair sways in step.
        // The paces run 90, 101, 112, 123, 134 across the ring.
        AddModifiers(engine, s, flower, {Mod(GlobalRotateX, 0, 0, 0, 0, 50), Mod(AnimaSpeed, 0, 0, 0, 0, 90 + 11 * k),
                                         Mod(AnimaSin, 0, 0, 0, 0, 5), Mod(GlobalRotateZ)});
        // The flower's position is relative to the control, so it turns with the stem's sway.
        engine.scenes.Object(s, flower).position[1] = -390;
    }
    const int pollen = AddObject(engine, s, Mesh(Sprite, 0, -300, 200, 14, 14, 0, 1, 1, kPollen, 68, 1, 1));
    AddModifiers(engine, s, pollen, {Mod(AnimaSpeed, 12, 20, 0), Mod(AnimaSin, 200, 100, 0), Mod(Move)});
    // This adds 10 copies, and SetClone below is given the same 10, so the two counts change
    // together.
    for (int i = 0; i < 10; ++i) AddObject(engine, s, engine.scenes.Object(s, pollen));
    SetClone(engine, s, pollen, 15, 10, 7, 2424);
}

namespace {

// Telegraph poles in a row from the near left to the far right, and the two
// wires that sag between their crossbars.
constexpr int kPoles = 5;
// Both arrays are indexed together and need kPoles entries each. The gaps between poles shrink
// from 440 to 340 in x and from 370 to 350 in z.
constexpr int kPoleX[kPoles] = {-700, -260, 150, 520, 860}, kPoleZ[kPoles] = {-150, 220, 580, 930, 1280};

void AddTelegraphLine(EngineState& engine, int s, int texture, int material) {
    for (int p = 0; p < kPoles; ++p) {
        // Each pole is a Cylinder of length 250 at y -150, stood up by GlobalRotateX 64. The
        // crossbar Cube is at y -380, two units from the -378 where the wires attach.
        const int pole = AddObject(engine, s, Mesh(Cylinder, kPoleX[p], -150, kPoleZ[p], 11, 11, 250, 6, 2, texture, material));
        AddModifiers(engine, s, pole, {Mod(GlobalRotateX, 0, 0, 0, 0, 64)});
        AddObject(engine, s, Mesh(Cube, kPoleX[p], -380, kPoleZ[p], 70, 6, 6, 1, 1, texture, material));
    }
    for (int side : {-55, 55}) {
        // Four path nodes per span; the middle ones hang lower.
        constexpr int kSag[4] = {0, 34, 45, 34};
        // There is one tube per side. Its 4*(kPoles-1) = 16 matches the nodes the loop below adds,
        // four per span; the final node at the last pole makes 17 in all.
        const int wire = AddObject(engine, s, Mesh(TubeWithLoft, 0, 0, 0, 3, 3, 0, 4, 4 * (kPoles - 1), texture, material));
        for (int p = 0; p + 1 < kPoles; ++p)
            for (int k = 0; k < 4; ++k) {
                // k steps by a quarter span with integer division. For p = 0, k = 2 and side -55:
                // x = -700 + 440*2/4 - 55 = -535, z = -150 + 370*2/4 = 35 and y = -378 + 45 =
                // -333, the lowest point of the first span.
                const int x = kPoleX[p] + (kPoleX[p + 1] - kPoleX[p]) * k / 4 + side;
                const int z = kPoleZ[p] + (kPoleZ[p + 1] - kPoleZ[p]) * k / 4;
                AddModifiers(engine, s, wire, {Mod(EmptyModifier, x, -378 + kSag[k], z, 256)});
            }
        // Each span's loop stops one node short of the next pole, whose own node with sag 0 closes
        // the span. The last pole has no span after it, so its end node is added here at crossbar
        // height.
        AddModifiers(engine, s, wire, {Mod(EmptyModifier, kPoleX[kPoles - 1] + side, -378, kPoleZ[kPoles - 1], 256)});
    }
}

}  // namespace

void BuildWiresScene(EngineState& engine) {
    constexpr int kAurora = 95, kNight = 96, kPole = 97, kSnow = 98, kFlake = 99;
    // Soft rays that sway sideways, brightest along their lower edge and fading
    // out upwards and at both ends.
    SetTexture(engine, kAurora, 128, "aurora",
               {"Plasm(200,0,0,0);", "SinDistort(0,0,40,90);", "LGradient(0,0,0,255,255,255);", "Mixer(2,3,64,1,3);",
                "Clear();", "AddParticle(128,150,255,255,255,128,40);", "Mixer(4,6,64,1,3);", "Blur(1,0);"});
    SetTexture(engine, kNight, 256, "northsky",
               {"LGradient(0,2,12,10,40,60);", "AddStars(255,220);", "AddStars(140,130);", "Blur(1,0);"});
    SetTexture(engine, kPole, 32, "pole", {"LGradient(40,36,40,10,10,14);"});
    SetTexture(engine, kSnow, 128, "snow",
               {"Clouds(40,7,64);", "ScaleColor(70,75,90);", "LGradient(190,200,225,230,236,255);", "Mixer(1,3,90,220,0);",
                "AddStars(255,255);"});
    SetTexture(engine, kFlake, 64, "snowflake", {"AddParticle(128,128,255,255,255,100,40);"});
    SetMaterial(engine, 70, "aurora", {.ambient = {0.25f, 0.95f, 0.55f}});
    SetMaterial(engine, 71, "snow",
                {.diffuse = {0.4f, 0.5f, 0.62f}, .ambient = {0.05f, 0.08f, 0.12f}, .specular = {0.4f, 0.8f, 0.6f},
                 .power = 20});
    SetMaterial(engine, 72, "silhouette", {.diffuse = {0.05f, 0.05f, 0.06f}, .ambient = {0.02f, 0.02f, 0.03f}});
    SetMaterial(engine, 73, "northsun", {.diffuse = {0.4f, 0.7f, 0.65f}, .specular = {0.2f, 0.45f, 0.35f}});
    // The fog colour is 12/256, 36/256 and 52/256.
    SetMaterial(engine, 74, "northfog", {.ambient = {0.046875f, 0.140625f, 0.203125f}});
    SetMaterial(engine, 81, "aurorahigh", {.ambient = {0.8f, 0.25f, 0.9f}});
    SetMaterial(engine, 82, "flurry", {.ambient = {0.5f, 0.6f, 0.65f}});
    SetMaterial(engine, 83, "northglow", {.ambient = {0.12f, 0.15f, 0.14f}});
    SetCamera(engine, 1, 30, 0, -300, 600, 0, 100, -9000);

    const int s = 1;
    AddObject(engine, s, ScreenRect(0, 0, 256, 192, kNight, mat::kWhite, 0));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 73));
    AddModifiers(engine, s, sun, {Mod(Move, -40, 30, -60)});
    AddObject(engine, s, Special(Fog, 0, 0, 0, 74, 60, 260));
    AddObject(engine, s, Mesh(Landscape, 0, 100, 900, 2600, 2200, 0, 12, 12, kSnow, 71, 0, 0, 4, 4));
    AddTelegraphLine(engine, s, kPole, 72);
    // Curtains of light folding over the horizon, a violet one high behind them.
    AddBlackFog(engine, s, 60, 260);
    for (int k = 0; k < 4; ++k) {
        // k = 0..3 gives x -1250, -450, 350, 1150; y alternating -1000 and -1160; and z from 1300
        // to 1660 in steps of 120. Only k == 3 takes material 81.
        const int curtain = AddObject(engine, s, Mesh(Flat, -1250 + 800 * k, -1000 - 160 * (k % 2), 1300 + 120 * k, 1300,
                                                      600, 0, 24, 2, kAurora, k == 3 ? 81 : 70, 1, 1));
        // The Y turns 12, 4, -4, -12 fan the row out. Two AnimaSpeed/AnimaSin pairs each sit
        // directly before Waves1 and TexWavesU. The pace terms 20 + 7k and 25 + 6k give every
        // curtain its own rate.
        AddModifiers(engine, s, curtain,
                     {Mod(GlobalRotateY, 0, 0, 0, 0, 12 - 8 * k), Mod(AnimaSpeed, 0, 0, 0, 20 + 7 * k, 30),
                      Mod(AnimaSin, 0, 0, 0, 40, 20), Mod(Waves1, 0, 0, 0, 90, 40),
                      Mod(AnimaSpeed, 0, 0, 0, 0, 25 + 6 * k), Mod(AnimaSin, 0, 0, 0, 0, 40),
                      Mod(TexWavesU, 0, 0, 0, 64, 60)});
    }
    // Snow drifting down past the wires.
    const int flake = AddObject(engine, s, Mesh(Sprite, 0, -300, 400, 9, 9, 0, 1, 1, kFlake, 82, 1, 1));
    // The flake drifts with AnimaSpeed 30, 40 and AnimaSin 60 over a cycle of 500.
    AddModifiers(engine, s, flake, {Mod(AnimaSpeed, 30, 40), Mod(AnimaSin, 60), Mod(AnimaCycle, 0, 500), Mod(Move)});
    // This spreads the flake like a rain sheet: the same 13 and 30, with 11 and 101 in place of 12
    // and 606 + k.
    AddClones(engine, s, flake, 13, 30, 11, 101);
    // This adds the shared glow texture with material 83, as the rain scene does with 80.
    AddGlow(engine, s, tex::kGlow, 83);
}
