/*
 * Checks the POSIX settings location by changing the environment between calls: an absolute
 * XDG_CONFIG_HOME wins, otherwise HOME/.config is used, and with neither the path is empty. Both
 * variables are restored at the end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/desktop/settings.h"

namespace {

TEST(SettingsPath, FollowsXdgConfigHomeThenHome) {
    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    const char* oldHome = getenv("HOME");
    // Copied into strings, because setenv may overwrite the storage that getenv's pointers refer
    // to.
    const std::string savedConfig = oldConfig ? oldConfig : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(SettingsPath(), "/cfg/tessaravine/settings");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsPath(), "/home/u/.config/tessaravine/settings");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPath(), "/home/u/.config/tessaravine/settings");
    unsetenv("HOME");
    EXPECT_EQ(SettingsPath(), "");
    // Only variables that existed before are set again; ones that were missing stay unset.
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
