/*
 * Checks that each shipped .mo3 module plays as the same song as the .it beside it and is smaller,
 * and that converting an .it with the mo3 writer gives the shipped .mo3 byte for byte. Both tests
 * read the two files from BIN_DIR/music through ShippedPath, so the music target must be built
 * first. The excerpt check compares rendered samples exactly, with no tolerance, so any change in
 * what the renderer or the writer produces fails it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assets/music/it_reader.h"
#include "assets/music/mo3_writer.h"
#include "assets/music/track_titles.h"
#include "platform/audio/module_render.h"

namespace {

// Builds BIN_DIR/music/<title><extension>. The index goes straight into kTrackTitles without a
// check, so it must lie in 0..kTrackCount-1.
std::string ShippedPath(int track, const char* extension) {
    return std::string(BIN_DIR) + "/music/" + kTrackTitles[track] + extension;
}

// Renders a few seconds of both files from the same place, as the player renders them.
void ExpectSameExcerpt(const std::vector<uint8_t>& itBytes, const std::vector<uint8_t>& mo3Bytes, double start) {
    // Tags any failure with the start time, since each pair of files is compared at two starts.
    SCOPED_TRACE(start);
    RenderOptions options;  // with the reverb
    // Both renders use the same 3-second window and the same options, so the sample vectors can be
    // compared element by element.
    RenderedAudio a = RenderModuleExcerpt(itBytes, start, 3.0, options);
    RenderedAudio b = RenderModuleExcerpt(mo3Bytes, start, 3.0, options);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    // A length mismatch ends the check here, before the loop indexes b by a's size.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    ASSERT_GT(a.samples.size(), 0u);
    size_t first = 0;
    while (first < a.samples.size() && a.samples[first] == b.samples[first]) ++first;
    // The index is halved to report a frame, as if samples come in pairs: a mismatch at sample 9
    // reports frame 4.
    EXPECT_EQ(first, a.samples.size()) << "first differing frame " << first / 2;
}

// Whatever the composer makes: each shipped .mo3 is the same song as its .it.
TEST(ShippedMo3, EveryTrackIsItsItFileSmaller) {
    // Running byte totals for the closing summary line.
    size_t itTotal = 0, mo3Total = 0;
    for (int i = 0; i < kTrackCount; ++i) {
        SCOPED_TRACE(kTrackTitles[i]);
        std::vector<uint8_t> itBytes, mo3Bytes;
        ASSERT_TRUE(ReadFileBytes(ShippedPath(i, ".it"), itBytes)) << "build the music target";
        ASSERT_TRUE(ReadFileBytes(ShippedPath(i, ".mo3"), mo3Bytes)) << "missing " << ShippedPath(i, ".mo3");
        // The .it is inspected too, because its title and duration are what the .mo3 must match.
        ModuleInfo a = InspectModule(itBytes), b = InspectModule(mo3Bytes);
        ASSERT_TRUE(b.loaded);
        // An empty log and empty warnings mean the loader reported nothing about the .mo3.
        EXPECT_EQ(b.log, "");
        EXPECT_EQ(b.warnings, "");
        EXPECT_EQ(b.title, a.title);
        EXPECT_EQ(b.durationSeconds, a.durationSeconds);
        ExpectSameExcerpt(itBytes, mo3Bytes, 0.0);
        // The second excerpt starts halfway through the song, so the comparison covers more than
        // the opening.
        ExpectSameExcerpt(itBytes, mo3Bytes, a.durationSeconds / 2);
        EXPECT_LT(mo3Bytes.size(), itBytes.size());
        std::printf("  %-16s .it %7zu  .mo3 %7zu  ratio %.3f\n", kTrackTitles[i], itBytes.size(), mo3Bytes.size(),
                    static_cast<double>(mo3Bytes.size()) / itBytes.size());
        itTotal += itBytes.size();
        mo3Total += mo3Bytes.size();
    }
    // The ratio falls back to 0 when the .it total is zero, so it never divides by zero.
    std::printf("  all twelve      .it %7zu  .mo3 %7zu  ratio %.3f\n", itTotal, mo3Total,
                itTotal ? static_cast<double>(mo3Total) / itTotal : 0.0);
}

// "msc music convert" of a shipped .it gives the shipped .mo3, byte for byte.
TEST(ShippedMo3, ConvertingTheItFileGivesTheSameBytes) {
    // Only the first and the last track are converted.
    for (int i : {0, kTrackCount - 1}) {
        SCOPED_TRACE(kTrackTitles[i]);
        std::vector<uint8_t> itBytes, mo3Bytes;
        ASSERT_TRUE(ReadFileBytes(ShippedPath(i, ".it"), itBytes));
        ASSERT_TRUE(ReadFileBytes(ShippedPath(i, ".mo3"), mo3Bytes));
        it::Module m;
        std::string error;
        ASSERT_TRUE(it::ReadModule(itBytes, m, error)) << error;
        // Compares the writer's whole output with the shipped file, so any change in the mo3
        // layout fails here.
        EXPECT_EQ(mo3::WriteModule(m), mo3Bytes);
    }
}

}  // namespace
