#include "content/pack_text.h"

#include <algorithm>

#include "texture/program_text.h"

int ReadListValue(std::string_view text, size_t& pos) {
    const int value = ReadNumber(text, pos);
    // The comma is usually a few characters on: a plain loop beats a search call.
    while (pos < text.size() && text[pos] != ',') ++pos;
    pos = pos < text.size() ? pos + 1 : text.size();
    return value;
}

void ReadListRun(std::string_view text, size_t& pos, std::span<int> values, std::string_view& runText) {
    if (!runText.empty() && text.substr(std::min(pos, text.size())).starts_with(runText)) {
        pos += runText.size();
        return;
    }
    const size_t start = pos;
    bool atCommas = true;
    for (int& value : values) {
        const size_t before = pos;
        value = ReadListValue(text, pos);
        // ReadListValue moves past a comma it finds; it ends at the end of the text otherwise.
        atCommas = atCommas && pos > before && text[pos - 1] == ',';
    }
    runText = atCommas ? text.substr(start, pos - start) : std::string_view{};
}

size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    return pos;
}

size_t FindFrom(std::string_view text, size_t from, std::string_view what, size_t limit) {
    if (from >= text.size()) return kNotFound;
    // One character is looked for by itself: the search for a string compares
    // each candidate again, and each compare is a traced call in the fuzz build.
    const size_t at = what.size() == 1 ? text.find(what[0], from) : text.find(what, from);
    if (at == kNotFound || (limit != kNotFound && at + what.size() > limit)) return kNotFound;
    return at;
}

size_t FindLineStarting(std::string_view text, size_t from, std::string_view what) {
    if (from >= text.size()) return kNotFound;
    if ((from == 0 || text[from - 1] == '\n') && text.substr(from).starts_with(what)) return from;
    // Line feed by line feed, comparing the rest of `what` only on a line that
    // begins with its first character: a search for "\n" + what would compare
    // at every line feed, a traced call each in the fuzz build.
    for (size_t lf = text.find('\n', from); lf != kNotFound; lf = text.find('\n', lf + 1)) {
        const size_t line = lf + 1;
        const bool first = what.empty() || (line < text.size() && text[line] == what[0]);
        if (first && text.substr(line).starts_with(what)) return line;
    }
    return kNotFound;
}

int LineNumberAt(std::string_view text, size_t pos) {
    // Line feed by line feed with the library's search: a character loop costs a
    // traced comparison per byte in the fuzz build.
    int line = 1;
    for (size_t lf = text.find('\n'); lf < pos; lf = text.find('\n', lf + 1)) ++line;
    return line;
}

size_t PastSectionMarker(std::string_view text, size_t from, std::string_view key) {
    const size_t at = FindFrom(text, from, key);
    if (at == kNotFound) return kNotFound;
    const size_t underscore = FindFrom(text, at + key.size(), "_");
    if (underscore == kNotFound) return kNotFound;
    return std::min(text.size(), underscore + 2);
}

size_t NextEntryWithin(std::string_view text, size_t entry, size_t endLine) {
    text = text.substr(0, std::min(endLine, text.size()));  // the searches stay within the entry
    const size_t own = FindLineStarting(text, entry + 1, "tsize=");
    if (own == kNotFound || own >= endLine) return kNotFound;
    const size_t next = FindLineStarting(text, own + 1, "tsize=");
    if (next == kNotFound || next >= endLine) return kNotFound;
    const size_t before = next < 2 ? kNotFound : text.rfind('\n', next - 2);
    const size_t lengthLine = before == kNotFound ? 0 : before + 1;
    const bool isLength = lengthLine < next && text[lengthLine] >= '0' && text[lengthLine] <= '9';
    return isLength ? lengthLine : next;
}

size_t FindRemembered(std::string_view text, size_t from, std::string_view what, RememberedSearch& search) {
    const bool known = search.from != kNotFound && search.from <= from && search.at >= from;
    if (!known) search = {from, FindFrom(text, from, what)};
    return search.at;
}
