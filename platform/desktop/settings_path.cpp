/*
 * Picks the settings file under XDG_CONFIG_HOME, else under HOME's .config; an empty string when
 * neither variable holds an absolute path.
 */
#include <cstdlib>

#include "platform/desktop/settings.h"

std::string SettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (config && config[0] == '/') return std::string(config) + "/tessaravine/settings";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/tessaravine/settings";
    return "";
}
