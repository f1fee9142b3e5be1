/*
 * Checks how player settings are read, written and merged. ParseSettings reads key=value text into
 * a PlayerSettings, falls back to defaults for unreadable values and names the first bad line.
 * FormatSettings and MergeSettings produce text that reads back the same and keeps lines they do
 * not know. ReadSettings and WriteSettings use real files in a temporary directory: missing
 * directories are created, the file is replaced through a temporary name, and files too long or
 * impossible to read are left alone. Errors name the path and the system's reason.
 */
#include "platform/desktop/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "../temp_directory.h"
#include "common/utf8_path.h"

namespace {

struct ParseCase {
    const char* text;
    double volume;
};

TEST(Settings, ParseKeepsWhatItCanRead) {
    // Defaults are volume 1.0. Out-of-range numbers are clamped to 0..1, while text that is not
    // wholly a finite number keeps the default.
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
    // Volumes are written with four decimals ("0.5000" in the merge test below), which is enough
    // to hold 0.3981 exactly as parsed.
    for (double v : {0.0, 0.05, 0.5, 0.95, 1.0}) EXPECT_DOUBLE_EQ(ParseSettings(FormatSettings({v})).volume, v);
    for (bool muted : {false, true}) {
        const PlayerSettings back = ParseSettings(FormatSettings({0.3981, muted}));
        EXPECT_EQ(back.muted, muted);
        EXPECT_DOUBLE_EQ(back.volume, 0.3981);
    }
}

// A value that cannot be read falls back to its default and is named, once.
TEST(Settings, CorruptValuesAreNamed) {
    struct Case {
        const char* text;
        double volume;
        bool muted;
        const char* problem;  // "" for none
    };
    // The problem text begins with the offending line, for example "volume=loud". An unknown key
    // such as colour is not a problem.
    const Case cases[] = {
        {"volume=0.5\nmuted=1\n", 0.5, true, ""},
        {"volume=loud\nmuted=1\n", 1.0, true, "volume=loud"},
        {"volume=0.5\nmuted=yes\n", 0.5, false, "muted=yes"},
        {"volume=\nmuted=2\n", 1.0, false, "volume="},  // the first problem is named
        {"colour=blue\n", 1.0, false, ""},
    };
    for (const Case& c : cases) {
        std::string problem;
        const PlayerSettings s = ParseSettings(c.text, &problem);
        EXPECT_DOUBLE_EQ(s.volume, c.volume) << c.text;
        EXPECT_EQ(s.muted, c.muted) << c.text;
        if (c.problem[0] == '\0') EXPECT_EQ(problem, "") << c.text;
        else EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.text << " gave " << problem;
    }
}

TEST(Settings, MergeKeepsLinesItDoesNotKnow) {
    // The first volume line is rewritten in place and the later duplicate is dropped. Comments,
    // unknown keys and lines that are not settings keep their order, and muted is added at the end
    // because it was absent.
    const std::string before = "# mine\ncolour=blue\nvolume=0.2\nvolume=0.3\nnot a setting\n";
    EXPECT_EQ(MergeSettings(before, {0.5, true}),
              "# mine\ncolour=blue\nvolume=0.5000\nnot a setting\nmuted=1\n");
    EXPECT_EQ(MergeSettings("", {1.0, false}), "volume=1.0000\nmuted=0\n");
}

class SettingsFile : public ::testing::Test {
protected:
    // If the temporary directory could not be made, its path is empty; stopping here keeps the
    // tests from writing under relative paths.
    void SetUp() override { ASSERT_FALSE(temp_.path.empty()); }
    TempDirectory temp_{"tessaravine-settings"};
    // Declared after temp_ so that temp_ is built first; members are initialised in declaration
    // order.
    std::string dir_ = temp_.path.string();
};

TEST_F(SettingsFile, MissingFileGivesDefaults) {
    EXPECT_DOUBLE_EQ(ReadSettings(dir_ + "/nothing/settings").volume, 1.0);
    EXPECT_DOUBLE_EQ(ReadSettings("").volume, 1.0);
    // Every path that names no readable file, including an empty one or a directory, gives the
    // defaults rather than an error.
    EXPECT_DOUBLE_EQ(ReadSettings(dir_).volume, 1.0);  // a directory, not a file
}

TEST_F(SettingsFile, BrokenFileGivesDefaults) {
    const std::string path = dir_ + "/settings";
    // 10000 NUL bytes ahead of a valid line: the volume is not taken from a file like this.
    std::ofstream(Utf8Path(path), std::ios::binary) << std::string(10000, '\0') << "volume=0.1\n";
    EXPECT_DOUBLE_EQ(ReadSettings(path).volume, 1.0);
}

TEST_F(SettingsFile, WrittenFileIsReadBackWithItsDirectories) {
    const std::string path = dir_ + "/config/tessaravine/settings";
    std::string error;
    ASSERT_TRUE(WriteSettings(path, {0.45}, error)) << error;
    EXPECT_DOUBLE_EQ(ReadSettings(path).volume, 0.45);
    // The temporary name is the path plus ".new"; after a successful write it must be gone.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

// A user name with spaces and letters outside ASCII, as a home may have.
TEST_F(SettingsFile, DirectoryNamesOutsideAsciiWork) {
    // The bytes are UTF-8 letters; Utf8Path turns them into a filesystem path on each platform.
    const std::string home = dir_ + "/J\xc3\xb6rg \xc3\x85str\xc3\xb6m \xe6\x9d\xb1";
    ASSERT_TRUE(std::filesystem::create_directory(Utf8Path(home)));
    const std::string path = home + "/Tessaravine/settings";
    std::string error;
    ASSERT_TRUE(WriteSettings(path, {0.25}, error)) << error;
    ASSERT_TRUE(WriteSettings(path, {0.5, true}, error)) << error;  // replaces the file it wrote
    const PlayerSettings back = ReadSettings(path);
    EXPECT_DOUBLE_EQ(back.volume, 0.5);
    EXPECT_TRUE(back.muted);
    EXPECT_TRUE(std::filesystem::is_regular_file(Utf8Path(path)));
}

TEST_F(SettingsFile, RewriteKeepsOtherLinesAndLeavesNoTemporaryFile) {
    const std::string path = dir_ + "/settings";
    std::ofstream(Utf8Path(path), std::ios::binary) << "theme=dark\nvolume=0.1\n";
    std::string error;
    ASSERT_TRUE(WriteSettings(path, {0.7, true}, error)) << error;
    std::ifstream in(Utf8Path(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "theme=dark\nvolume=0.7000\nmuted=1\n");
    int files = 0;
    // Exactly one entry means the rewrite left only the settings file, with no temporary copy.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

// A home that does not exist is not created: only the settings' own directory and
// the one above it are.
TEST_F(SettingsFile, AMissingHomeIsNotCreated) {
    const std::string home = dir_ + "/nobody";
    std::string error;
    // Only the .config/tessaravine part would need creating here, but nobody's home is missing, so
    // the write fails and names home/.config.
    EXPECT_FALSE(WriteSettings(home + "/.config/tessaravine/settings", {0.5}, error));
    EXPECT_NE(error.find(home + "/.config"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(home));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rewrite starts from the whole file, however long its other lines make it.
TEST_F(SettingsFile, RewriteKeepsEveryLineOfALongFile) {
    const std::string path = dir_ + "/settings";
    std::string others;
    // Lines of about 67 bytes each are added until more than 20000 bytes are reached, so the file
    // is longer than any small fixed buffer.
    for (int i = 0; others.size() < 20000; ++i) others += "note" + std::to_string(i) + "=" + std::string(60, 'x') + "\n";
    std::ofstream(Utf8Path(path), std::ios::binary) << others << "volume=0.1\n";
    std::string problem;
    EXPECT_DOUBLE_EQ(ReadSettings(path, &problem).volume, 0.1);
    EXPECT_EQ(problem, "");
    std::string error;
    ASSERT_TRUE(WriteSettings(path, {0.7, true}, error)) << error;
    EXPECT_EQ(ReadAll(path), others + "volume=0.7000\nmuted=1\n");
}

// A file the player cannot read whole is never replaced: neither one far too long
// for settings nor one that cannot be opened (a link that leads to itself).
TEST_F(SettingsFile, AFileThatCannotBeReadIsLeftAlone) {
    const std::string huge = dir_ + "/huge";
    // 3 << 20 is 3 MiB of '#' after a valid volume line, beyond what the reader accepts for
    // settings.
    const std::string hugeText = "volume=0.3\n" + std::string(3 << 20, '#');
    std::ofstream(Utf8Path(huge), std::ios::binary) << hugeText;
    const std::string loop = dir_ + "/loop";
    std::error_code code;
    // A link named loop that points to itself cannot be opened; creating it can fail, leaving code
    // set.
    std::filesystem::create_symlink("loop", Utf8Path(loop), code);
    struct Case {
        std::string path, said;
    };
    std::vector<Case> cases{{huge, "far too long"}};
    if (!code) cases.push_back({loop, "cannot read it"});  // Windows without the right to make links
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_DOUBLE_EQ(ReadSettings(c.path, &problem).volume, 1.0) << c.path;
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        std::string error;
        // Reading gives defaults and writing refuses, and both give the same reason, with the path
        // named in the error.
        EXPECT_FALSE(WriteSettings(c.path, {0.7, true}, error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    // The file that was too long must be byte for byte what was written.
    EXPECT_EQ(ReadAll(huge), hugeText);
    if (!code) {
        EXPECT_TRUE(std::filesystem::is_symlink(Utf8Path(loop)));
    }
}

#ifndef _WIN32
// A write the system cuts short (here at the file size limit) is reported with the
// system's reason, never as "Success", and leaves the old file and no other.
TEST_F(SettingsFile, AShortWriteReportsTheRealError) {
    const std::string path = dir_ + "/settings";
    const std::string before = "theme=" + std::string(200, 'd') + "\n";
    std::ofstream(Utf8Path(path), std::ios::binary) << before;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // 64 bytes is less than the merged text, which holds the 207-byte theme line, so the write of
    // the new file is cut short.
    small.rlim_cur = 64;
    // With SIGXFSZ ignored, going over the size limit makes the write fail with EFBIG instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteSettings(path, {0.5}, error);
    // The limit and handler are put back before any check, so a failure cannot leave them in place
    // for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(error.find("Success"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), before);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}
#endif

TEST_F(SettingsFile, UnwritablePlaceIsAnErrorWithAReason) {
    const std::string blocker = dir_ + "/file";
    // A regular file standing where a directory is needed makes creating the settings directory
    // fail.
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteSettings(blocker + "/tessaravine/settings", {0.5}, error));
    EXPECT_NE(error.find(blocker), std::string::npos) << error;
    EXPECT_FALSE(WriteSettings("", {0.5}, error));
}

}  // namespace
