// The checks of `msc disk check` beyond the manifest's form: what the font can
// draw, what fits the playlist and the notes page, and the modules themselves.
#include <algorithm>
#include <cctype>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <system_error>

#include "common/utf8_path.h"
#include "platform/audio/module_render.h"
#include "texture/font.h"
#include "tools/msc_disk.h"

namespace fs = std::filesystem;

namespace {

// The first character the bitmap font has no glyph for (space aside), or npos.
size_t MissingGlyph(const std::string& text) {
    // The returned index is a byte offset, so for a multibyte UTF-8 character it points at the
    // character's first byte.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ' && GlyphIndex(text[i]) < 0) return i;
    return std::string::npos;
}

std::string CharacterName(const std::string& text, size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // Any byte of 0x80 or above belongs to a UTF-8 sequence, so it is reported without being
    // printed.
    if (c >= 0x80) return "a character outside ASCII";
    if (std::islower(c))
        return "the lower-case letter '" + std::string(1, static_cast<char>(c)) + "' (write it in capitals)";
    return "'" + std::string(1, static_cast<char>(c)) + "'";
}

// A line of text drawn with the bitmap font: its glyphs and its length.
void CheckDrawnText(const std::string& what, const std::string& text, TextPlace at, size_t longest,
                    const std::string& where, std::vector<DiskProblem>& problems) {
    // The problem's column is the text's column plus the byte index of the bad character, which
    // assumes one column per byte.
    if (const size_t bad = MissingGlyph(text); bad != std::string::npos)
        problems.push_back({{at.line, at.column + static_cast<int>(bad)},
                            what + " holds " + CharacterName(text, bad) +
                                ", which the font lacks (it has A to Z, 0 to 9, space and ! ? . ,)",
                            text});
    // An over-long text is reported at the column of the first character past the limit.
    if (text.size() > longest)
        problems.push_back({{at.line, at.column + static_cast<int>(longest)},
                            what + " is " + std::to_string(text.size()) + " characters long; " + where + " holds " +
                                std::to_string(longest),
                            text});
}

// The UTF-8 bytes of the path are copied unchanged into a std::string.
std::string Utf8String(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool Inside(const fs::path& folder, const fs::path& file) {
    // Paths are compared component by component, so a folder counts as inside itself, but "/disk2"
    // is not inside "/disk".
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return f == folder.end();
}

// A module's file: inside the folder, there, not too big, and a module libopenmpt opens.
void CheckModule(const fs::path& dir, const DiskTrack& t, std::vector<DiskProblem>& problems) {
    // The checks run in this order: path form, existence, containment through links, regular file,
    // size, and then libopenmpt. The first failure records one problem and ends the check.
    if (!IsContainedRelativePath(t.module)) {
        problems.push_back({t.moduleAt,
                            "the module's path must stay inside the disk's folder (a relative path without \"..\")",
                            t.module});
        return;
    }
    std::error_code ec;
    const fs::path path = dir / Utf8Path(t.module);
    // fs::status follows links, so a link that points nowhere is reported as "no such file".
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        problems.push_back({t.moduleAt, "no such file", t.module});
        return;
    }
    // A link may point anywhere: what it points to must lie in the folder too.
    const fs::path real = fs::weakly_canonical(path, ec), realDir = fs::weakly_canonical(dir, ec);
    if (ec || !Inside(realDir, real)) {
        problems.push_back({t.moduleAt, "the module's file lies outside the disk's folder (through a link)", t.module});
        return;
    }
    if (!fs::is_regular_file(status)) {
        problems.push_back({t.moduleAt, "not a file", t.module});
        return;
    }
    const uintmax_t bytes = fs::file_size(path, ec);
    if (ec || bytes > kMaxModuleBytes) {
        problems.push_back({t.moduleAt, "the file is larger than 64 MiB: not a module this player loads", t.module});
        return;
    }
    std::vector<uint8_t> data;
    std::string log;
    // The whole file is read so that libopenmpt can try to open it; the log it writes is not used.
    if (!ReadFileBytes(Utf8String(path), data) || !OpenModule(data, &log))
        problems.push_back({t.moduleAt, "libopenmpt cannot open this file as a module", t.module});
}

}  // namespace

std::string ModuleFileName(const std::string& module) {
    // Only '/' separates folders. For example, "music/a.mod" gives "a.mod".
    const size_t slash = module.rfind('/');
    return slash == std::string::npos ? module : module.substr(slash + 1);
}

// Lower-cases ASCII letters and digits and turns each run of other characters into one hyphen,
// dropping hyphens at either end. For example, "My Disk 2!" gives "my-disk-2", and a name with
// nothing left gives "disk".
std::string PackageSlug(const std::string& diskName) {
    std::string slug;
    for (unsigned char c : diskName) {
        if (std::isalnum(c) && c < 0x80)
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug.empty() ? "disk" : slug;
}

DiskCheck CheckDisk(const fs::path& dir, const std::string& manifestText) {
    DiskCheck check;
    // The manifest reader's problems come first in the list, followed by the checks below.
    check.disk = ReadDiskManifest(manifestText, check.problems);
    const DiskManifest& disk = check.disk;
    if (disk.name.size() > kMaxDiskNameLength)
        check.problems.push_back({disk.nameAt,
                                  "the disk's name is " + std::to_string(disk.name.size()) +
                                      " characters long (at most " + std::to_string(kMaxDiskNameLength) + ")",
                                  ""});
    // Two tracks that name the same module path may share a file name; only different paths with
    // the same file name are reported.
    std::map<std::string, const DiskTrack*> fileNames;  // a module's file name on the disk, and its first track
    for (const DiskTrack& t : disk.tracks) {
        CheckDrawnText("the title", t.title, t.titleAt, kMaxTitleLength, "the playlist", check.problems);
        for (size_t i = 0; i < t.words.size(); ++i)
            CheckDrawnText("the line of words", t.words[i], t.wordsAt[i], kMaxWordsLength, "a line of the notes page",
                           check.problems);
        // wordsAt[kMaxWordsLines] is the first line past the limit, so the problem points there.
        if (t.words.size() > kMaxWordsLines)
            check.problems.push_back({t.wordsAt[kMaxWordsLines],
                                      "more than " + std::to_string(kMaxWordsLines) + " lines of words for one track",
                                      t.words[kMaxWordsLines]});
        // A track without a module skips the module check and the file-name comparison.
        if (t.module.empty()) continue;
        CheckModule(dir, t, check.problems);
        const std::string name = ModuleFileName(t.module);
        const auto [it, added] = fileNames.emplace(name, &t);
        if (!added && it->second->module != t.module)
            check.problems.push_back({t.moduleAt,
                                      "another track's module has the same file name (line " +
                                          std::to_string(it->second->moduleAt.line) +
                                          "); the disk keeps the modules side by side",
                                      t.module});
    }
    // The sort is stable, so problems at the same line and column keep the order in which they
    // were found.
    std::stable_sort(check.problems.begin(), check.problems.end(), [](const DiskProblem& a, const DiskProblem& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    return check;
}
