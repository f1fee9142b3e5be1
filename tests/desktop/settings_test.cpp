#include "platform/desktop/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

struct ParseCase {
    const char* text;
    double volume;
};

TEST(Settings, ParseKeepsWhatItCanRead) {
    const ParseCase cases[] = {
        {"", 1.0},                         // empty: the defaults
        {"volume=0.35\n", 0.35},
        {"  volume = 0.5  \r\n", 0.5},     // spaces and CRLF
        {"volume=1.7\n", 1.0},             // clamped
        {"volume=-3\n", 0.0},
        {"volume=loud\n", 1.0},            // not a number
        {"volume=0.4x\n", 1.0},
        {"volume=nan\n", 1.0},
        {"volume=inf\n", 1.0},
        {"volume\n=0.2\n", 1.0},           // no key
        {"colour=blue\nvolume=0.25\n", 0.25},
        {"volume=0.2\nvolume=0.3\n", 0.3}, // the last one counts
        {"\x01\xff\xfe garbage", 1.0},
    };
    for (const ParseCase& c : cases) EXPECT_DOUBLE_EQ(ParseSettings(c.text).volume, c.volume) << c.text;
}

TEST(Settings, FormattedSettingsReadBack) {
    for (double v : {0.0, 0.05, 0.5, 0.95, 1.0}) EXPECT_DOUBLE_EQ(ParseSettings(FormatSettings({v})).volume, v);
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessaravine-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(SettingsFile, MissingFileGivesDefaults) {
    EXPECT_DOUBLE_EQ(ReadSettings(dir_ + "/nothing/settings").volume, 1.0);
    EXPECT_DOUBLE_EQ(ReadSettings("").volume, 1.0);
    EXPECT_DOUBLE_EQ(ReadSettings(dir_).volume, 1.0);  // a directory, not a file
}

TEST_F(SettingsFile, BrokenFileGivesDefaults) {
    const std::string path = dir_ + "/settings";
    std::ofstream(path, std::ios::binary) << std::string(10000, '\0') << "volume=0.1\n";
    EXPECT_DOUBLE_EQ(ReadSettings(path).volume, 1.0);
}

TEST_F(SettingsFile, WrittenFileIsReadBackWithItsDirectories) {
    const std::string path = dir_ + "/config/tessaravine/settings";
    std::string error;
    ASSERT_TRUE(WriteSettings(path, {0.45}, error)) << error;
    EXPECT_DOUBLE_EQ(ReadSettings(path).volume, 0.45);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(SettingsFile, UnwritablePlaceIsAnErrorWithAReason) {
    const std::string blocker = dir_ + "/file";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteSettings(blocker + "/tessaravine/settings", {0.5}, error));
    EXPECT_NE(error.find(blocker), std::string::npos) << error;
    EXPECT_FALSE(WriteSettings("", {0.5}, error));
}

TEST_F(SettingsFile, PathFollowsXdgConfigHomeThenHome) {
    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    const char* oldHome = getenv("HOME");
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
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
