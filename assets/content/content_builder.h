#pragma once
// Small helpers that fill the engine's tables with the default content: scene
// objects with their modifiers and clone records, materials, camera slots and
// texture programs given in their text form.
#include <initializer_list>
#include <string>
#include <vector>

#include "render/engine_state.h"

// Appends an object to `scene` and returns its index.
int AddObject(EngineState& engine, int scene, const SceneObject& object);

// Appends modifiers to an object's list.
void AddModifiers(EngineState& engine, int scene, int object, std::initializer_list<Modifier> modifiers);

void SetClone(EngineState& engine, int scene, int object, int type, int count, int c1, int c2 = 0);

// Appends `count` copies of `object` (the slots its clones rewrite every frame)
// and gives it that clone record.
void AddClones(EngineState& engine, int scene, int object, int type, int count, int c1, int c2 = 0);

// A soft glow over everything drawn so far: the picture is copied into the
// render target `target` and added back twice, slightly enlarged, through
// `material` (whose ambient colour sets the strength).
void AddGlow(EngineState& engine, int scene, int target, int material);

// Fog into black for the blended objects that follow (the fog object itself is
// handled in the blended pass): added light then fades to nothing with distance
// instead of to the fog colour of the opaque objects.
void AddBlackFog(EngineState& engine, int scene, int start, int end);

// A modifier entry: type, then centre x, y, z, p1 and p2 as the pack stores them.
inline Modifier Mod(int type, int x = 0, int y = 0, int z = 0, int p1 = 0, int p2 = 0) {
    return Modifier{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z),
                    static_cast<int16_t>(p1), static_cast<int16_t>(p2), static_cast<uint8_t>(type)};
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct MaterialSpec {
    Rgb diffuse;
    Rgb ambient;
    Rgb specular;
    int power = 255;
    int stage1Blend = 0, stage1Texture = 0;
    int stage2Blend = 0, stage2Texture = 0;
    int displacementMap = 0, displacementDepth = 0;
};

void SetMaterial(EngineState& engine, int index, const std::string& name, const MaterialSpec& spec);

// zoom as stored (64 = 1.0), roll as stored (100 = 1 radian).
void SetCamera(EngineState& engine, int slot, int zoom64, int pivotX, int pivotY, int pivotZ, int eyeX, int eyeY,
               int eyeZ, int roll100 = 0);

// A texture slot with its program given as stage lines ("Blur(2,10);"). Fails
// loudly (throws) when a line does not read back as a known command.
void SetTexture(EngineState& engine, int slot, int size, const std::string& name,
                const std::vector<std::string>& stages, int type = 0);

// Names of slots already given, so that two scenes never claim the same one.
void ClaimTexture(int slot);
void ClaimMaterial(int index);
// Forgets every claim, for a fresh build of the content.
void ResetClaims();
