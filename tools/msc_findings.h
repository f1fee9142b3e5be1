#pragma once
// What msc check finds in a pack, with where it stands: the line-by-line checks
// of the text (texture stage lines, material lines, field lines) and the
// findings of the reading itself, told apart as errors and warnings.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "content/pack_content.h"


enum class Severity { Warning, Error };

struct CheckFinding {
    int line = 0;    // 1-based; 0 for the file as a whole
    int column = 0;  // 1-based byte column; 0 when the line as a whole is meant
    Severity severity = Severity::Error;
    std::string message;
    std::string text;  // the offending text as written; may be empty
};

// The pieces one after another, in one allocation: messages repeated on hundreds
// of lines are built this way rather than string by string.
std::string JoinText(std::initializer_list<std::string_view> pieces);

// "PATH:LINE:COLUMN: error: MESSAGE: "TEXT"" (line and column left out when unknown).
std::string FormatFinding(const std::string& path, const CheckFinding& finding);
// The same line added to the end of `out`.
void AppendFinding(std::string& out, const std::string& path, const CheckFinding& finding);

// The line checks stop after this many findings: a pack of garbage gives a
// bounded list in bounded time.
constexpr size_t kMaxFindings = 1000;

// Where the reader finds each part of a pack's text, searched for in the text
// alone: the reference for the layout the reader records (PackContent::layout),
// and the layout of a pack that is not read.
PackLayout FindPackLayout(std::string_view text);

// Finding at byte offset `at` of `text`.
CheckFinding FindingAt(std::string_view text, size_t at, Severity severity, std::string message,
                       std::string offending = "");

// A text with the offset of each line's first character, found once: a check that
// reports on hundreds of lines then finds each line number by a binary search
// instead of counting line feeds from the start of the text each time.
struct IndexedText {
    std::string_view text;
    std::vector<size_t> lineStarts;
    // Where the last look-up landed (an index into lineStarts): the checks go
    // forward through the text, so the next look-up mostly lands on that line or
    // the one after it, found with two comparisons instead of a search.
    mutable size_t lastLine = 0;
};
IndexedText IndexLines(std::string_view text);
// The 1-based number of the line that holds `at` (as LineNumberAt counts it).
int LineNumberAt(const IndexedText& text, size_t at);
// The same by a binary search alone, the reference for the look-up from the last line.
int LineNumberSearched(const IndexedText& text, size_t at);
// FindingAt for an indexed text: the same finding.
CheckFinding FindingAt(const IndexedText& text, size_t at, Severity severity, std::string message,
                       std::string offending = "");
// The line that holds `at`, without its line feed, and the offset where it begins.
std::string_view LineAround(std::string_view text, size_t at, size_t& lineStart);

// Texture entries: the header values and every stage line against the command catalogue.
void CheckTextureEntries(const IndexedText& text, const PackLayout& layout, std::vector<CheckFinding>& out);
// The 255 material lines: field count, numbers, blend modes and texture references
// (a stage whose texture slot has no program is a warning).
void CheckMaterialLines(const IndexedText& text, const PackLayout& layout, const PackContent& content,
                        std::vector<CheckFinding>& out);
// The geometry block's field lines: one value per object, 8-bit fields in range.
void CheckGeometryLines(const IndexedText& text, const PackContent& content, std::vector<CheckFinding>& out);
// The other lines of a fixed count of values: the scene and object counts, each
// object's modifier line, each scene's clone line and each camera line.
void CheckRecordLines(std::string_view text, const PackLayout& layout, const PackContent& content,
                      std::vector<CheckFinding>& out);

// One comma-terminated value of a line: where it stands, as written, as read.
struct ListValue {
    size_t at;
    std::string_view text;
    int number;
};
// The comma-terminated values of `line`, which begins at offset `start` of the text.
std::vector<ListValue> LineValues(std::string_view line, size_t start);
// An error for each value that is not a plain number; false when there was one.
bool CheckNumbers(std::string_view text, const std::vector<ListValue>& values, std::vector<CheckFinding>& out);
bool CheckNumbers(const IndexedText& text, const std::vector<ListValue>& values, std::vector<CheckFinding>& out);

// One number as written between separators: true when it is an optional sign and
// digits (white space around it allowed, as the reader skips it).
bool IsPlainNumber(std::string_view token);
// The catalogue name nearest to `word` (a few edits apart at most), or empty.
std::string NearestCommandName(std::string_view word);
