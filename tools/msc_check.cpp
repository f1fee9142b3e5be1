// msc check PACK: reads a pack and every texture program in it and lists each
// problem with its line and column, errors apart from warnings; the exit code
// is 1 when an error was found (with --strict, a warning too).
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "content/pack_loader.h"
#include "content/pack_text.h"
#include "texture/interpreter.h"
#include "tools/msc_check.h"
#include "tools/msc_pack.h"

namespace {

constexpr int kLastKind = 28;
constexpr int kMeshBufferVertices = 327680;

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

void SortByPlace(std::vector<CheckFinding>& findings) {
    // Sorted as small keys, then each finding moved once into its place: a
    // finding holds two strings, and a merge sort would move it on every pass.
    struct Key {
        int line, column;
        uint32_t index;
    };
    std::vector<Key> keys(findings.size());
    for (size_t i = 0; i < findings.size(); ++i)
        keys[i] = {findings[i].line, findings[i].column, static_cast<uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.column != b.column ? a.column < b.column : a.index < b.index;
    });
    std::vector<CheckFinding> sorted;
    sorted.reserve(findings.size() + 1);  // room for the line that says the check stopped
    for (const Key& k : keys) sorted.push_back(std::move(findings[k.index]));
    findings = std::move(sorted);
}

std::vector<CheckFinding> PackFindings(const ToolPack& pack) {
    const PackContent& content = *pack.content;
    const std::string_view text = pack.text;
    std::string error;
    std::vector<CheckFinding> findings;
    findings.reserve(kMaxFindings / 2);  // a pack short of material lines gives two for each
    for (const PackProblem& p : content.problems) {
        // The line checks below say more about a stage line the reader cannot match.
        if (p.message.ends_with(": unknown command")) continue;
        findings.push_back({p.line, 0, Severity::Error, p.message, ""});
    }
    if (pack.fontPath.empty())
        findings.push_back(
            {1, 0, Severity::Error,
             "font line: the font file \"" + content.fontName + "\" is neither beside the pack nor beside msc", ""});
    const TextureState& textures = pack.engine->textures;
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& slot = textures.slots[t];
        if (!content.hasProgram[t]) continue;
        if (!CheckProgramFits(t, slot.size, slot.programLength, error))
            findings.push_back({content.entryLine[t], 0, Severity::Error, error, ""});
    }
    const IndexedText indexed = IndexLines(text);
    std::vector<GeometryProblem> geometry;
    GeometryProblems(content, pack.engine->scenes, geometry);
    for (const GeometryProblem& g : geometry)
        findings.push_back(FindingAt(indexed, g.at, Severity::Error, "geometry block: " + g.message));
    const PackLayout& layout = content.layout;  // as the reader found it (FindPackLayout is the reference)
    CheckGeometryLines(indexed, content, findings);
    CheckMaterialLines(indexed, layout, content, findings);
    CheckRecordLines(text, layout, content, findings);
    CheckTextureEntries(indexed, layout, findings);
    const bool stopped = findings.size() >= kMaxFindings;
    SortByPlace(findings);
    if (stopped)
        findings.push_back({0, 0, Severity::Error,
                            "more than " + std::to_string(kMaxFindings) + " findings; the check stopped there", ""});
    return findings;
}

std::string PackCheckText(const std::string& path, const ToolPack& pack) {
    const std::vector<CheckFinding> findings = PackFindings(pack);
    std::string text;
    for (const CheckFinding& f : findings) {
        AppendFinding(text, path, f);
        text += '\n';
    }
    return text;
}

namespace {

// CR LF pairs in the text part of a pack (the timeline block is binary).
size_t CountCrlf(std::string_view text, size_t& first) {
    const size_t end = FindPackLayout(text).textEnd;
    size_t count = 0;
    first = kNotFound;
    for (size_t at = text.find("\r\n"); at != kNotFound && at < end; at = text.find("\r\n", at + 2)) {
        if (count++ == 0) first = at;
    }
    return count;
}

}  // namespace

bool CheckPackBytes(const std::string& path, std::string bytes, const std::string& font,
                    std::vector<CheckFinding>& findings, std::string& error) {
    findings.clear();
    size_t first = kNotFound;
    const size_t crlf = CountCrlf(bytes, first);
    if (crlf > 0) {
        // Checked with LF endings, so that the one cause is not reported on every line.
        findings.push_back(FindingAt(bytes, first, Severity::Error,
                                     "the pack uses CRLF line endings (" + std::to_string(crlf) +
                                         " lines); the format "
                                         "is LF, and the reader takes each CR for part of its line"));
        const size_t end = FindPackLayout(bytes).textEnd;
        std::string lf;
        lf.reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            if (!(i < end && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
        bytes = std::move(lf);
    }
    ToolPack pack;
    if (!OpenPackBytesForTool(path, bytes, font, pack, error)) return false;
    const std::vector<CheckFinding> more = PackFindings(pack);
    findings.insert(findings.end(), more.begin(), more.end());
    return true;
}

int CountErrors(const std::vector<CheckFinding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const CheckFinding& f) { return f.severity == Severity::Error; }));
}

void ReportFindingsBeforeWork(const char* tool, const std::string& path, const std::string& font) {
    std::string bytes, error;
    std::vector<PackProblem> problems;
    std::vector<CheckFinding> findings;
    // A pack that cannot be read is left to the tool, which says why itself.
    if (!ReadPackFile(path, bytes, problems, error) || !CheckPackBytes(path, bytes, font, findings, error)) return;
    constexpr size_t kShown = 5;
    for (size_t i = 0; i < findings.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s: %s\n", tool, FormatFinding(path, findings[i]).c_str());
    if (findings.size() > kShown)
        std::fprintf(stderr, "%s: ... and %zu more (msc check %s lists them all)\n", tool, findings.size() - kShown,
                     path.c_str());
}

int MscCheck(const std::vector<std::string>& args) {
    std::string path;
    bool strict = false;
    for (const std::string& a : args) {
        if (a == "--strict")
            strict = true;
        else if (path.empty() && !a.starts_with("-"))
            path = a;
        else {
            std::fprintf(stderr, "usage: msc check PACK [--strict]\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: msc check PACK [--strict]\n");
        return 2;
    }
    std::string bytes, error;
    std::vector<PackProblem> problems;
    std::vector<CheckFinding> findings;
    if (!ReadPackFile(path, bytes, problems, error) || !CheckPackBytes(path, bytes, "", findings, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    for (const PackProblem& p : problems)
        findings.insert(findings.begin(), {p.line, 0, Severity::Error, p.message, ""});
    for (const CheckFinding& f : findings) std::printf("%s\n", FormatFinding(path, f).c_str());
    const int errors = CountErrors(findings);
    const int warnings = static_cast<int>(findings.size()) - errors;
    if (findings.empty())
        std::printf("%s: no problems found\n", path.c_str());
    else
        std::printf("%s: %d error%s, %d warning%s\n", path.c_str(), errors, errors == 1 ? "" : "s", warnings,
                    warnings == 1 ? "" : "s");
    return errors > 0 || (strict && warnings > 0) ? 1 : 0;
}
