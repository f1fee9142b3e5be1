/*
 * Fills the engine's scene, material, camera and texture tables with content, throwing
 * std::runtime_error on any mistake. Two function-local sets record the texture slots and
 * materials handed out; ResetClaims must run before each fresh build, or a second build fails on
 * its first claim. AddObject grows a scene and the scene count together, and the modifier, clone
 * and glow helpers build on the indices it returns. SetTexture checks a program twice: through the
 * interpreter's reader, then line by line against the command catalogue.
 */
#include "assets/content/content_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>

#include "assets/content/layout.h"
#include "assets/content/objects.h"
#include "texture/catalogue.h"
#include "texture/program_text.h"

namespace {

// A function-local static, so the set exists on first use and lasts for the whole run.
std::set<int>& ClaimedTextures() {
    static std::set<int> claimed;
    return claimed;
}

std::set<int>& ClaimedMaterials() {
    static std::set<int> claimed;
    return claimed;
}

MaterialColor Color(Rgb c) { return MaterialColor{c.r, c.g, c.b, 0}; }

}  // namespace

void ResetClaims() {
    ClaimedTextures().clear();
    ClaimedMaterials().clear();
}

void ClaimTexture(int slot) {
    // Slots 0..249 only; insert returning false marks a slot already claimed, also an error.
    if (slot < 0 || slot >= 250 || !ClaimedTextures().insert(slot).second)
        throw std::runtime_error("texture slot " + std::to_string(slot) + " is given twice or out of range");
}

void ClaimMaterial(int index) {
    // Materials 0..254 only, with duplicates rejected the same way.
    if (index < 0 || index >= 255 || !ClaimedMaterials().insert(index).second)
        throw std::runtime_error("material " + std::to_string(index) + " is given twice or out of range");
}

int AddObject(EngineState& engine, int scene, const SceneObject& object) {
    SceneTable& scenes = engine.scenes;
    // The new object's index is the current count; the count is stored in a byte, so 255 objects
    // is the limit.
    const int index = scenes.objectCount[scene];
    if (index >= 255) throw std::runtime_error("scene " + std::to_string(scene) + " is full");
    scenes.Object(scene, index) = object;
    scenes.objectCount[scene] = static_cast<uint8_t>(index + 1);
    // sceneCount covers the highest scene written to, e.g. adding to scene 25 raises it to at
    // least 26.
    if (scene + 1 > scenes.sceneCount) scenes.sceneCount = static_cast<uint8_t>(scene + 1);
    return index;
}

void AddModifiers(EngineState& engine, int scene, int object, std::initializer_list<Modifier> modifiers) {
    ModifierList& list = engine.scenes.Slot(scene, object).modifiers;
    for (const Modifier& m : modifiers) {
        // Modifiers added before the list filled stay in it when this throws.
        if (list.count >= kModifierSlots) throw std::runtime_error("modifier list full");
        list.entries[list.count++] = m;
    }
}

void SetClone(EngineState& engine, int scene, int object, int type, int count, int c1, int c2) {
    // The object and its `count` clone slots after it must already exist: object 3 with count 2
    // needs objects 4 and 5, so objectCount of at least 6.
    if (object + count >= engine.scenes.objectCount[scene])
        throw std::runtime_error("clone slots beyond the objects of scene " + std::to_string(scene));
    engine.scenes.Slot(scene, object).clone =
        CloneSpec{static_cast<uint8_t>(type), static_cast<uint8_t>(count), static_cast<int16_t>(c1),
                  static_cast<int16_t>(c2)};
}

void AddClones(EngineState& engine, int scene, int object, int type, int count, int c1, int c2) {
    // Copies go after the scene's last object, so they are the slots right after `object` only
    // when `object` is that last object.
    for (int i = 0; i < count; ++i) AddObject(engine, scene, engine.scenes.Object(scene, object));
    SetClone(engine, scene, object, type, count, c1, c2);
}

void AddGlow(EngineState& engine, int scene, int target, int material) {
    AddObject(engine, scene, Mesh(CopyToTexture, 0, 0, 0, 0, 0, 0, 0, 0, target, 0, 1, 1));
    // Zoomed about the texture's centre: the bright parts spread outwards.
    for (int zoom : {126, 122}) {
        const int halo = AddObject(engine, scene, ScreenRect(0, 0, 256, 192, target, material, 1));
        AddModifiers(engine, scene, halo, {Mod(modt::TexMove, 0, 0, 0, -64, -64), Mod(modt::TexZoom, 0, 0, 0, zoom, zoom),
                                           Mod(modt::TexMove, 0, 0, 0, 64, 64)});
    }
}

void AddBlackFog(EngineState& engine, int scene, int start, int end) {
    SceneObject fog = Special(Fog, 0, 0, 0, mat::kBlack, start, end);
    fog.blend = 1;
    AddObject(engine, scene, fog);
}

void SetMaterial(EngineState& engine, int index, const std::string& name, const MaterialSpec& spec) {
    ClaimMaterial(index);
    Material& m = engine.materials.materials[index];
    m.diffuse = Color(spec.diffuse);
    m.ambient = Color(spec.ambient);
    m.specular = Color(spec.specular);
    m.power = static_cast<float>(spec.power);
    // Zero-filled, then copied leaving room for a terminator, so a long name is cut short and
    // still ends in a zero byte.
    std::memset(m.materialName, 0, sizeof m.materialName);
    std::strncpy(m.materialName, name.c_str(), sizeof m.materialName - 1);
    m.stage1Blend = static_cast<uint8_t>(spec.stage1Blend);
    m.stage1Texture = static_cast<uint8_t>(spec.stage1Texture);
    m.stage2Blend = static_cast<uint8_t>(spec.stage2Blend);
    m.stage2Texture = static_cast<uint8_t>(spec.stage2Texture);
    m.displacementMap = spec.displacementMap;
    m.displacementDepth = spec.displacementDepth;
}

void SetCamera(EngineState& engine, int slot, int zoom64, int pivotX, int pivotY, int pivotZ, int eyeX, int eyeY,
               int eyeZ, int roll100) {
    CameraSlot& c = engine.cameras.slots[slot];
    // zoom64 of 96 gives 1.5; roll100 of 157 gives 1.57 radians.
    c.zoom = zoom64 / 64.0;
    c.pivotX = pivotX, c.pivotY = pivotY, c.pivotZ = pivotZ;
    c.eyeX = eyeX, c.eyeY = eyeY, c.eyeZ = eyeZ;
    c.roll = roll100 * 0.01;
}

void SetTexture(EngineState& engine, int slot, int size, const std::string& name,
                const std::vector<std::string>& stages, int type) {
    ClaimTexture(slot);
    // Wraps the stage lines in the text layout the program reader takes: a header line, tsize,
    // ttype and tname, one stage per line, then end.
    std::string text = "texture generation log\ntsize=" + std::to_string(size) + ";\nttype=" +
                       std::to_string(type) + ";\ntname=" + name + ";\n";
    for (const std::string& s : stages) text += s + "\n";
    text += "end\n";
    TextureState& state = engine.textures;
    state.currentTexture = slot;
    // stageCount starts at 1 and must end at stages + 1, so each line has to add exactly one
    // stage.
    state.stageCount = 1;
    std::string problem;
    const ProgramReadResult r = ReadTextureProgram(
        state, text, 0, [&](const std::string& message, int stage) { problem = message + " at stage " + std::to_string(stage); });
    // A read failure, an unfinished program, a reported stage problem or a wrong stage count each
    // reject the slot.
    if (!r.ok || !r.complete || !problem.empty() || state.stageCount != static_cast<int>(stages.size()) + 1)
        throw std::runtime_error("texture slot " + std::to_string(slot) + " (" + name + "): " + r.error + problem);
    Texture& t = state.slots[slot];
    t.programLength = state.stageCount;
    t.size = size;
    t.type = type;
    // Every stage line must name its command exactly once with the right count of values.
    for (size_t i = 0; i < stages.size(); ++i) {
        const int command = t.program[i + 1].command;
        const auto& row = CommandCatalogue()[command];
        const std::string& line = stages[i];
        const size_t commas = static_cast<size_t>(std::count(line.begin(), line.end(), ','));
        // Values between commas, so paramCount - 1 commas, e.g. 2 for three parameters; for
        // kDrwTxtCommand only the name prefix is checked.
        const size_t expected = row.paramCount == 0 ? 0 : row.paramCount - 1 + (command == kDrwTxtCommand ? 1 : 0);
        if (line.rfind(std::string(row.name) + "(", 0) != 0 || (command != kDrwTxtCommand && commas != expected))
            throw std::runtime_error("texture slot " + std::to_string(slot) + ": stage \"" + line +
                                     "\" does not match the command's parameters");
    }
    // stageCount returns to 1 so the next SetTexture starts from the same state.
    state.stageCount = 1;
}
