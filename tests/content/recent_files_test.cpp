/*
 * Tests the parsers for the recent-files record and the window-scheme record. It also checks that
 * their file readers give zeroed results when the directory does not exist.
 */
#include "content/recent_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(RecentFiles, CountDigitSelectsSlots) {
    // The record is 401 bytes long. Path slots lie 100 bytes apart, and the count is an ASCII
    // digit at byte 400.
    std::vector<uint8_t> bytes(401, 0);
    std::strcpy(reinterpret_cast<char*>(bytes.data()), "/a/data.msc");
    std::strcpy(reinterpret_cast<char*>(bytes.data() + 100), "/b/other.msc");
    bytes[400] = '2';
    const RecentFiles r = ParseRecentFiles(bytes.data(), bytes.size());
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.paths[0], "/a/data.msc");
    EXPECT_EQ(r.paths[1], "/b/other.msc");
    // RecentItemId gives consecutive ids for consecutive entries.
    EXPECT_EQ(RecentItemId(1), 32816);
    EXPECT_EQ(RecentItemId(2), 32817);
}

TEST(RecentFiles, ShortOrBadRecordsReadAsZero) {
    const uint8_t shortRecord[] = {'/', 'x'};
    // A two-byte record still yields its unterminated path, but the missing count byte reads as 0.
    RecentFiles r = ParseRecentFiles(shortRecord, sizeof shortRecord);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.paths[0], "/x");
    // Every byte is 'a'. A slot with no terminator is cut to 99 characters, and a count byte that
    // is not a digit reads as 0.
    std::vector<uint8_t> bytes(401, 'a');  // no terminator, count 'a'
    r = ParseRecentFiles(bytes.data(), bytes.size());
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.paths[0].size(), 99u);
    r = ReadRecentFiles("/nonexistent-dir/");
    EXPECT_EQ(r.count, 0);
}

TEST(WindowScheme, ReadsRectanglesAndFlags) {
    std::vector<uint8_t> bytes(224, 0);
    const int32_t rect[4] = {10, 20, -30, 40};
    // Rectangle 1 is four int32 values at offset 16; the checks show the first is left and the
    // third is right.
    std::memcpy(bytes.data() + 16, rect, 16);
    const int32_t flags[2] = {1, 0};
    // Two int32 flags at offset 216: autofocusOff, then openedWindows.
    std::memcpy(bytes.data() + 216, flags, 8);
    const WindowScheme s = ParseWindowScheme(bytes.data(), bytes.size());
    EXPECT_EQ(s.rects[1].left, 10);
    EXPECT_EQ(s.rects[1].right, -30);
    EXPECT_EQ(s.autofocusOff, 1);
    EXPECT_EQ(s.openedWindows, 0);
    // A missing file gives a zeroed scheme.
    const WindowScheme missing = ReadWindowScheme("/nonexistent-dir/");
    EXPECT_EQ(missing.rects[0].right, 0);
}
