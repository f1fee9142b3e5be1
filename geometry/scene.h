#pragma once
// Scene tables: 64 scenes of up to 255 objects, each object slot holding its
// record, its modifier list and its clone record. The tables are plain data;
// content fills them, the mesh build and the frame read them.
#include <array>
#include <cstdint>
#include <memory>

constexpr int kSceneCount = 64;
constexpr int kObjectSlots = 256;
constexpr int kModifierSlots = 64;

enum ObjectKind : uint8_t {
    Sphere = 0,
    Tube = 1,
    Cylinder = 2,
    Tank = 3,
    Flat = 4,
    Landscape = 5,
    LandscapeOnSphere = 6,
    LandscapeOnTube = 7,
    Cube = 8,
    LandscapeOnCubeOut = 9,
    LandscapeOnCubeIn = 10,
    Postprocessor = 11,
    ClearZBuffer = 12,
    Torus = 13,
    LandscapeOnTorus = 14,
    Sun = 15,
    Lamp = 16,
    TubeWithLoft = 17,
    TubeWithLoft2 = 18,
    CopyToTexture = 19,
    SceneRender = 20,
    Fog = 21,
    Sprite = 22,
    Hemisphere = 23,
    CalcTexture = 24,
    SetTexFilter = 25,
    SetShadeMode = 26,
    Marker = 27,
    FlipCameraTargetX = 28,
};

enum LinkMode : uint8_t { LinkNone = 0, LinkLocal = 1, LinkGlobal = 2 };

struct SceneObject {
    int16_t position[3] = {0, 0, 0};  // 64 units = 1 scene unit
    int16_t size[3] = {0, 0, 0};
    uint8_t kind = 0;
    uint8_t columns = 0;
    uint8_t rows = 0;
    uint8_t repeatU = 0;
    uint8_t repeatV = 0;
    uint8_t material = 0;
    uint8_t texture = 0;
    uint8_t blend = 0;
    uint8_t normalMode = 0;
    uint8_t controlObject = 0;
    uint8_t linkMode = 0;
};

struct Modifier {
    int16_t x = 0, y = 0, z = 0;
    int16_t p1 = 0;
    int16_t p2 = 0;
    uint8_t type = 0;
};

struct ModifierList {
    uint8_t count = 0;
    std::array<Modifier, kModifierSlots> entries{};
};

struct CloneSpec {
    uint8_t type = 0;
    uint8_t count = 0;
    int16_t c1 = 0;
    int16_t c2 = 0;
};

struct ObjectSlot {
    SceneObject object;
    ModifierList modifiers;
    CloneSpec clone;
};

struct SceneTable {
    uint8_t sceneCount = 1;
    uint8_t currentScene = 21;
    std::array<uint8_t, kSceneCount> objectCount{};
    std::array<uint8_t, kSceneCount> currentObject{};
    // 64 x 256 slots, flat index scene * 256 + object.
    std::unique_ptr<ObjectSlot[]> slots = std::make_unique<ObjectSlot[]>(kSceneCount * kObjectSlots);

    ObjectSlot& Slot(int scene, int object) { return slots[scene * kObjectSlots + object]; }
    const ObjectSlot& Slot(int scene, int object) const { return slots[scene * kObjectSlots + object]; }
    SceneObject& Object(int scene, int object) { return Slot(scene, object).object; }
    const SceneObject& Object(int scene, int object) const { return Slot(scene, object).object; }
};

// The start-up default: scene 0 holds one object, and object 0 of the current
// scene becomes a 32 x 32 unit sphere.
void InitSceneTable(SceneTable& scenes);
