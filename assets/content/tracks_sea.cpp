// Track scenes by the water and in orbit: "GLASS HORIZON" (scene 16),
// "MIDNIGHT FERRY" (scene 8) and "VELVET ORBIT" (scene 17).
// Cameras look along +z with y downwards on the screen; grounds are
// landscapes (the X-Z plane, heights along -y).
#include "assets/content/content_builder.h"
#include "assets/content/default_content.h"
#include "assets/content/layout.h"
#include "assets/content/objects.h"

using namespace modt;

namespace {

// Rolling waves on a landscape: the sea is shifted along x by a saw that spans
// one wavelength of the first wave, so the waves travel without a seam.
void AddTravellingWaves(EngineState& engine, int scene, int object) {
    // The modifiers act in list order. The first Move shifts the sea by a saw of 100 before
    // GlobalWaves bends it, and the second Move applies the same saw negated to -100 after it. The
    // shift taken on before the waves is therefore given back after them, while the waves
    // themselves travel.
    AddModifiers(engine, scene, object,
                 {Mod(AnimaSpeed, 6), Mod(AnimaCycle, 100), Mod(Move), Mod(AnimaCycle),
                  Mod(GlobalWaves, 4, 0, 3, 22, 30), Mod(AnimaCycle, -100), Mod(Move)});
}

}  // namespace

void BuildGlassScene(EngineState& engine) {
    // Texture slots 30 to 34 differ from the numbers every other scene in these files spells out,
    // such as 35 to 39 for the orbit and 50 to 54 for the ferry, so building this scene does not
    // replace their textures.
    constexpr int kSky = 30, kSea = 31, kSun = 32, kShard = 33, kGlint = 34;
    SetTexture(engine, kSky, 256, "dawnsky",
               {"LGradient(30,40,110,255,170,120);", "Clouds(60,9,64);", "ScaleColor(120,100,90);",
                "Mixer(1,3,255,110,0);", "SinDistort(0,0,20,40);", "Blur(1,0);"});
    SetTexture(engine, kSea, 128, "glasswater",
               {"Plasm(128,0,255,40);", "SinColor(90,140,200,96);", "Emboss();", "ScaleColor(60,110,150);"});
    SetTexture(engine, kSun, 128, "dawnsun",
               {"AddParticle(128,128,255,220,170,128,22);", "AddParticle(128,128,255,250,230,40,72);", "CopyBlueToAlfa();"});
    SetTexture(engine, kShard, 128, "shard",
               {"Julia(160,140);", "Invert();", "AdjustColor(100,140,160);", "CrossFade(64,0);",
                "CrossFade(64,1);", "ScaleColor(150,120,170);"});
    // What the glass water mirrors: a dim dawn with a bright band where the sun sits.
    SetTexture(engine, kGlint, 128, "glassglint",
               {"LGradient(10,6,26,70,36,28);", "Box(128,150,255,30,200,130,80);", "Blur(4,0);",
                "Clouds(40,21,64);", "Mixer(3,4,255,60,0);"});
    // Stage one blends the glint texture over the water with mode 4. This is how the sea picks up
    // the bright band drawn into kGlint.
    SetMaterial(engine, 20, "glasssea",
                {.diffuse = {0.25f, 0.4f, 0.62f}, .ambient = {0.08f, 0.1f, 0.22f}, .specular = {0.8f, 0.6f, 0.4f},
                 .power = 24, .stage1Blend = 4, .stage1Texture = kGlint});
    SetMaterial(engine, 21, "glasssun", {.diffuse = {1, 0.8f, 0.65f}, .specular = {1, 0.9f, 0.7f}});
    SetMaterial(engine, 22, "glassglow", {.ambient = {1, 0.9f, 0.8f}});
    SetMaterial(engine, 23, "glassshard",
                {.diffuse = {0.3f, 0.35f, 0.5f}, .ambient = {0.1f, 0.1f, 0.16f}, .specular = {0.7f, 0.6f, 0.5f},
                 .power = 8});
    SetMaterial(engine, 24, "glassfog", {.ambient = {0.9375f, 0.65625f, 0.53125f}});
    // The first argument is the scene number, the same 16 as s below.
    SetCamera(engine, 16, 30, 0, -60, 0, 0, -3000, -9000);

    const int s = 16;
    // The sky only above the water: the sea covers the lower part of the picture.
    AddObject(engine, s, ScreenRect(0, -96, 256, 96, kSky, mat::kWhite, 0));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 21));
    // No Anima modifier comes before this Move, so the offset (0, 30, -80) stays fixed rather than
    // animating.
    AddModifiers(engine, s, sun, {Mod(Move, 0, 30, -80)});
    // As with every fog here, only the material's ambient is set. Material 24 gives a warm tone,
    // where the ferry's fog 44 is a dark blue.
    AddObject(engine, s, Special(Fog, 0, 0, 0, 24, 60, 300));
    AddObject(engine, s, Mesh(Sprite, 0, -140, 4000, 900, 900, 0, 1, 1, kSun, 22, 6, 1));  // the low sun
    // y grows downwards, so y 60 puts the sea below the shards at -120 and the low sun at -140.
    const int sea = AddObject(engine, s, Mesh(Landscape, 0, 60, 1200, 2400, 2400, 0, 30, 30, kSea, 20, 0, 0, 6, 6));
    AddTravellingWaves(engine, s, sea);
    // Glass shards drifting over the water, scattered once and turning together.
    const int shard = AddObject(engine, s, Mesh(Cube, 0, -120, 500, 40, 56, 4, 1, 1, kShard, 23, 1, 3));
    // The first two modifiers set up a sine. The turn about y and the closing Move after it follow
    // that sine, while the turn about x carries its own fixed value of 20.
    AddModifiers(engine, s, shard,
                 {Mod(AnimaSpeed, 0, 60, 0, 0, 20), Mod(AnimaSin, 0, 40, 0, 0, 64), Mod(GlobalRotateY),
                  Mod(GlobalRotateX, 0, 0, 0, 0, 20), Mod(Move)});
    // The loop adds 9 copies, which matches the count of 9 passed to SetClone on the next line.
    // The lanterns and moons keep the same pairing with 3.
    for (int i = 0; i < 9; ++i) AddObject(engine, s, engine.scenes.Object(s, shard));
    SetClone(engine, s, shard, 13, 9, 5, 1601);
}

void BuildFerryScene(EngineState& engine) {
    constexpr int kNight = 50, kWater = 51, kHull = 52, kLantern = 53, kMoon = 54;
    // This texture serves twice: as the backdrop above the water and as stage one of the water
    // material 40.
    SetTexture(engine, kNight, 256, "nightsky",
               {"LGradient(2,4,16,20,30,70);", "AddStars(255,200);", "AddStars(200,120);", "Clouds(30,3,64);",
                "ScaleColor(20,24,50);", "Mixer(3,5,200,255,0);"});
    SetTexture(engine, kWater, 128, "nightwater",
               {"Clouds(20,5,32);", "SinColor(30,60,120,180);", "Blur(1,0);", "ScaleColor(60,90,160);"});
    // A pale band and three warm squares at x 64, 128 and 192 are drawn over the base. All three
    // linked ferry parts share this texture.
    SetTexture(engine, kHull, 128, "hull",
               {"ChessField(255,31);", "ScaleColor(90,40,30);", "AddNoise(40);", "Box(128,60,255,20,230,230,220);",
                "Box(64,100,24,24,255,210,120);", "Box(128,100,24,24,255,210,120);",
                "Box(192,100,24,24,255,210,120);"});
    SetTexture(engine, kLantern, 64, "lantern", {"AddParticle(128,128,255,200,110,128,45);"});
    SetTexture(engine, kMoon, 128, "moon",
               {"Circle(128,128,80,230,230,210);", "Cells(166,233,166,120);", "Mixer(1,2,255,90,5);",
                "Blur(2,0);", "AddParticle(128,128,170,170,190,128,22);"});
    // Stage one uses kNight with blend mode 1, so the water carries the same stars as the sky
    // rectangle.
    SetMaterial(engine, 40, "ferrywater",
                {.diffuse = {0.12f, 0.16f, 0.3f}, .ambient = {0.03f, 0.05f, 0.12f}, .specular = {0.55f, 0.45f, 0.3f},
                 .power = 30, .stage1Blend = 1, .stage1Texture = kNight});
    SetMaterial(engine, 41, "ferryhull", {.diffuse = {0.8f, 0.7f, 0.6f}, .ambient = {0.3f, 0.25f, 0.25f}});
    SetMaterial(engine, 42, "lanternlight", {.diffuse = {1, 0.7f, 0.3f}, .specular = {1, 0.8f, 0.4f}});
    // Material 43 is used three times: by the Sun object that lights the scene, the moon sprite
    // and the lantern glow sprites.
    SetMaterial(engine, 43, "moonlight", {.diffuse = {0.35f, 0.4f, 0.6f}, .ambient = {0.9f, 0.9f, 1},
                                          .specular = {0.6f, 0.6f, 0.8f}});
    SetMaterial(engine, 44, "ferryfog", {.ambient = {0.03125f, 0.046875f, 0.125f}});
    SetCamera(engine, 8, 44, -60, -60, 300, -60, -1700, -9000);

    const int s = 8;
    AddObject(engine, s, ScreenRect(0, -88, 256, 104, kNight, mat::kWhite, 0));  // sky above the water
    const int moon = AddObject(engine, s, Special(Sun, 0, 0, 0, 43));
    AddModifiers(engine, s, moon, {Mod(Move, 30, 40, -60)});
    // Lanterns on the ferry, swinging with it.
    const int lamp = AddObject(engine, s, Special(Lamp, 0, -100, 300, 42, 1200, 16, 0));
    // The lamp is not linked to the boat. It swings on its own sine at speed 180 instead of
    // following the marker, which uses 150.
    AddModifiers(engine, s, lamp, {Mod(AnimaSpeed, 0, 180), Mod(AnimaSin, 0, 10), Mod(Move)});
    AddObject(engine, s, Special(Fog, 0, 0, 0, 44, 50, 260));
    AddObject(engine, s, Mesh(Sprite, 500, -600, 2400, 150, 150, 0, 1, 1, kMoon, 43, 1, 1));
    // It gets the same travelling waves as the glass sea, on a smaller 2000 by 2000 sheet with a
    // 28 by 28 grid.
    const int water = AddObject(engine, s, Mesh(Landscape, 0, 60, 900, 2000, 2000, 0, 28, 28, kWater, 40, 0, 0, 5, 5));
    AddTravellingWaves(engine, s, water);
    // The ferry: a control object rocks the hull, the cabin and the lanterns as one body.
    const int boat = AddObject(engine, s, Mesh(Marker, -60, 20, 300, 0, 0, 0, 1, 1, 0, 0, 0, 5));
    // Two chains share one list. The first sine drives the roll about z and the bob through Move.
    // The second AnimaSpeed and AnimaCycle then drive a slow turn about y.
    AddModifiers(engine, s, boat,
                 {Mod(AnimaSpeed, 0, 150, 0, 0, 120), Mod(AnimaSin, 0, 8, 0, 0, 6), Mod(GlobalRotateZ),
                  Mod(Move), Mod(AnimaSpeed, 0, 0, 0, 0, 2), Mod(AnimaCycle, 0, 0, 0, 0, 128),
                  Mod(GlobalRotateY, 0, 0, 0, 0, 0)});
    // The boat marker has texture and material 0, so it acts only as the pivot. Each part is
    // linked to it with LinkGlobal and placed by offsets from it.
    AddObject(engine, s, Linked(Mesh(Cube, 0, -10, 0, 180, 30, 60, 1, 1, kHull, 41), boat, LinkGlobal));
    AddObject(engine, s, Linked(Mesh(Cube, -30, -60, 0, 90, 26, 44, 1, 1, kHull, 41), boat, LinkGlobal));
    AddObject(engine, s, Linked(Mesh(Cylinder, 40, -110, 0, 12, 12, 40, 8, 2, kHull, 41), boat, LinkGlobal));
    const int glow = AddObject(engine, s, Linked(Mesh(Sprite, -150, -50, 0, 40, 40, 0, 1, 1, kLantern, 43, 1, 1),
                                                 boat, LinkGlobal));
    // The three copies match the count of 3 passed to SetClone, so the original glow plus its
    // copies form four lantern sprites.
    for (int i = 0; i < 3; ++i) AddObject(engine, s, engine.scenes.Object(s, glow));
    SetClone(engine, s, glow, 3, 3, 100);
}

void BuildOrbitScene(EngineState& engine) {
    // Slots 35 to 39 do not overlap with the glass scene's 30 to 34 or the ferry's 50 to 54.
    constexpr int kSpace = 35, kPlanet = 36, kRing = 37, kMoonTex = 38, kHeight = 39;
    SetTexture(engine, kSpace, 256, "space",
               {"Clouds(80,21,128);", "ScaleColor(40,20,90);", "AddStars(255,255);", "Twirl(128,128,128,160,110);"});
    SetTexture(engine, kPlanet, 256, "planet",
               {"Clouds(30,12,128);", "SinColor(60,40,150,120);", "SinDistort(30,60,0,0);", "Sharpen();",
                "AdjustColor(150,128,140);"});
    SetTexture(engine, kRing, 128, "ringbands",
               {"Plasm(255,0,0,0);", "SinColor(200,180,240,220);", "Roll(0,0,1);", "ScaleColor(150,120,170);"});
    SetTexture(engine, kMoonTex, 64, "moonrock", {"Cells(166,200,120,180);", "Emboss();", "ScaleColor(150,140,130);"});
    // This map is used only as displacementMap of material 25, which pushes out the planet's
    // LandscapeOnSphere mesh.
    SetTexture(engine, kHeight, 64, "planetheight", {"Cells(100,180,200,200);", "Invert();", "Blur(1,0);", "ScaleColor(30,30,30);"});
    SetMaterial(engine, 25, "planet",
                {.diffuse = {0.9f, 0.8f, 1}, .ambient = {0.12f, 0.1f, 0.2f}, .specular = {0.6f, 0.6f, 1}, .power = 15,
                 .displacementMap = kHeight, .displacementDepth = 1});
    SetMaterial(engine, 26, "rings", {.ambient = {0.25f, 0.22f, 0.35f}});
    SetMaterial(engine, 27, "orbitsun", {.diffuse = {1, 0.95f, 0.9f}, .specular = {1, 1, 1}});
    SetMaterial(engine, 28, "moons", {.diffuse = {0.9f, 0.85f, 0.8f}, .ambient = {0.1f, 0.1f, 0.12f}});
    SetCamera(engine, 17, 18, 0, 0, 0, 0, -2600, -9000);

    const int s = 17;
    // Unlike the glass and ferry skies, the space backdrop fills the whole 256 by 192 screen, as
    // no ground hides its lower part.
    AddObject(engine, s, ScreenRect(0, 0, 256, 192, kSpace, mat::kWhite, 0));
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 27));
    AddModifiers(engine, s, sun, {Mod(Move, 60, 20, 30)});
    // The planet: a sphere pushed out by a cell map, turning slowly.
    const int planet = AddObject(engine, s, Mesh(LandscapeOnSphere, 0, 0, 0, 200, 200, 200, 40, 32, kPlanet, 25, 0, 0));
    // The cycle drives the spin about z. The empty AnimaCycle comes between that spin and the
    // fixed tilt of 60 about x, and the orbit control below uses the same pattern.
    AddModifiers(engine, s, planet, {Mod(AnimaSpeed, 0, 0, 0, 0, 3), Mod(AnimaCycle, 0, 0, 0, 0, 128),
                                     Mod(GlobalRotateZ), Mod(AnimaCycle), Mod(GlobalRotateX, 0, 0, 0, 0, 60)});
    // Flat rings, tilted towards the camera.
    const int ring = AddObject(engine, s, Mesh(Torus, 0, 0, 0, 1, 40, 330, 4, 48, kRing, 26, 1, 1));
    // No Anima modifier precedes these rotations, so the rings hold one fixed pose: a turn of 64
    // about z, a tilt of -14 about x, then a further 10 about z.
    AddModifiers(engine, s, ring, {Mod(GlobalRotateZ, 0, 0, 0, 0, 64), Mod(GlobalRotateX, 0, 0, 0, 0, -14),
                                   Mod(GlobalRotateZ, 0, 0, 0, 0, 10)});
    // Three moons in a ring around a turning control object.
    const int orbit = AddObject(engine, s, Mesh(Marker, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 5));
    // The control turns about y at speed 8, faster than the planet's 3, and carries a fixed tilt
    // of -10 about x.
    AddModifiers(engine, s, orbit, {Mod(AnimaSpeed, 0, 0, 0, 0, 8), Mod(AnimaCycle, 0, 0, 0, 0, 128),
                                    Mod(GlobalRotateY), Mod(AnimaCycle), Mod(GlobalRotateX, 0, 0, 0, 0, -10)});
    // Linking the moon to the orbit marker with LinkGlobal lets the marker's turn carry it. The
    // three copies added next are taken from this linked object.
    const int moon = AddObject(engine, s, Linked(Mesh(Sphere, 0, 0, 0, 30, 30, 30, 12, 8, kMoonTex, 28), orbit, LinkGlobal));
    // Clone type 8 places the three copies on a ring around the first, which
    // stays hidden inside the planet.
    for (int i = 0; i < 3; ++i) AddObject(engine, s, engine.scenes.Object(s, moon));
    // The count of 3 matches the three copies added by the loop above.
    SetClone(engine, s, moon, 8, 3, 460);
}
