// msc check PACK: reads a pack and every texture program in it and lists each
// problem with its line; the exit code is 0 only when nothing was found.
#include <cstdio>

#include "texture/interpreter.h"
#include "tools/msc_pack.h"

namespace {

constexpr int kLastKind = 28;

void GeometryProblems(const SceneTable& scenes, std::vector<std::string>& out) {
    for (int s = 0; s < scenes.sceneCount; ++s) {
        const int count = scenes.objectCount[s];
        for (int k = 0; k < count; ++k) {
            const ObjectSlot& slot = scenes.Slot(s, k);
            const std::string where = "scene " + std::to_string(s) + " object " + std::to_string(k) + ": ";
            if (slot.object.kind > kLastKind)
                out.push_back(where + "kind " + std::to_string(slot.object.kind) + " names no object kind");
            if (slot.object.linkMode != LinkNone && slot.object.controlObject >= count)
                out.push_back(where + "control object " + std::to_string(slot.object.controlObject) +
                              " is beyond the scene's " + std::to_string(count) + " objects");
            if (k + slot.clone.count >= count && slot.clone.count > 0)
                out.push_back(where + std::to_string(slot.clone.count) + " clones run past the scene's " +
                              std::to_string(count) + " objects");
        }
    }
}

}  // namespace

std::vector<std::string> PackCheckLines(const std::string& path, const ToolPack& pack) {
    const PackContent& content = *pack.content;
    std::string error;
    std::vector<std::string> lines;
    for (const PackProblem& p : content.problems)
        lines.push_back(path + (p.line > 0 ? ": line " + std::to_string(p.line) : "") + ": " + p.message);
    if (pack.fontPath.empty())
        lines.push_back(path + ": line 1: font line: the font file \"" + content.fontName +
                        "\" is neither beside the pack nor beside msc");
    const TextureState& textures = pack.engine->textures;
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& slot = textures.slots[t];
        if (!content.hasProgram[t]) continue;
        if (!CheckProgramFits(t, slot.size, slot.programLength, error))
            lines.push_back(path + ": line " + std::to_string(content.entryLine[t]) + ": " + error);
    }
    std::vector<std::string> geometry;
    GeometryProblems(pack.engine->scenes, geometry);
    for (const std::string& g : geometry) lines.push_back(path + ": geometry block: " + g);
    return lines;
}

int MscCheck(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: msc check PACK\n");
        return 2;
    }
    const std::string& path = args[0];
    ToolPack pack;
    std::string error;
    if (!OpenPackForTool(path, "", pack, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> lines = PackCheckLines(path, pack);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    if (lines.empty()) std::printf("%s: no problems found\n", path.c_str());
    return lines.empty() ? 0 : 1;
}
