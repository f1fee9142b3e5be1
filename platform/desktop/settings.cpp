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

namespace {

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

}  // namespace

PlayerSettings ParseSettings(const std::string& text) {
    PlayerSettings settings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        double number = 0;
        if (key == "volume" && ParseNumber(value, number)) settings.volume = std::clamp(number, 0.0, 1.0);
    }
    return settings;
}

std::string FormatSettings(const PlayerSettings& settings) {
    char line[64];
    std::snprintf(line, sizeof line, "volume=%.2f\n", settings.volume);
    return line;
}

PlayerSettings ReadSettings(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in) return {};
    std::string text;
    // A settings file is a few lines: anything longer is not ours.
    text.resize(4096);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseSettings(text);
}

bool WriteSettings(const std::string& path, const PlayerSettings& settings, std::string& error) {
    if (path.empty()) {
        error = "no home directory to keep settings in";
        return false;
    }
    if (!MakeSettingsDirectory(path, error)) return false;
    // Written whole to a neighbour first, so a crash never leaves half a file.
    const std::string temp = path + ".new";
    std::error_code ec;
    {
        std::ofstream out(Utf8Path(temp), std::ios::binary | std::ios::trunc);
        out << FormatSettings(settings);
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            std::filesystem::remove(Utf8Path(temp), ec);
            return false;
        }
    }
    std::filesystem::rename(Utf8Path(temp), Utf8Path(path), ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(Utf8Path(temp), ec);
        return false;
    }
    return true;
}
