#pragma once
// Reading positions in pack text: numbers with atoi semantics, forward searches,
// and line numbers for error messages. Every function is bounded by the text.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

constexpr size_t kNotFound = std::string_view::npos;

// Reads the number at `pos` (atoi semantics) and moves `pos` one character past
// the next comma, or to the end of the text when no comma follows.
int ReadListValue(std::string_view text, size_t& pos);

// Reads values.size() values from `pos` with ReadListValue, unless the text at
// `pos` begins with `runText`, the text the run before was read from: then
// `values` already hold them and `pos` only moves past that text. Afterwards
// `runText` is the text this run was read from when each value ended at its
// comma (reading looked at no character outside it, so the same characters
// anywhere read as the same values), else empty. Camera lines mostly repeat the
// line before them, and each value costs several traced comparisons in the
// fuzz build.
void ReadListRun(std::string_view text, size_t& pos, std::span<int> values, std::string_view& runText);

// The position of the first character at or after `pos` that is not white space.
size_t SkipSpace(std::string_view text, size_t pos);

// Position of `what` at or after `from` (and before `limit`), or kNotFound.
size_t FindFrom(std::string_view text, size_t from, std::string_view what, size_t limit = kNotFound);

// Position of the first line at or after `from` that begins with `what`, or kNotFound.
size_t FindLineStarting(std::string_view text, size_t from, std::string_view what);

// 1-based number of the line that holds `pos`.
int LineNumberAt(std::string_view text, size_t pos);

// Position just past the marker "key" + "_" and the character after it, as the
// pack's section markers are stepped over; kNotFound when the key is missing.
size_t PastSectionMarker(std::string_view text, size_t from, std::string_view key);

// Where a second texture entry begins between `entry` and its "end" line: an
// entry whose own "end" is missing runs on into the next one, whose header
// ("tsize=") then follows the first. The next entry begins at its program-length
// line, the line before that header; kNotFound when the entry holds one header.
size_t NextEntryWithin(std::string_view text, size_t entry, size_t endLine);

// A search that remembers where it started and what it found: no match stands
// between the two, so a later search that starts in that range finds the same
// without scanning again (lines short of values all search on from about the
// same place).
struct RememberedSearch {
    size_t from = kNotFound;
    size_t at = kNotFound;
};
// FindFrom(text, from, what), answered from `search` when it covers `from`.
size_t FindRemembered(std::string_view text, size_t from, std::string_view what, RememberedSearch& search);
