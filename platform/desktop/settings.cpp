/*
 * Reads, parses and rewrites the player's settings file of "key=value" lines. ReadSettings goes
 * through ReadText, which sorts the file into Read, Missing or Failed, then through ParseSettings;
 * a missing or failed file gives the defaults. WriteSettings creates the directory and reads the
 * current file again, refusing to replace one that cannot be read whole. It then hands
 * MergeSettings's output to ReplaceSettingsFile, so lines the player does not own survive a save.
 * Problems are reported first-wins: a `problem` string that already holds text is never
 * overwritten.
 */
#include "platform/desktop/settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/utf8_path.h"
#include "platform/desktop/settings_file.h"

namespace {

// A settings file is a few lines: one this long is not ours, and is left alone.
constexpr uintmax_t kMaxSettingsBytes = 1 << 20;

// Strips spaces, tabs and carriage returns from both ends; getline splits only on '\n', so the
// "\r" of a CRLF line is removed here. A blank string gives "".
std::string Trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// errno is cleared first so that only this strtod's ERANGE rejects the text. `*end` must be the
// terminator, so "0.5x" fails; isfinite rejects the "inf" and "nan" that strtod accepts.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Splits "key = value"; false for a line without "=".
bool SplitLine(const std::string& line, std::string& key, std::string& value) {
    // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::string VolumeLine(const PlayerSettings& s) {
    char line[64];
    // Four decimals: a volume of 0.5 is written as "volume=0.5000".
    std::snprintf(line, sizeof line, "volume=%.4f", s.volume);
    return line;
}

std::string MutedLine(const PlayerSettings& s) { return s.muted ? "muted=1" : "muted=0"; }

enum class TextRead { Read, Missing, Failed };

// The whole file; Missing when there is none, Failed (with `error`) when one is
// there that cannot be read or is far too long for a settings file.
TextRead ReadText(const std::string& path, std::string& text, std::string& error) {
    const std::filesystem::path file = Utf8Path(path);
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(file, code);
    // Checked before `code`, so a missing file counts as Missing whatever `code` holds.
    if (status.type() == std::filesystem::file_type::not_found) return TextRead::Missing;
    if (code) {
        error = "cannot read it: " + code.message();
        return TextRead::Failed;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        error = "it is not a file";
        return TextRead::Failed;
    }
    const uintmax_t size = std::filesystem::file_size(file, code);
    // When file_size fails, `code` is set and this check is skipped; the read below still stops a
    // file that is too long.
    if (!code && size > kMaxSettingsBytes) {
        error = "it is " + std::to_string(size) + " bytes, far too long for a settings file; it is left as it is";
        return TextRead::Failed;
    }
    // Cleared so that the message uses only an errno the open itself set; otherwise it falls back
    // to plain text.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::string("cannot read it: ") + (errno ? std::strerror(errno) : "it cannot be opened");
        return TextRead::Failed;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The second size check catches a file that grew after file_size, or whose size could not be
    // had.
    if (in.bad() || text.size() > kMaxSettingsBytes) {
        error = "cannot read it whole";
        return TextRead::Failed;
    }
    return TextRead::Read;
}

}  // namespace

// Starts from the defaults. A later line overrides an earlier one, so "volume=0.2" followed by
// "volume=0.7" gives 0.7. `bad` keeps only the first problem.
PlayerSettings ParseSettings(const std::string& text, std::string* problem) {
    PlayerSettings settings;
    std::istringstream lines(text);
    std::string line, key, value;
    auto bad = [problem](const std::string& what) {
        if (problem && problem->empty()) *problem = what;
    };
    while (std::getline(lines, line)) {
        if (!SplitLine(line, key, value)) continue;
        double number = 0;
        const bool isNumber = ParseNumber(value, number);
        if (key == "volume") {
            // Out-of-range numbers are clamped with no problem reported: 1.5 gives 1, -0.2 gives
            // 0.
            if (isNumber) settings.volume = std::clamp(number, 0.0, 1.0);
            else bad("volume=" + value + " is not a number from 0 to 1; the volume is 1");
        } else if (key == "muted") {
            // "1.0" parses as 1 and is accepted; "2" or "yes" leaves the sound on and reports a
            // problem.
            if (isNumber && (number == 0 || number == 1)) settings.muted = number == 1;
            else bad("muted=" + value + " is neither 0 nor 1; the sound is on");
        }
    }
    return settings;
}

std::string FormatSettings(const PlayerSettings& settings) {
    return VolumeLine(settings) + "\n" + MutedLine(settings) + "\n";
}

// Keeps every other line in order, each ending in "\n". The first volume and muted lines are
// replaced in place and later duplicates are dropped; a key that is absent is appended. Example:
// "a=1\nvolume=0.3\nvolume=0.9\n" with volume 0.5 and unmuted gives
// "a=1\nvolume=0.5000\nmuted=0\n".
std::string MergeSettings(const std::string& text, const PlayerSettings& settings) {
    std::istringstream lines(text);
    std::string out, line, key, value;
    bool volumeDone = false, mutedDone = false;
    while (std::getline(lines, line)) {
        const bool ours = SplitLine(line, key, value) && (key == "volume" || key == "muted");
        if (!ours) out += line + "\n";
        else if (key == "volume" && !volumeDone) out += VolumeLine(settings) + "\n", volumeDone = true;
        else if (key == "muted" && !mutedDone) out += MutedLine(settings) + "\n", mutedDone = true;
    }
    if (!volumeDone) out += VolumeLine(settings) + "\n";
    if (!mutedDone) out += MutedLine(settings) + "\n";
    return out;
}

std::string SettingsDirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of(kSettingsPathSeparators);
    // "/home/u/.config/tessaravine/settings" gives "/home/u/.config/tessaravine"; a separator at
    // position 0 gives "".
    return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

bool MakeSettingsDirectory(const std::string& path, std::string& error) {
    const std::string dir = SettingsDirectoryOf(path);
    // For that example this creates "/home/u/.config" and then the tessaravine directory inside
    // it. A missing home above them makes the first create fail.
    return MakeOneDirectory(SettingsDirectoryOf(dir), error) && MakeOneDirectory(dir, error);
}

PlayerSettings ReadSettings(const std::string& path, std::string* problem) {
    std::string text, error;
    // An empty path gives the defaults without a problem.
    if (path.empty()) return {};
    const TextRead read = ReadText(path, text, error);
    if (read == TextRead::Failed && problem && problem->empty()) *problem = error;
    // Missing gives the defaults silently; Failed has already recorded its reason.
    if (read != TextRead::Read) return {};
    return ParseSettings(text, problem);
}

bool WriteSettings(const std::string& path, const PlayerSettings& settings, std::string& error) {
    if (path.empty()) {
        error = "no home directory to keep settings in";
        return false;
    }
    if (!MakeSettingsDirectory(path, error)) return false;
    // The file is rewritten from what it holds: one that cannot be read whole is not replaced.
    std::string old, why;
    // A missing file is fine: merging empty text gives the same two lines as FormatSettings.
    if (ReadText(path, old, why) == TextRead::Failed) {
        error = path + ": " + why;
        return false;
    }
    return ReplaceSettingsFile(path, MergeSettings(old, settings), error);
}
