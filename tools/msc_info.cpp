// msc info PACK: a readable summary of a pack: its scenes with their objects,
// the materials and textures the objects use, and the timeline.
#include <cstdio>
#include <map>
#include <set>

#include "tools/msc_pack.h"

namespace {

// Names indexed by an object's kind value, used only for printing.
const char* const kKindNames[] = {
    "Sphere", "Tube", "Cylinder", "Tank", "Flat", "Landscape", "LandscapeOnSphere", "LandscapeOnTube", "Cube",
    "LandscapeOnCubeOut", "LandscapeOnCubeIn", "Postprocessor", "ClearZBuffer", "Torus", "LandscapeOnTorus", "Sun",
    "Lamp", "TubeWithLoft", "TubeWithLoft2", "CopyToTexture", "SceneRender", "Fog", "Sprite", "Hemisphere",
    "CalcTexture", "SetTexFilter", "SetShadeMode", "Marker", "FlipCameraTargetX"};

// A kind past the table's end prints as "kind N" instead of an entry from the table.
std::string KindName(int kind) {
    return kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "kind " + std::to_string(kind);
}

// Values come in ascending order, as a std::set keeps them, joined by spaces; an empty set prints
// "none".
std::string Join(const std::set<int>& values) {
    std::string s;
    for (int v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s.empty() ? "none" : s;
}

// Besides printing, adds every material and texture the scene's objects name to the caller's sets,
// which MscInfo gathers across all scenes.
void PrintScene(const SceneTable& scenes, int s, std::set<int>& materials, std::set<int>& textures) {
    const int count = scenes.objectCount[s];
    std::map<std::string, int> kinds;
    std::string renders;
    for (int k = 0; k < count; ++k) {
        const SceneObject& o = scenes.Object(s, k);
        // The map sorts kinds by name and counts repeats, so the summary reads, for example, "Cube
        // x3, Sphere".
        ++kinds[KindName(o.kind)];
        materials.insert(o.material);
        textures.insert(o.texture);
        // For a SceneRender object, the first two position values are printed as the scene it
        // draws and the camera it uses.
        if (o.kind == SceneRender)
            renders += " [object " + std::to_string(k) + " draws scene " + std::to_string(o.position[0]) +
                       " with camera " + std::to_string(o.position[1]) + "]";
    }
    std::string list;
    for (const auto& [name, n] : kinds) list += (list.empty() ? "" : ", ") + name + (n > 1 ? " x" + std::to_string(n) : "");
    std::printf("  scene %2d: %3d objects%s%s%s\n", s, count, list.empty() ? "" : ": ", list.c_str(), renders.c_str());
    // By index, as "msc mesh --object K" takes them.
    for (int k = 0; k < count; ++k) {
        const SceneObject& o = scenes.Object(s, k);
        std::printf("    object %3d: %s, material %d, texture %d, %d rows x %d columns\n", k, KindName(o.kind).c_str(),
                    o.material, o.texture, o.rows, o.columns);
    }
}

}  // namespace

// Exit codes: 2 for a wrong argument count, 1 when the pack cannot be opened, 0 otherwise.
int MscInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: msc info PACK\n");
        return 2;
    }
    ToolPack pack;
    std::string error;
    if (!OpenPackForTool(args[0], "", pack, error)) {
        std::fprintf(stderr, "msc info: %s\n", error.c_str());
        return 1;
    }
    const EngineState& e = *pack.engine;
    std::printf("%s\n  font: %s%s\n  scenes: %d\n", args[0].c_str(), pack.content->fontName.c_str(),
                pack.fontPath.empty() ? " (not found)" : "", e.scenes.sceneCount);
    std::set<int> materials, textures;
    for (int s = 0; s < e.scenes.sceneCount; ++s) PrintScene(e.scenes, s, materials, textures);
    // A material's stage textures are added only when that stage's blend mode is nonzero. This
    // runs before the texture list is printed, so the list covers them.
    for (int m : materials) {
        const Material& mat = e.materials.materials[m];
        if (mat.stage1Blend) textures.insert(mat.stage1Texture);
        if (mat.stage2Blend) textures.insert(mat.stage2Texture);
    }
    std::printf("  materials used by objects: %s\n", Join(materials).c_str());
    for (int m : materials) {
        const Material& mat = e.materials.materials[m];
        std::printf("    material %3d \"%s\": stage 1 mode %d texture %d, stage 2 mode %d texture %d\n", m,
                    mat.materialName, mat.stage1Blend, mat.stage1Texture, mat.stage2Blend, mat.stage2Texture);
    }
    std::printf("  textures used by objects and materials: %s\n", Join(textures).c_str());
    std::set<int> built;
    for (int t = 0; t < kPackTextures; ++t)
        if (pack.content->hasProgram[t]) built.insert(t);
    std::printf("  texture slots with programs (%zu): %s\n", built.size(), Join(built).c_str());
    for (int t : textures) {
        const Texture& slot = e.textures.slots[t];
        // One less than programLength is printed as the stage count.
        std::printf("    texture %3d \"%s\": size %d, type %d, %d stages\n", t, slot.name, slot.size, slot.type,
                    slot.programLength - 1);
    }
    int rows = 0;
    // Rows with code 0 are not counted as in use.
    for (const TimelineRow& r : e.timeline.rows) rows += r.code != 0;
    if (pack.content->hasTimeline)
        std::printf("  timeline: %d rows in use\n", rows);
    else
        std::printf("  timeline: none\n");
    // Problems the reader recorded while opening the pack print as notes after the summary; they
    // do not change the exit code.
    for (const PackProblem& p : pack.content->problems)
        std::printf("  note: line %d: %s\n", p.line, p.message.c_str());
    return 0;
}
