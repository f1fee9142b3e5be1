/*
 * Parses the line-based disk manifest into a DiskManifest, keeping a TextPlace for each value.
 * Faults are appended as DiskProblems and reading goes on with what it can keep. ReadDiskManifest
 * checks each line for length, a trailing carriage return, control characters and UTF-8 before
 * Split breaks it into a keyword and a value. The keyword routes the value to the disk or to the
 * track opened last. The scene table backs lookups by name or number, and WriteTrackList writes a
 * reduced track list back in the same form.
 */
#include "app/disk_manifest.h"

#include <cctype>

namespace {

struct Statement {
    std::string_view keyword;
    std::string_view value;
    // The value's 1-based byte column; 0 when the line has no value.
    int valueColumn = 0;
};

// The first byte of `line` that is a control character (tab allowed), or npos.
size_t ControlCharacter(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Bytes below 0x20 other than tab, and DEL (0x7f), count as control characters; bytes from
        // 0x80 up are left to the UTF-8 check.
        if ((c < 0x20 && c != '\t') || c == 0x7f) return i;
    }
    return std::string_view::npos;
}

// The first byte where `line` stops being UTF-8 text, or npos.
size_t NotUtf8(std::string_view line) {
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // The lead byte sets the sequence length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx
        // gives 4. A lone continuation byte or 0xf8 and up gives 0. Example: 0xc3 >> 5 is 6, so
        // 0xc3 starts a 2-byte sequence.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the line fails. The lead bytes 0xc0 and 0xc1 also fail,
        // since they could only spell ASCII in two bytes.
        if (length == 0 || i + length > line.size() || (length == 2 && c < 0xc2)) return i;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80) return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

Statement Split(std::string_view line) {
    Statement s;
    // ReadDiskManifest calls this only for lines holding a non-blank byte, so pos is a real index.
    size_t pos = line.find_first_not_of(" \t");
    const size_t end = line.find_first_of(" \t", pos);
    s.keyword = line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) return s;
    pos = line.find_first_not_of(" \t", end);
    if (pos == std::string_view::npos) return s;
    // The value is everything after the blanks that follow the keyword, trimmed on the right, so
    // inner spaces stay. Example: "track GLASS HORIZON" gives "GLASS HORIZON" at column 7.
    s.value = TrimRight(line.substr(pos));
    s.valueColumn = static_cast<int>(pos) + 1;
    return s;
}

// A value given for the second time in a track (or for the disk) is a problem.
bool SetOnce(std::string& field, TextPlace& at, const Statement& s, int line, std::vector<DiskProblem>& problems) {
    // Empty values are rejected before this call, so a non-empty field was set earlier. The repeat
    // is reported at column 1 and cites the first line from `at`, and the first value is kept.
    if (!field.empty()) {
        problems.push_back(
            {{line, 1},
             "\"" + std::string(s.keyword) + "\" is given twice (first at line " + std::to_string(at.line) + ")",
             std::string(s.keyword)});
        return false;
    }
    field = std::string(s.value);
    at = {line, s.valueColumn};
    return true;
}

void CheckTrackComplete(const DiskTrack& t, std::vector<DiskProblem>& problems) {
    // Both problems point at the track's title, since a missing line has no place of its own.
    if (t.module.empty()) problems.push_back({t.titleAt, "the track \"" + t.title + "\" has no \"module\" line", ""});
    if (t.scene.empty()) problems.push_back({t.titleAt, "the track \"" + t.title + "\" has no \"scene\" line", ""});
}

std::string SceneNameList() {
    std::string list;
    for (const NamedScene& s : TrackSceneNames())
        list += (list.empty() ? "" : ", ") + std::string(s.name) + " (" + std::to_string(s.scene) + ")";
    return list;
}

}  // namespace

const std::vector<NamedScene>& TrackSceneNames() {
    // A function-local static, built on the first call; every later call returns the same vector.
    static const std::vector<NamedScene> names = {
        {"glass", 16}, {"orbit", 17},     {"iron", 7}, {"circuit", 13}, {"ferry", 8},  {"solar", 14},
        {"comets", 5}, {"starlight", 20}, {"rain", 6}, {"garden", 24},  {"signal", 0}, {"wires", 1},
    };
    return names;
}

int TrackSceneFromText(std::string_view text) {
    std::string lower;
    // Names are lower-cased byte by byte, so "GLASS" matches "glass". A number must match the
    // decimal text exactly, so "016" matches nothing.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedScene& s : TrackSceneNames())
        if (lower == s.name || lower == std::to_string(s.scene)) return s.scene;
    return -1;
}

std::string TrackSceneName(int scene) {
    for (const NamedScene& s : TrackSceneNames())
        if (s.scene == scene) return s.name;
    return "";
}

DiskManifest ReadDiskManifest(std::string_view text, std::vector<DiskProblem>& problems) {
    DiskManifest disk;
    int lineNumber = 0;
    bool tooMany = false;
    size_t start = 0;
    // Lines split at '\n'. A last line without a newline is still read, and a final '\n' adds no
    // empty line after it.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // An overlong line is reported at column 401, the first byte past the limit, and skipped
        // entirely.
        if (line.size() > kDiskMaxLineBytes) {
            problems.push_back({{lineNumber, static_cast<int>(kDiskMaxLineBytes) + 1},
                                "the line is " + std::to_string(line.size()) + " bytes long (at most " +
                                    std::to_string(kDiskMaxLineBytes) + ")",
                                ""});
            continue;
        }
        // A trailing CR is reported and removed, and the line is still read; control characters
        // and bad UTF-8 below drop the line instead.
        if (!line.empty() && line.back() == '\r') {
            problems.push_back({{lineNumber, static_cast<int>(line.size())},
                                "the line ends in a carriage return (CRLF line endings); save with LF endings",
                                ""});
            line.remove_suffix(1);
        }
        if (const size_t bad = ControlCharacter(line); bad != std::string_view::npos) {
            problems.push_back(
                {{lineNumber, static_cast<int>(bad) + 1},
                 "control character " + std::to_string(static_cast<unsigned char>(line[bad])) + " in the line",
                 ""});
            continue;
        }
        if (const size_t bad = NotUtf8(line); bad != std::string_view::npos) {
            problems.push_back({{lineNumber, static_cast<int>(bad) + 1}, "the line is not UTF-8 text", ""});
            continue;
        }
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines whose first non-blank byte is '#' are skipped; a '#' after a
        // keyword stays part of the value.
        if (first == std::string_view::npos || line[first] == '#') continue;
        const Statement s = Split(line);
        const TextPlace keywordAt{lineNumber, static_cast<int>(first) + 1};
        // A keyword alone, known or not, is reported as lacking a value rather than as unknown.
        if (s.value.empty()) {
            problems.push_back(
                {keywordAt, "\"" + std::string(s.keyword) + "\" without a value", std::string(s.keyword)});
            continue;
        }
        if (s.keyword == "disk") {
            // disk and artist may appear anywhere, even between tracks; a second one is reported
            // and ignored.
            SetOnce(disk.name, disk.nameAt, s, lineNumber, problems);
            continue;
        }
        if (s.keyword == "artist") {
            SetOnce(disk.artist, disk.artistAt, s, lineNumber, problems);
            continue;
        }
        if (s.keyword == "track") {
            // A new track line first checks the previous track for its module and scene lines;
            // past the limit no later tracks are kept, so none are checked.
            if (!tooMany && !disk.tracks.empty()) CheckTrackComplete(disk.tracks.back(), problems);
            // The thirteenth track line is reported once. tooMany then discards every later track,
            // module, scene and words line.
            if (static_cast<int>(disk.tracks.size()) == kDiskMaxTracks) {
                if (!tooMany)
                    problems.push_back(
                        {keywordAt, "more than " + std::to_string(kDiskMaxTracks) + " tracks", std::string(s.value)});
                tooMany = true;
                continue;
            }
            disk.tracks.push_back({});
            disk.tracks.back().title = std::string(s.value);
            disk.tracks.back().titleAt = {lineNumber, s.valueColumn};
            continue;
        }
        // Unknown keywords are reported even past the track limit, because this check comes before
        // the tooMany test.
        if (s.keyword != "module" && s.keyword != "scene" && s.keyword != "words") {
            problems.push_back(
                {keywordAt, "unknown keyword (one of disk, artist, track, module, scene, words; # starts a comment)",
                 std::string(s.keyword)});
            continue;
        }
        if (tooMany) continue;
        if (disk.tracks.empty()) {
            problems.push_back({keywordAt, "\"" + std::string(s.keyword) + "\" before the first \"track\" line",
                                std::string(s.keyword)});
            continue;
        }
        DiskTrack& t = disk.tracks.back();
        if (s.keyword == "module") {
            SetOnce(t.module, t.moduleAt, s, lineNumber, problems);
        } else if (s.keyword == "scene") {
            // A repeated scene leaves the first scene and its number untouched.
            if (!SetOnce(t.scene, t.sceneAt, s, lineNumber, problems)) continue;
            // Unknown scene text leaves sceneNumber at -1, and the problem lists every valid name.
            t.sceneNumber = TrackSceneFromText(s.value);
            if (t.sceneNumber < 0)
                problems.push_back({t.sceneAt, "no such track scene (one of " + SceneNameList() + ")", t.scene});
        } else {
            // words may repeat; each line adds one entry and one place, so words and wordsAt stay
            // the same length.
            t.words.emplace_back(s.value);
            t.wordsAt.push_back({lineNumber, s.valueColumn});
        }
    }
    // The last track has no following track line to trigger its check, so it is checked here.
    if (!tooMany && !disk.tracks.empty()) CheckTrackComplete(disk.tracks.back(), problems);
    if (disk.name.empty()) problems.push_back({{}, "no \"disk\" line naming the disk", ""});
    if (disk.tracks.empty()) problems.push_back({{}, "no \"track\" line: a disk has 1 to 12 tracks", ""});
    return disk;
}

std::string FormatDiskProblem(const std::string& path, const DiskProblem& problem) {
    std::string s = path;
    if (problem.at.line > 0) {
        s += ":" + std::to_string(problem.at.line);
        if (problem.at.column > 0) s += ":" + std::to_string(problem.at.column);
    }
    s += ": error: " + problem.message;
    if (!problem.text.empty()) s += ": \"" + problem.text + "\"";
    return s;
}

bool IsContainedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // A ':' as the second byte is read as a drive letter, as in "C:music".
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    // ControlCharacter lets tab through, so tab is rejected separately here.
    if (ControlCharacter(path) != std::string_view::npos || path.find('\t') != std::string_view::npos) return false;
    size_t start = 0;
    // The `<=` lets the part after the last slash be examined too. Example: "a/../b" fails on its
    // ".." part, while "a/..b" and "a//b" pass.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    // A trailing slash names a folder rather than a file.
    return path.back() != '/';
}

std::string WriteTrackList(const DiskManifest& disk) {
    std::string s = "# The tracks of this disk, in playlist order (written by msc disk build).\n";
    s += "disk " + disk.name + "\n";
    if (!disk.artist.empty()) s += "artist " + disk.artist + "\n";
    for (const DiskTrack& t : disk.tracks) {
        // Only the file name after the last slash is kept and placed under music/, so
        // "songs/GLASS.it" becomes "module music/GLASS.it".
        const size_t slash = t.module.rfind('/');
        s += "\ntrack " + t.title + "\n";
        s += "module music/" + (slash == std::string::npos ? t.module : t.module.substr(slash + 1)) + "\n";
        // The scene is written as its number, which TrackSceneFromText reads back as readily as a
        // name.
        s += "scene " + std::to_string(t.sceneNumber) + "\n";
    }
    return s;
}
