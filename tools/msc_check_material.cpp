// The material lines and the geometry block's field lines of a pack: the count
// of values on each line, numbers that are no numbers, 8-bit fields that keep
// only their low bits, and texture references.
#include <algorithm>
#include <array>

#include "content/pack_content.h"
#include "content/pack_text.h"
#include "texture/program_text.h"
#include "tools/msc_findings.h"

namespace {

constexpr int kMaterialNumbers = 16;

// An 8-bit field keeps the low bits of what is written.
bool CheckByte(const IndexedText& text, const ListValue& v, const std::string& what, std::vector<CheckFinding>& out) {
    if (v.number >= 0 && v.number <= 255) return true;
    out.push_back(FindingAt(text, v.at, Severity::Error,
                            what + " " + std::to_string(v.number) + " is outside 0..255: the 8-bit field makes it " +
                                std::to_string(v.number & 255),
                            std::string(v.text)));
    return false;
}

// A texture slot named by a material or an object. `used`: the reference is drawn with.
void CheckTextureSlot(const IndexedText& text, const ListValue& v, const std::string& what, bool used,
                      const PackContent& content, std::vector<CheckFinding>& out) {
    if (v.number < 0 || v.number > 255) {
        out.push_back(FindingAt(text, v.at, Severity::Error,
                                what + " " + std::to_string(v.number) +
                                    " is outside 0..249: the 8-bit field makes it "
                                    "slot " +
                                    std::to_string(v.number & 255),
                                std::string(v.text)));
    } else if (v.number >= kPackTextures) {
        if (used)
            out.push_back(
                FindingAt(text, v.at, Severity::Warning,
                          what + " " + std::to_string(v.number) + " is outside the slots 0..249 a pack builds",
                          std::string(v.text)));
    } else if (used && !content.hasProgram[v.number]) {
        out.push_back(FindingAt(text, v.at, Severity::Warning,
                                what + " " + std::to_string(v.number) + " has no program", std::string(v.text)));
    }
}

// The reader's forward searches from line after line: lines short of values or
// names all search on from about the same place, so each search is remembered
// (see RememberedSearch), and so is where 16 values read from a line's first
// comma end, and the text the last 16 values were read from (see ReadListRun).
// The line of the position asked for last (see LineOf).
struct LineMemo {
    size_t at = kNotFound;
    int line = 0;
};

struct LineSearches {
    RememberedSearch name;       // "mname="
    RememberedSearch semicolon;  // ";"
    // Lines short of values or names all name the same far lines: where the
    // name is taken from, where the values end.
    LineMemo nameLine, valuesEnd, nameFrom;
    size_t firstComma = kNotFound;
    size_t afterValues = kNotFound;
    std::array<int, kMaterialNumbers> values{};
    std::string_view valuesText;
};

// LineNumberAt, answered from `memo` when it was asked for the same position.
int LineOf(const IndexedText& text, size_t at, LineMemo& memo) {
    if (memo.at != at) memo = {at, LineNumberAt(text, at)};
    return memo.line;
}

// Where the reader stands after the 16 values read from `start` (ReadListValue).
size_t AfterMaterialValues(std::string_view text, size_t start, LineSearches& searches) {
    // Each value moves one past the next comma: from `start` and from the first
    // comma after it, the same commas follow.
    const size_t comma = FindFrom(text, start, ",");
    if (comma == kNotFound) return text.size();
    if (comma == searches.firstComma) return searches.afterValues;
    size_t pos = start;
    ReadListRun(text, pos, searches.values, searches.valuesText);
    searches.firstComma = comma;
    searches.afterValues = pos;
    return pos;
}

void CheckMaterialLine(const IndexedText& indexed, size_t start, std::string_view line, int m,
                       const PackContent& content, LineSearches& searches, std::vector<CheckFinding>& out) {
    const std::string_view text = indexed.text;
    const std::string material = "material " + std::to_string(m);
    const size_t name = line.find("mname=");
    const std::vector<ListValue> values = LineValues(line.substr(0, name), start);
    const int count = static_cast<int>(values.size());
    if (name == std::string_view::npos) {
        const size_t next = FindRemembered(text, start + line.size(), "mname=", searches.name);
        const std::string nameLine = next == kNotFound ? "" : std::to_string(LineOf(indexed, next, searches.nameLine));
        out.push_back(FindingAt(indexed, start + line.size(), Severity::Error,
                                JoinText({material, ": no \"mname=NAME;\" on the line: ",
                                          next == kNotFound ? "the name stays as it was"
                                                            : "the reader takes the name from line ",
                                          nameLine})));
    } else if (line.find(';', name) == std::string_view::npos) {
        out.push_back(FindingAt(indexed, start + line.size(), Severity::Error,
                                material +
                                    ": the name has no \";\": the reader takes the name up to the \";\" on line " +
                                    std::to_string(LineNumberAt(indexed, FindRemembered(text, start + name, ";", searches.semicolon)))));
    }
    if (count < kMaterialNumbers) {
        const size_t pos = AfterMaterialValues(text, start, searches);
        const size_t nameAt = FindRemembered(text, pos, "mname=", searches.name);
        out.push_back(FindingAt(indexed, start, Severity::Error,
                                JoinText({material, " has ", std::to_string(count),
                                          " numbers where 16 are read: the reader reads on to line ",
                                          std::to_string(LineOf(indexed, pos == 0 ? 0 : pos - 1, searches.valuesEnd)),
                                          " for them and takes the name from line ",
                                          std::to_string(LineOf(indexed, nameAt == kNotFound ? text.size() : nameAt, searches.nameFrom))}),
                                std::string(line)));
    } else if (count > kMaterialNumbers) {
        out.push_back(FindingAt(indexed, values[kMaterialNumbers].at, Severity::Error,
                                material + " has " + std::to_string(count) +
                                    " numbers where 16 are read: the reader "
                                    "ignores the rest",
                                std::string(line)));
    }
    if (!CheckNumbers(indexed, values, out) || count < kMaterialNumbers) return;
    const bool blend1 = CheckByte(indexed, values[12], material + " stage 1 blend", out);
    const bool blend2 = CheckByte(indexed, values[14], material + " stage 2 blend", out);
    for (int stage = 1; stage <= 2; ++stage) {
        const ListValue& blend = values[stage == 1 ? 12 : 14];
        if ((stage == 1 ? blend1 : blend2) && blend.number > 11)
            out.push_back(FindingAt(indexed, blend.at, Severity::Warning,
                                    material + " stage " + std::to_string(stage) + " blend " +
                                        std::to_string(blend.number) + " is none of 0..11: the stage is left as it is",
                                    std::string(blend.text)));
        CheckTextureSlot(indexed, values[stage == 1 ? 13 : 15], material + " stage " + std::to_string(stage) + " texture",
                         (blend.number & 255) != 0, content, out);
    }
    CheckTextureSlot(indexed, values[10], material + " displacement map", values[11].number != 0, content, out);
}

const char* const kFieldNames[24] = {
    "",           "repeatU",    "repeatV",    "material",   "normalMode", "columns", "rows",          "size x",
    "size x",     "size y",     "size y",     "size z",     "size z",     "texture", "kind",          "position x",
    "position x", "position y", "position y", "position z", "position z", "blend",   "controlObject", "linkMode"};

bool IsByteField(int line) {
    return line <= 6 || line == 13 || line == 14 || line >= 21;
}

}  // namespace

void CheckMaterialLines(const IndexedText& indexed, const PackLayout& layout, const PackContent& content,
                        std::vector<CheckFinding>& out) {
    if (layout.materials == kNotFound) return;
    const std::string_view text = indexed.text;
    LineSearches searches;
    size_t pos = layout.materials;
    for (int m = 0; m < kPackMaterials && pos < text.size() && out.size() < kMaxFindings; ++m) {
        size_t lineStart = 0;
        const std::string_view line = LineAround(text, pos, lineStart);
        CheckMaterialLine(indexed, pos, line, m, content, searches, out);
        pos = lineStart + line.size() + 1;
    }
    const size_t extra = SkipSpace(text, pos);
    if (layout.cameraMarker != kNotFound && extra < layout.cameraMarker)
        out.push_back(FindingAt(indexed, extra, Severity::Warning,
                                "the materials block holds more than 255 lines: this line and those after it up to "
                                "\"section:rendersettings_\" are not read"));
}

void CheckGeometryLines(const IndexedText& indexed, const PackContent& content, std::vector<CheckFinding>& out) {
    const std::string_view text = indexed.text;
    for (size_t s = 0; s < content.fieldAt.size(); ++s) {
        const int objects = content.scenes.objectCount[s];
        if (objects == 0) continue;
        for (int f = 1; f <= 23 && out.size() < kMaxFindings; ++f) {
            const size_t at = content.fieldAt[s][f];
            size_t lineStart = 0;
            const std::string_view line = LineAround(text, at, lineStart);
            // A line the reader enters in the middle follows a line already reported.
            if (lineStart != at) return;
            const std::vector<ListValue> values = LineValues(line, at);
            const std::string where =
                "scene " + std::to_string(s) + " field line " + std::to_string(f) + " (" + kFieldNames[f] + ")";
            if (static_cast<int>(values.size()) != objects) {
                out.push_back(FindingAt(
                    indexed, at, Severity::Error,
                    where + " holds " + std::to_string(values.size()) + " values for " + std::to_string(objects) +
                        " objects: the reader " +
                        (static_cast<int>(values.size()) < objects ? "takes the missing ones from the lines after it"
                                                                   : "takes the extra ones for the next line's") +
                        ", and every field after it shifts",
                    std::string(line)));
                return;
            }
            if (!CheckNumbers(indexed, values, out) || !IsByteField(f)) continue;
            for (int k = 0; k < objects; ++k) {
                const std::string what = where + " object " + std::to_string(k);
                if (f == 13)
                    CheckTextureSlot(indexed, values[k], what + " texture", false, content, out);
                else
                    CheckByte(indexed, values[k], what, out);
            }
        }
    }
}
