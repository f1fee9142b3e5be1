/*
 * Turns what a check finds into "PATH:LINE:COLUMN: error: ..." lines, and gives the tools that
 * locate a finding. A byte offset becomes a line and column in one of two ways: by scanning back
 * for the line feed, or, for an IndexedText, through a table of line starts that IndexLines builds
 * once and that look-ups walk forward through lastLine. FindPackLayout finds each section of a
 * pack's text by searching. LineValues and CheckNumbers split and test the comma-terminated values
 * of one line, and NearestCommandName suggests a catalogue name for a word not found there. Every
 * look-up writes an IndexedText's lastLine, so look-ups on one index go one at a time.
 */
#include "tools/msc_findings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "content/pack_content.h"
#include "content/pack_text.h"
#include "texture/catalogue.h"
#include "texture/program_text.h"

// Sizes are summed first so the one reserve covers the whole result: JoinText({"a", "bc"})
// reserves 3 and gives "abc".
std::string JoinText(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string s;
    s.reserve(size);
    for (std::string_view piece : pieces) s += piece;
    return s;
}

namespace {

// to_chars writes no terminator; the pointer it returns bounds the digits appended. Sixteen bytes
// hold the sign and digits of a 32-bit int, which needs at most 11.
void AppendNumber(std::string& out, int n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

}  // namespace

void AppendFinding(std::string& s, const std::string& path, const CheckFinding& f) {
    // Built in one buffer: a check can give a thousand findings, and each piece
    // added as a string of its own costs an allocation.
    s.reserve(s.size() + path.size() + 32 + f.message.size() + f.text.size());
    s += path;
    if (f.line > 0) {
        s += ':';
        AppendNumber(s, f.line);
    }
    if (f.line > 0 && f.column > 0) {
        s += ':';
        AppendNumber(s, f.column);
    }
    s += f.severity == Severity::Error ? ": error: " : ": warning: ";
    s += f.message;
    // Empty offending text leaves out the quotes and the colon before them.
    if (!f.text.empty()) {
        s += ": \"";
        s += f.text;
        s += '"';
    }
}

std::string FormatFinding(const std::string& path, const CheckFinding& f) {
    std::string s;
    AppendFinding(s, path, f);
    return s;
}

// A line feed belongs to the line it ends: in "ab\ncd", offsets 0 to 2 give "ab" with start 0, and
// offset 3 gives "cd" with start 3. An offset past the end is clamped, so it lands on the last
// line.
std::string_view LineAround(std::string_view text, size_t at, size_t& lineStart) {
    at = std::min(at, text.size());
    // Searching from at - 1 passes over a line feed standing at `at` itself; at offset 0 there is
    // nothing before it, so the line starts at 0.
    const size_t before = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    lineStart = before == std::string_view::npos ? 0 : before + 1;
    size_t end = text.find('\n', lineStart);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(lineStart, end - lineStart);
}

CheckFinding FindingAt(std::string_view text, size_t at, Severity severity, std::string message,
                       std::string offending) {
    size_t lineStart = 0;
    LineAround(text, at, lineStart);
    return CheckFinding{LineNumberAt(text, at), static_cast<int>(std::min(at, text.size()) - lineStart) + 1, severity,
                        std::move(message), std::move(offending)};
}

IndexedText IndexLines(std::string_view text) {
    // lineStarts always begins with 0, so a text without line feeds still has one line, and
    // lineStarts[line - 1] exists for any line the look-ups return.
    IndexedText indexed{text, {0}};
    indexed.lineStarts.reserve(text.size() / 8 + 16);  // pack lines are mostly short: a regrowth at most
    // Each line feed starts a line one byte later, so a text ending in a line feed gets a last
    // start equal to its size: an empty last line.
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1))
        indexed.lineStarts.push_back(lf + 1);
    return indexed;
}

int LineNumberAt(const IndexedText& text, size_t at) {
    at = std::min(at, text.text.size());
    // The number of line starts at or before `at`; a start at `at` itself counts:
    // the line feed before it is counted.
    const std::vector<size_t>& starts = text.lineStarts;
    const size_t last = text.lastLine;
    if (starts[last] <= at) {
        if (last + 1 == starts.size() || at < starts[last + 1]) return static_cast<int>(last + 1);
        if (last + 2 == starts.size() || at < starts[last + 2]) {
            text.lastLine = last + 1;
            return static_cast<int>(last + 2);
        }
    }
    return LineNumberSearched(text, at);
}

int LineNumberSearched(const IndexedText& text, size_t at) {
    at = std::min(at, text.text.size());
    // upper_bound finds the first start past `at`, so its index is the count of starts at or
    // before `at`, which is the 1-based line: at 6 with starts {0, 6, 12} gives 2. The search also
    // resets lastLine, so the next look-up starts from there.
    const auto after = std::upper_bound(text.lineStarts.begin(), text.lineStarts.end(), at);
    const int line = static_cast<int>(after - text.lineStarts.begin());
    text.lastLine = static_cast<size_t>(line) - 1;
    return line;
}

CheckFinding FindingAt(const IndexedText& text, size_t at, Severity severity, std::string message,
                       std::string offending) {
    const int line = LineNumberAt(text, at);
    const size_t clamped = std::min(at, text.text.size());
    // The line is at least 1 because lineStarts[0] is 0, so the index never goes below zero, and
    // the column matches the one the string_view FindingAt gives.
    const size_t lineStart = text.lineStarts[static_cast<size_t>(line) - 1];
    return CheckFinding{line, static_cast<int>(clamped - lineStart) + 1, severity, std::move(message),
                        std::move(offending)};
}

// Each step searches from where the last one ended. When a marker is missing, the layout is
// returned as far as it was found, with the later offsets left as PackLayout's defaults and
// textEnd at the text's end.
PackLayout FindPackLayout(std::string_view text) {
    PackLayout layout;
    layout.textEnd = text.size();
    const size_t key = FindFrom(text, 0, "fontname:");
    // Nine is the length of "fontname:". The bracketed font name must close before the geometry
    // section is looked for.
    const size_t open = key == kNotFound ? kNotFound : FindFrom(text, key + 9, "[");
    const size_t close = open == kNotFound ? kNotFound : FindFrom(text, open + 1, "]");
    if (close == kNotFound) return layout;
    const size_t geometry = PastSectionMarker(text, close + 1, "section:geometry");
    if (geometry == kNotFound) return layout;
    layout.geometry = geometry;
    layout.materials = PastSectionMarker(text, geometry, "section:materials");
    if (layout.materials == kNotFound) return layout;
    size_t pos = layout.materials;
    // The materials section is taken as kPackMaterials lines, one per material, without reading
    // them; the render settings are searched for only past them.
    for (int m = 0; m < kPackMaterials && pos < text.size(); ++m) {
        const size_t lf = FindFrom(text, pos, "\n");
        pos = lf == kNotFound ? text.size() : lf + 1;
    }
    // cameraMarker is where the marker itself stands; the cameras are read from the offset
    // PastSectionMarker gives, which is kept apart from it.
    layout.cameraMarker = FindFrom(text, pos, "section:rendersettings");
    const size_t cameras = PastSectionMarker(text, pos, "section:rendersettings");
    const size_t textures = cameras == kNotFound ? kNotFound : PastSectionMarker(text, cameras, "section:texturedata");
    if (textures == kNotFound) return layout;
    pos = textures;
    // An entry runs from pos to the next line starting "end"; searching from pos + 1 keeps out a
    // match at the entry's own start. The next entry is looked for four bytes past that line's
    // start, past "end" and its line feed. At most kPackTextures entries are taken, and the first
    // entry without an end line ends the list.
    for (int t = 0; t < kPackTextures && pos < text.size(); ++t) {
        const size_t endLine = FindLineStarting(text, pos + 1, "end");
        if (endLine == kNotFound) break;
        layout.entries.push_back(pos);
        layout.entryEnds.push_back(endLine);
        layout.entryNexts.push_back(NextEntryWithin(text, pos, endLine));
        pos = std::min(text.size(), endLine + 4);
    }
    // The pack's text ends at the first "track_" after the last texture entry; without one it runs
    // to the end.
    const size_t track = FindFrom(text, pos, "track_");
    if (track != kNotFound) layout.textEnd = track;
    return layout;
}

// Only values followed by a comma count: "1,2,x" gives "1" at start and "2" at start + 2, and the
// trailing "x" is not a value. Each value keeps its text as written and its number as ReadNumber
// reads it, so a finding can show both.
std::vector<ListValue> LineValues(std::string_view line, size_t start) {
    std::vector<ListValue> values;
    size_t from = 0;
    for (size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', from)) {
        const std::string_view token = line.substr(from, comma - from);
        values.push_back({start + from, token, ReadNumber(token, 0)});
        from = comma + 1;
    }
    return values;
}

namespace {
// One body serves both kinds of text: the FindingAt overload that Text selects places each
// finding, so the plain and indexed forms give the same findings.
template <typename Text>
bool CheckNumbersIn(const Text& text, const std::vector<ListValue>& values, std::vector<CheckFinding>& out) {
    bool plain = true;
    for (const ListValue& v : values) {
        if (IsPlainNumber(v.text)) continue;
        plain = false;
        // The message tells what the reader makes of the value: an empty one reads as 0; for any
        // other, the number ReadNumber gave is shown.
        out.push_back(FindingAt(
            text, v.at, Severity::Error,
            v.text.empty() ? "an empty value reads as 0" : "not a number: the reader reads " + std::to_string(v.number),
            std::string(v.text)));
    }
    return plain;
}
}  // namespace

bool CheckNumbers(std::string_view text, const std::vector<ListValue>& values, std::vector<CheckFinding>& out) {
    return CheckNumbersIn(text, values, out);
}

bool CheckNumbers(const IndexedText& text, const std::vector<ListValue>& values, std::vector<CheckFinding>& out) {
    return CheckNumbersIn(text, values, out);
}

// Spaces and tabs are trimmed from both ends, then one sign may lead, and at least one digit must
// remain: " -12 " passes, while "+", "1.5" and "1 2" fail.
bool IsPlainNumber(std::string_view token) {
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!token.empty() && space(token.front())) token.remove_prefix(1);
    while (!token.empty() && space(token.back())) token.remove_suffix(1);
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) token.remove_prefix(1);
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// Levenshtein distance kept in one row, letters compared without case. row[j] holds the distance
// from the first i letters of a to the first j of b, and diagonal keeps row[j - 1]'s value from
// the row before, saved before it is overwritten. "abc" against "ABd" gives 1.
int EditDistance(std::string_view a, std::string_view b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                             std::tolower(static_cast<unsigned char>(b[j - 1]));
            const int next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearestCommandName(std::string_view word) {
    if (word.empty() || word.size() > 40) return "";  // no command name is near a word that long
    const auto& rows = CommandCatalogue();
    std::string best;
    // A name is taken only when it is fewer edits away than this bound: a 9-letter word allows up
    // to 3 edits (9 / 3), and a 4-letter word up to 2. The strict < keeps the first of equally
    // near names in catalogue order.
    int bestDistance = std::max(2, static_cast<int>(word.size()) / 3) + 1;
    // Row 0 and header rows are not command names, so they are skipped.
    for (int k = 1; k < kCommandRows; ++k) {
        if (IsHeaderRow(k)) continue;
        const int d = EditDistance(word, rows[k].name);
        if (d < bestDistance) {
            bestDistance = d;
            best = rows[k].name;
        }
    }
    return best;
}
