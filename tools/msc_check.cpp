// msc check PACK: reads a pack and every texture program in it and lists each
// problem with its line; the exit code is 0 only when nothing was found.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "texture/interpreter.h"
#include "tools/msc_pack.h"

namespace {

constexpr int kLastKind = 28;
constexpr int kMeshBufferVertices = 327680;

// Line numbers of offsets into the pack text, found by one scan of its line feeds.
class LineIndex {
public:
    explicit LineIndex(std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') feeds_.push_back(i);
    }
    int LineOf(size_t offset) const {
        return 1 + static_cast<int>(std::lower_bound(feeds_.begin(), feeds_.end(), offset) - feeds_.begin());
    }

private:
    std::vector<size_t> feeds_;
};

// Kinds the scene pass handles itself; every other kind is built as a mesh.
bool BuildsMesh(int kind) {
    switch (kind) {
        case ClearZBuffer: case SceneRender: case CopyToTexture: case Sun: case Lamp: case SetTexFilter:
        case SetShadeMode: case FlipCameraTargetX: case Fog: return false;
        default: return true;
    }
}

// Why a mesh object will draw nothing (empty when it draws). Objects without rows or
// columns are left alone: authors use them on purpose as link controls.
std::string WhyNothingIsDrawn(const SceneObject& o) {
    if (!BuildsMesh(o.kind) || o.rows == 0 || o.columns == 0) return "";
    if ((o.kind == Torus || o.kind == LandscapeOnTorus) && o.rows < 2)
        return "a torus with one row draws nothing (it needs at least 2 rows)";
    const bool cube = o.kind == Cube || o.kind == LandscapeOnCubeOut || o.kind == LandscapeOnCubeIn;
    const long long need = (cube ? 36LL : 6LL) * o.rows * o.columns;
    if (need <= kMeshBufferVertices) return "";
    return "its " + std::to_string(o.rows) + " x " + std::to_string(o.columns) + (cube ? " cube" : "") +
           " grid draws nothing: it needs " + std::to_string(need) + " vertices, more than the " +
           std::to_string(kMeshBufferVertices) + " the mesh buffer holds";
}

struct GeometryProblem {
    size_t at;  // offset of the value in the pack text
    std::string message;
};

void GeometryProblems(const PackContent& content, const SceneTable& scenes, std::vector<GeometryProblem>& out) {
    size_t objectIndex = 0;
    for (int s = 0; s < scenes.sceneCount && s < static_cast<int>(content.fieldAt.size()); ++s) {
        const std::array<uint32_t, 24>& field = content.fieldAt[s];
        const int count = scenes.objectCount[s];
        for (int k = 0; k < count; ++k, ++objectIndex) {
            const ObjectSlot& slot = scenes.Slot(s, k);
            const std::string where = "scene " + std::to_string(s) + " object " + std::to_string(k) + ": ";
            if (slot.object.kind > kLastKind)
                out.push_back({field[14], where + "kind " + std::to_string(slot.object.kind) + " names no object kind"});
            if (slot.object.linkMode != LinkNone && slot.object.controlObject >= count)
                out.push_back({field[22], where + "control object " + std::to_string(slot.object.controlObject) +
                                              " is beyond the scene's " + std::to_string(count) + " objects"});
            if (k + slot.clone.count >= count && slot.clone.count > 0) {
                const size_t at = objectIndex < content.cloneAt.size() ? content.cloneAt[objectIndex] : field[0];
                out.push_back({at, where + std::to_string(slot.clone.count) + " clones run past the scene's " +
                                       std::to_string(count) + " objects"});
            }
            const std::string nothing = WhyNothingIsDrawn(slot.object);
            if (!nothing.empty()) out.push_back({field[6], where + nothing});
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
    std::vector<GeometryProblem> geometry;
    GeometryProblems(content, pack.engine->scenes, geometry);
    const LineIndex index(pack.text);
    for (const GeometryProblem& g : geometry)
        lines.push_back(path + ": line " + std::to_string(index.LineOf(g.at)) + ": geometry block: " + g.message);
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
