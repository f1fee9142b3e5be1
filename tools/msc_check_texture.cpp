// The texture entries of a pack, line by line: what is written against what
// the program reader will make of it, so that a stage short of numbers, a
// missing bracket or a misspelt command name is found where it stands.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "content/pack_content.h"
#include "content/pack_text.h"
#include "texture/catalogue.h"
#include "texture/font.h"
#include "texture/interpreter.h"
#include "texture/program_text.h"
#include "tools/msc_findings.h"

namespace {

// The sizes the header check takes without a warning; a size outside this list but within
// 1..kMaxTextureSize gets a warning only, since the texture is still built at that size square.
constexpr int kSizes[] = {32, 64, 128, 256, 512, 1024};
constexpr size_t kTextBytes = 31;  // a "DrwTxt" text beyond this is cut

// A line of the pack text as offsets into the whole text plus a view without its line feed; since
// `end` is the line feed, `end + 1` is where the next line starts, which is how CheckStages and
// CheckTextureEntries step on.
struct Line {
    size_t start = 0, end = 0;  // end: the line feed (or the end of the text)
    std::string_view text;
};

// `start` is taken as given and not moved back to the line's beginning; on the last line, with no
// line feed, the line runs to the text's end.
Line LineFrom(std::string_view text, size_t start) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    return Line{start, end, text.substr(start, end - start)};
}

// Plural(1, "number") gives "1 number" and Plural(3, "number") gives "3 numbers"; CheckStageLine
// words the zero case itself as "no numbers".
std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Where the reader goes after `from` when it looks for `what`: the line it lands on.
int LineOfNext(const IndexedText& indexed, size_t from, char what) {
    // When `what` does not occur after `from`, the line of the text's end is named, that is, the
    // last line.
    const std::string_view text = indexed.text;
    const size_t at = text.find(what, from);
    return LineNumberAt(indexed, at == std::string_view::npos ? text.size() : at);
}

// The reader moves past one comma per value read, wherever the commas are:
// where it stands after `n` of them.
size_t AfterCommas(std::string_view text, size_t pos, int n) {
    // Each step jumps to one past the next comma; once no comma is left, `pos` stays at
    // text.size(). For "1,2,3" from 0 and n = 2 it stops at 4, the start of "3".
    for (int i = 0; i < n; ++i) {
        const size_t comma = text.find(',', pos);
        pos = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    return pos;
}

// The allowed range a label names, as in "type (0-2)"; false when it names none.
bool LabelRange(const char* label, int& low, int& high) {
    // The scan starts at the "(": "type (0-2)" gives low 0 and high 2, while a null label, a label
    // without "(" or one not shaped "(N-M)" gives false.
    const char* open = label ? std::strchr(label, '(') : nullptr;
    return open && std::sscanf(open, "(%d-%d)", &low, &high) == 2;
}

// The checks run in order (empty, not a number, outside 0..255, outside the label's range), and
// each of the first three returns, so a value gets at most one finding; the caller keeps `index`
// below row.paramCount.
void CheckValue(const IndexedText& indexed, size_t at, std::string_view token, const CommandDescriptor& row, int index,
                std::vector<CheckFinding>& out) {
    const std::string written(token);
    // A token of only spaces and tabs counts as empty too, as the middle value of "Name(3, ,2)".
    if (token.empty() || token.find_first_not_of(" \t") == std::string_view::npos) {
        out.push_back(FindingAt(indexed, at, Severity::Error, "an empty value reads as 0"));
        return;
    }
    // The number is read before the token is judged, so the message can say what the reader makes
    // of a malformed token.
    const int value = ReadNumber(token, 0);
    if (!IsPlainNumber(token)) {
        out.push_back(
            FindingAt(indexed, at, Severity::Error, "not a number: the reader reads " + std::to_string(value), written));
        return;
    }
    const std::string what = std::string(row.name) + "'s \"" + row.labels[index] + "\"";
    // The message names the clamped value: -4 reports 0 and 300 reports 255; the label's own range
    // is then not checked.
    if (value < 0 || value > 255) {
        out.push_back(FindingAt(
            indexed, at, Severity::Warning,
            what + " is outside 0..255: the command gets " + std::to_string(std::clamp(value, 0, 255)), written));
        return;
    }
    int low = 0, high = 0;
    // A label "type (0-2)" with the value 3 warns "outside 0..2"; labels that name no range leave
    // only the 0..255 check.
    if (LabelRange(row.labels[index], low, high) && (value < low || value > high))
        out.push_back(FindingAt(indexed, at, Severity::Warning,
                                what + " is outside " + std::to_string(low) + ".." + std::to_string(high), written));
}

// Splits `list` (the text between the brackets) at its commas; offsets are into the pack text.
struct Token {
    // The token's first character as an offset into the pack text, where findings about it point.
    size_t at;
    std::string_view text;
};
// Splits at no more than maxTokens - 1 commas and the last token keeps the rest, commas included:
// "1,2,3,A,B" with maxTokens 4 gives "1", "2", "3" and "A,B". An empty list gives one empty token.
std::vector<Token> SplitList(std::string_view list, size_t at, size_t maxTokens) {
    std::vector<Token> tokens;
    size_t from = 0;
    while (true) {
        const size_t comma = tokens.size() + 1 < maxTokens ? list.find(',', from) : std::string_view::npos;
        if (comma == std::string_view::npos) {
            tokens.push_back({at + from, list.substr(from)});
            return tokens;
        }
        tokens.push_back({at + from, list.substr(from, comma - from)});
        from = comma + 1;
    }
}

// The font draws "!", "?", ".", ",", digits and capital letters; any other
// character but the space is left as a gap.
void CheckGlyphs(const IndexedText& text, size_t at, std::string_view drawn, std::vector<CheckFinding>& out) {
    // `missing` holds each character without a glyph once, in the order first met; `first` is
    // where the first of them stands, and the finding points there.
    std::string missing;
    size_t first = std::string_view::npos;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const char c = drawn[i];
        if (c == ' ' || GlyphIndex(c) >= 0) continue;
        if (first == std::string_view::npos) first = i;
        if (missing.find(c) == std::string::npos) missing += c;
    }
    if (missing.empty()) return;
    out.push_back(FindingAt(text, at + first, Severity::Warning,
                            "the font has no glyph for \"" + missing +
                                "\" (it draws ! ? . , digits and capital letters): each is left as a gap",
                            std::string(drawn)));
}

// Reached for a stage line that no catalogue name followed directly by "(" begins; it tells a
// blank line, an indented known name, a known name not followed by "(" and an unknown name apart.
void UnknownCommand(const IndexedText& indexed, const Line& line, std::vector<CheckFinding>& out) {
    const std::string written(line.text);
    const int next = LineOfNext(indexed, line.start, ';');
    // "\r" counts as blank here, so a line holding only a carriage return is taken for the empty
    // stage.
    if (line.text.find_first_not_of(" \t\r") == std::string_view::npos) {
        out.push_back(FindingAt(indexed, line.start, Severity::Error,
                                "an empty line among the stages: the reader takes it for a stage that repeats the "
                                "previous image and reads on after the \";\" on line " +
                                    std::to_string(next)));
        return;
    }
    const size_t first = line.text.find_first_not_of(" \t");
    size_t nameEnd = first;
    while (nameEnd < line.text.size() && std::isalnum(static_cast<unsigned char>(line.text[nameEnd]))) ++nameEnd;
    const std::string word(line.text.substr(first, nameEnd - first));
    // A result above 0 counts as known, matching CheckStages, whose search over the rows starts at
    // 1.
    const bool known = FindCommandByName(word.c_str()) > 0;
    std::string message;
    if (known && first > 0)
        message = "a stage line must begin at the start of its line: the reader takes it for an unknown command";
    else if (known)
        message = "\"(\" must follow \"" + word + "\" directly: the reader takes the line for an unknown command";
    else {
        message = "unknown command \"" + word + "\"";
        const std::string near = NearestCommandName(word);
        if (!near.empty()) message += " (did you mean " + near + "?)";
        message += ": the stage repeats the previous image";
    }
    // For an indented known name the finding points at the line's start, where the name should be;
    // otherwise at the word.
    out.push_back(FindingAt(indexed, line.start + (known && first > 0 ? 0 : first), Severity::Error, message, written));
}

// "Name(p1,...);" against the catalogue row `command`.
void CheckStageLine(const IndexedText& indexed, const Line& line, int command, size_t nameLength,
                    std::vector<CheckFinding>& out) {
    const std::string_view text = indexed.text;
    const CommandDescriptor& row = CommandCatalogue()[command];
    const std::string written(line.text);
    // `line.start` plus `nameLength` is the "(" because CheckStages only matches a name directly
    // followed by it.
    const size_t open = line.start + nameLength;  // the "(" (the match guarantees it)
    const size_t semicolon = line.text.find(';', nameLength);
    const bool drwTxt = command == kDrwTxtCommand;
    size_t close = line.text.find(')', nameLength);
    // A ")" after the ";" is not this stage's, so the list counts as unclosed: "Name(3;)" is
    // reported as missing its ")".
    if (semicolon != std::string_view::npos && close != std::string_view::npos && close > semicolon)
        close = std::string_view::npos;
    // The list ends at the ")", else at the ";", else at the line's end.
    const size_t listEnd = close != std::string_view::npos       ? close
                           : semicolon != std::string_view::npos ? semicolon
                                                                 : line.text.size();
    if (close == std::string_view::npos) {
        std::string message = "missing \")\"";
        // The text of a "DrwTxt" runs to the next ")" wherever it stands, so the finding names the
        // line that ")" is on.
        if (drwTxt) message += ": the text runs on to the \")\" on line " + std::to_string(LineOfNext(indexed, open, ')'));
        out.push_back(FindingAt(indexed, line.start + listEnd, Severity::Error, message, written));
    }
    if (semicolon == std::string_view::npos) {
        out.push_back(FindingAt(indexed, line.end, Severity::Error,
                                "missing \";\": the reader reads on after the \";\" on line " +
                                    std::to_string(LineOfNext(indexed, line.end, ';')) +
                                    " and takes what follows it for the next stage",
                                written));
    } else if (semicolon + 1 < line.text.size()) {
        // Any character after the ";" on the line, a space included, gives this finding.
        out.push_back(FindingAt(indexed, line.start + semicolon + 1, Severity::Error,
                                "text after \";\": the reader begins the next stage one character after the \";\"",
                                written));
    }

    // `nameLength + 1` steps over the "(", so the list is what lies between it and `listEnd`.
    const std::string_view list = line.text.substr(nameLength + 1, listEnd - (nameLength + 1));
    const size_t listAt = open + 1;
    const int wanted = row.paramCount;
    // For "DrwTxt", at most `wanted + 1` tokens are made, so the text after its numbers stays one
    // token with any commas it holds.
    std::vector<Token> tokens = SplitList(list, listAt, drwTxt ? wanted + 1 : std::string_view::npos);
    // "Name()" splits into one empty token, which stands for no values rather than one empty
    // value.
    if (tokens.size() == 1 && tokens[0].text.empty()) tokens.clear();  // "Name()"
    // Exactly `wanted + 1` tokens means the text is there; it is taken off so only the numbers are
    // checked below.
    if (drwTxt && tokens.size() == static_cast<size_t>(wanted) + 1) {
        const Token words = tokens.back();
        tokens.pop_back();
        if (words.text.size() > kTextBytes)
            out.push_back(FindingAt(indexed, words.at, Severity::Warning,
                                    "the text holds " + std::to_string(words.text.size()) +
                                        " characters; only the first " + std::to_string(kTextBytes) + " are drawn",
                                    std::string(words.text)));
        // Only the characters that are drawn are checked for glyphs, so nothing past the 31st is
        // reported.
        CheckGlyphs(indexed, words.at, words.text.substr(0, kTextBytes), out);
    } else if (drwTxt) {
        // With too few tokens the reader takes the text after `wanted` commas counted from the
        // list's start, which may stand on a later line.
        out.push_back(FindingAt(indexed, listAt, Severity::Error,
                                "DrwTxt takes 3 numbers and then its text: the reader takes the text from line " +
                                    std::to_string(LineNumberAt(indexed, AfterCommas(text, listAt, wanted))),
                                written));
    }
    const int given = static_cast<int>(tokens.size());
    // Only the first `wanted` tokens are checked one by one; extra ones only get the count finding
    // below.
    for (int i = 0; i < std::min(given, wanted); ++i) CheckValue(indexed, tokens[i].at, tokens[i].text, row, i, out);
    const std::string takes =
        std::string(row.name) + " takes " + (wanted == 0 ? "no numbers" : Plural(wanted, "number"));
    if (given < wanted) {
        // The reader takes the missing values after the commas the line has: for "X(1,2)" with 3
        // wanted, the second comma it moves past is on a later line, and the third value is read
        // from there.
        const int from = LineNumberAt(indexed, SkipSpace(text, AfterCommas(text, listAt, given)));
        out.push_back(FindingAt(indexed, listAt, Severity::Error,
                                takes + ", the line has " + std::to_string(given) + ": the reader takes the missing " +
                                    (wanted - given == 1 ? "one" : "ones") + " from line " + std::to_string(from),
                                written));
    } else if (given > wanted && !drwTxt) {
        // "DrwTxt" is left out here, since its extra tokens are its text.
        out.push_back(FindingAt(indexed, tokens[wanted].at, Severity::Error,
                                takes + ", the line has " + std::to_string(given) + ": the reader skips the rest",
                                written));
    }
}

// Every line from `from` up to `endLine` is taken as one stage; the first catalogue row from 1
// whose name begins the line and is followed directly by "(" is chosen, and a line matching a
// header row gets no check.
void CheckStages(const IndexedText& indexed, size_t from, size_t endLine, std::vector<CheckFinding>& out) {
    const std::string_view text = indexed.text;
    for (size_t pos = from; pos < endLine && out.size() < kMaxFindings;) {
        const Line line = LineFrom(text, pos);
        const auto& rows = CommandCatalogue();
        int command = -1;
        for (int k = 1; k < kCommandRows && command < 0; ++k) {
            const std::string_view name = rows[k].name;
            if (line.text.starts_with(name) && line.text.size() > name.size() && line.text[name.size()] == '(')
                command = k;
        }
        if (command < 0)
            UnknownCommand(indexed, line, out);
        else if (!IsHeaderRow(command))
            CheckStageLine(indexed, line, command, std::strlen(rows[command].name), out);
        pos = line.end + 1;
    }
}

// "KEY=N;" in the header: the number as written; false when the key is missing.
bool HeaderValue(std::string_view text, size_t from, size_t limit, std::string_view key, size_t& at,
                 std::string_view& token) {
    // The key is looked for from `from`, bounded by `limit`; the value runs from just after the
    // key to the first ";" or line feed, whichever comes first.
    const size_t k = FindFrom(text, from, key, limit);
    if (k == kNotFound) return false;
    at = k + key.size();
    size_t end = text.find_first_of(";\n", at);
    if (end == std::string_view::npos) end = text.size();
    token = text.substr(at, end - at);
    return true;
}

void CheckHeader(const IndexedText& indexed, size_t entry, size_t endLine, bool builds, std::vector<CheckFinding>& out) {
    const std::string_view text = indexed.text;
    size_t at = 0;
    std::string_view token;
    // A size that is no number is an error; the list of sizes is only held against an entry that
    // builds and a size within 1..kMaxTextureSize, so other sizes get no finding here.
    if (HeaderValue(text, entry, endLine, "tsize=", at, token)) {
        const int size = ReadNumber(token, 0);
        if (!IsPlainNumber(token))
            out.push_back(FindingAt(indexed, at, Severity::Error,
                                    "the size is not a number: the reader reads " + std::to_string(size),
                                    std::string(token)));
        else if (builds && size >= 1 && size <= kMaxTextureSize &&
                 std::find(std::begin(kSizes), std::end(kSizes), size) == std::end(kSizes))
            out.push_back(FindingAt(indexed, at, Severity::Warning,
                                    "size " + std::to_string(size) +
                                        " is not one of 32, 64, 128, 256, 512, 1024: the "
                                        "texture is built at " +
                                        std::to_string(size) + " x " + std::to_string(size),
                                    std::string(token)));
    }
    // The type must be one of 0, 1 or 2; a type that is no number is an error whether or not the
    // entry builds.
    if (HeaderValue(text, entry, endLine, "ttype=", at, token)) {
        const int type = ReadNumber(token, 0);
        if (!IsPlainNumber(token))
            out.push_back(FindingAt(indexed, at, Severity::Error,
                                    "the type is not a number: the reader reads " + std::to_string(type),
                                    std::string(token)));
        else if (type < 0 || type > 2)
            out.push_back(
                FindingAt(indexed, at, Severity::Warning,
                          "type " + std::to_string(type) + " is none of 0 (normal), 1 (render target), 2 (dmap)",
                          std::string(token)));
    }
}

}  // namespace

// layout.entries, layout.entryEnds and layout.entryNexts hold one value for each texture slot, and
// `t` is the slot's number in the messages.
void CheckTextureEntries(const IndexedText& indexed, const PackLayout& layout, std::vector<CheckFinding>& out) {
    const std::string_view text = indexed.text;
    for (size_t t = 0; t < layout.entries.size() && out.size() < kMaxFindings; ++t) {
        const size_t entry = layout.entries[t];
        const size_t endLine = layout.entryEnds[t];
        const size_t first = SkipSpace(text, entry);
        // The program length is the text from the first non-space character to the first comma or
        // line feed.
        const size_t comma = text.find_first_of(",\n", first);
        const std::string_view length =
            text.substr(first, (comma == std::string_view::npos ? text.size() : comma) - first);
        const int programLength = ReadNumber(text, entry);
        if (!IsPlainNumber(length))
            out.push_back(FindingAt(indexed, first, Severity::Error,
                                    "texture slot " + std::to_string(t) +
                                        ": the program length is not a number: the "
                                        "reader reads " +
                                        std::to_string(programLength),
                                    std::string(length)));
        // An entry's next-entry position is kNotFound unless another entry begins before this
        // one's "end" line.
        const size_t next = layout.entryNexts[t];
        if (next != kNotFound)
            out.push_back(FindingAt(indexed, next, Severity::Error,
                                    "texture slot " + std::to_string(t) +
                                        ": the entry has no \"end\" line before the next entry begins here: the "
                                        "reader takes both for one entry"));
        // A program length below 2 means no stages are read; the header is still checked, but the
        // size list only matters when the entry builds.
        const bool builds = programLength >= 2;
        CheckHeader(indexed, entry, endLine, builds, out);
        const size_t name = FindFrom(text, entry, "tname=", endLine);
        const size_t nameEnd = name == kNotFound ? kNotFound : FindFrom(text, name + 6, ";", endLine);
        if (nameEnd == kNotFound) continue;  // the reader refuses the entry and says why
        // The stages begin on the line after the one holding the name's ";".
        const size_t stages = LineFrom(text, nameEnd).end + 1;
        if (builds) {
            CheckStages(indexed, stages, endLine, out);
        } else if (stages < endLine) {
            out.push_back(FindingAt(indexed, first, Severity::Warning,
                                    "texture slot " + std::to_string(t) + ": the program length " +
                                        std::to_string(programLength) +
                                        " says the entry has no stages, so its stage "
                                        "lines are not read",
                                    std::string(length)));
        }
    }
}
