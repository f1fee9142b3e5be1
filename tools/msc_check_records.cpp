// The lines of a fixed count of values besides the materials and the field
// lines: the scene count and each scene's object count (one value each), each
// object's modifier line (the count, then six values for each modifier), each
// scene's clone line (four values for each object) and each camera line (eight
// values). The reader takes values from comma to comma
// whatever the lines say, so a line short of values takes the missing ones from
// the lines after it and a line with more gives the rest to the next record:
// every record after it shifts. The first such line of a block is reported, and
// the rest of that block is not looked at.
#include <algorithm>
#include <string>

#include "content/pack_content.h"
#include "content/pack_text.h"
#include "tools/msc_findings.h"

namespace {

struct RecordLine {
    size_t at = 0;
    std::string_view text;
    std::vector<ListValue> values;
};

// The line that begins at the first character after `pos` that is not white space;
// `pos` moves past it.
RecordLine NextLine(std::string_view text, size_t& pos) {
    RecordLine line;
    line.at = SkipSpace(text, pos);
    size_t end = text.find('\n', line.at);
    if (end == std::string_view::npos) end = text.size();
    line.text = text.substr(line.at, end - line.at);
    line.values = LineValues(line.text, line.at);
    pos = end;
    return line;
}

// False, with a finding, when the line does not hold `wanted` values; `record`
// names the line's record, `next` what follows it ("object's modifier line").
bool HoldsCount(std::string_view text, const RecordLine& line, int wanted, const std::string& record,
                const std::string& next, std::vector<CheckFinding>& out) {
    const int count = static_cast<int>(line.values.size());
    if (count == wanted) {
        CheckNumbers(text, line.values, out);
        return true;
    }
    out.push_back(FindingAt(text, line.at, Severity::Error,
                            record + " holds " + std::to_string(count) + (count == 1 ? " value" : " values") +
                                " where " + std::to_string(wanted) + (wanted == 1 ? " is" : " are") +
                                " read: the reader " +
                                (count < wanted ? "takes the missing ones from the lines after it"
                                                : "takes the extra ones for the next " + next) +
                                ", and every " + next + " after it shifts",
                            std::string(line.text)));
    return false;
}

// True when every field line holds its scene's count of values: otherwise the
// reader's place in the lines after them is not where they stand, and the field
// line is reported already.
bool FieldLinesHold(std::string_view text, const PackContent& content) {
    for (size_t s = 0; s < content.fieldAt.size(); ++s) {
        const int objects = content.scenes.objectCount[s];
        for (int f = 1; f <= 23 && objects > 0; ++f) {
            size_t lineStart = 0;
            const std::string_view line = LineAround(text, content.fieldAt[s][f], lineStart);
            if (lineStart != content.fieldAt[s][f] || static_cast<int>(LineValues(line, lineStart).size()) != objects)
                return false;
        }
    }
    return true;
}

// Where the reader stands after the object blocks: it reads the scene count,
// and for each scene its object count and 23 values for each object.
size_t PastObjectBlocks(std::string_view text, size_t geometry, const PackContent& content) {
    size_t pos = geometry;
    ReadListValue(text, pos);
    for (int s = 0; s < content.scenes.sceneCount; ++s) {
        ReadListValue(text, pos);
        for (int i = 0; i < 23 * content.scenes.objectCount[s]; ++i) ReadListValue(text, pos);
    }
    return pos;
}

// The scene count line and each scene's object count line: one value each.
bool CheckCountLines(std::string_view text, size_t geometry, const PackContent& content,
                     std::vector<CheckFinding>& out) {
    size_t pos = geometry;
    if (!HoldsCount(text, NextLine(text, pos), 1, "the scene count line", "line", out)) return false;
    for (size_t s = 0; s < content.fieldAt.size() && out.size() < kMaxFindings; ++s) {
        pos = content.fieldAt[s][0];
        const std::string record = "scene " + std::to_string(s) + ": the object count line";
        if (!HoldsCount(text, NextLine(text, pos), 1, record, "line", out)) return false;
    }
    return true;
}

void CheckModifierLines(std::string_view text, size_t pos, const PackContent& content, std::vector<CheckFinding>& out) {
    for (int s = 0; s < content.scenes.sceneCount; ++s) {
        for (int k = 0; k < content.scenes.objectCount[s] && out.size() < kMaxFindings; ++k) {
            const RecordLine line = NextLine(text, pos);
            const int modifiers = line.values.empty() ? 0 : line.values[0].number;
            const std::string record = "scene " + std::to_string(s) + " object " + std::to_string(k) +
                                       ": the modifier line of " + std::to_string(modifiers) +
                                       (modifiers == 1 ? " modifier" : " modifiers");
            if (!HoldsCount(text, line, 1 + 6 * modifiers, record, "object's modifier line", out)) return;
        }
    }
}

void CheckCloneLines(std::string_view text, size_t pos, const PackContent& content, std::vector<CheckFinding>& out) {
    for (int s = 0; s < content.scenes.sceneCount && out.size() < kMaxFindings; ++s) {
        const int objects = content.scenes.objectCount[s];
        if (objects == 0) continue;  // a scene without objects has no values here
        const RecordLine line = NextLine(text, pos);
        const std::string record =
            "scene " + std::to_string(s) + " clone line (4 values for each of " + std::to_string(objects) + " objects)";
        if (!HoldsCount(text, line, 4 * objects, record, "scene's clone line", out)) return;
    }
}

void CheckCameraLines(std::string_view text, size_t pos, std::vector<CheckFinding>& out) {
    // Camera lines mostly repeat the line before them: a line that holds the very
    // characters of a line that was found in order is in order too.
    std::string_view inOrder;
    for (int c = 0; c < kPackCameras && out.size() < kMaxFindings; ++c) {
        const size_t at = SkipSpace(text, pos);
        const size_t end = std::min(text.find('\n', at), text.size());
        if (!inOrder.empty() && text.substr(at, end - at) == inOrder) {
            pos = end;
            continue;
        }
        const size_t before = out.size();
        const RecordLine line = NextLine(text, pos);
        if (!HoldsCount(text, line, 8, "the line of camera " + std::to_string(c), "camera line", out)) return;
        inOrder = out.size() == before ? line.text : std::string_view{};
    }
}

}  // namespace

void CheckRecordLines(std::string_view text, const PackLayout& layout, const PackContent& content,
                      std::vector<CheckFinding>& out) {
    if (layout.geometry != kNotFound && CheckCountLines(text, layout.geometry, content, out) &&
        FieldLinesHold(text, content)) {
        CheckModifierLines(text, PastObjectBlocks(text, layout.geometry, content), content, out);
        const size_t materialsKey = FindFrom(text, layout.geometry, "section:materials");
        const size_t clones = FindFrom(text, layout.geometry, "clones", materialsKey);
        if (clones != kNotFound) CheckCloneLines(text, clones + 7, content, out);
    }
    if (layout.cameraMarker == kNotFound) return;
    const size_t cameras = FindFrom(text, layout.cameraMarker, "camera_");
    if (cameras != kNotFound) CheckCameraLines(text, cameras + 7, out);
}
