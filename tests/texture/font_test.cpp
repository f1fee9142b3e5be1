/*
 * Tests LoadFontFile on files written into one scratch directory. A file of at least 1285 bytes
 * loads, and its bytes land in the buffer. A missing or short file fails with an error naming the
 * path and leaves the buffer as it was.
 */
#include "texture/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/temp_directory.h"

namespace {

const TempDirectory& Scratch() {
    // Static, so all tests share one directory, which is removed when the program's statics are
    // destroyed.
    static TempDirectory dir("font_test");
    return dir;
}

std::string WriteFile(const std::string& name, size_t bytes) {
    std::string path = Scratch().Slash() + name;
    std::ofstream f(path, std::ios::binary);
    // Byte i holds i * 7 truncated to 8 bits, so any index can be predicted: index 1284 holds 8988
    // mod 256 = 28.
    for (size_t i = 0; i < bytes; ++i) f.put(static_cast<char>(i * 7));
    return path;
}

TEST(Font, ReadsExactly1285Bytes) {
    // The 2000-byte pass shows that a longer file is accepted too, with only the first 1285 bytes
    // checked.
    for (size_t bytes : {1285u, 2000u}) {
        const std::string path = WriteFile("tessaravine_font_ok.wbmp", bytes);
        FontBuffer font;
        std::string error;
        ASSERT_TRUE(LoadFontFile(path, font, error)) << error;
        EXPECT_TRUE(font.loaded);
        EXPECT_EQ(font.bytes[0], 0);
        EXPECT_EQ(font.bytes[1284], static_cast<uint8_t>(1284 * 7));
        std::remove(path.c_str());
    }
}

TEST(Font, MissingOrShortFileIsAClearError) {
    FontBuffer font;
    font.bytes[3] = 42;
    std::string error;
    EXPECT_FALSE(LoadFontFile("/nonexistent/dir/micra.wbmp", font, error));
    EXPECT_NE(error.find("/nonexistent/dir/micra.wbmp"), std::string::npos);

    const std::string path = WriteFile("tessaravine_font_short.wbmp", 1284);
    EXPECT_FALSE(LoadFontFile(path, font, error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_NE(error.find("1284"), std::string::npos);
    EXPECT_FALSE(font.loaded);
    EXPECT_EQ(font.bytes[3], 42);
    std::remove(path.c_str());
}

}  // namespace
