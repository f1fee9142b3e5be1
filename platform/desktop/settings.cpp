#include "platform/desktop/settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/utf8_path.h"

namespace {

// A settings file is a few lines: anything longer is not ours.
constexpr size_t kMaxSettingsBytes = 4096;

std::string Trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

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
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::string VolumeLine(const PlayerSettings& s) {
    char line[64];
    std::snprintf(line, sizeof line, "volume=%.4f", s.volume);
    return line;
}

std::string MutedLine(const PlayerSettings& s) { return s.muted ? "muted=1" : "muted=0"; }

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in) return false;
    text.resize(kMaxSettingsBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace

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
            if (isNumber) settings.volume = std::clamp(number, 0.0, 1.0);
            else bad("volume=" + value + " is not a number from 0 to 1; the volume is 1");
        } else if (key == "muted") {
            if (isNumber && (number == 0 || number == 1)) settings.muted = number == 1;
            else bad("muted=" + value + " is neither 0 nor 1; the sound is on");
        }
    }
    return settings;
}

std::string FormatSettings(const PlayerSettings& settings) {
    return VolumeLine(settings) + "\n" + MutedLine(settings) + "\n";
}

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

PlayerSettings ReadSettings(const std::string& path, std::string* problem) {
    std::string text;
    if (path.empty() || !ReadText(path, text)) return {};
    return ParseSettings(text, problem);
}

bool WriteSettings(const std::string& path, const PlayerSettings& settings, std::string& error) {
    if (path.empty()) {
        error = "no home directory to keep settings in";
        return false;
    }
    if (!MakeSettingsDirectory(path, error)) return false;
    std::string old;
    ReadText(path, old);
    return ReplaceSettingsFile(path, MergeSettings(old, settings), error);
}
