/*
 * Tests the track titles, the composer and the twelve shipped .it modules. The title test bounds
 * each name's length and characters. The composer tests check that a style composes the same bytes
 * every time, that the twelve styles differ, and that DegreeNote walks scales as pitch numbers.
 * The shipped-music tests load each module from BIN_DIR/music, check it against its TrackStyleFor,
 * and compare one file with a fresh composition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "assets/music/composer.h"
#include "assets/music/track_titles.h"
#include "platform/audio/module_render.h"

namespace {

// Only the .it files are looked up here, under BIN_DIR/music by title.
std::string ShippedPath(int track) { return std::string(BIN_DIR) + "/music/" + kTrackTitles[track] + ".it"; }

TEST(TrackTitles, TwelveDistinctTitlesTheFontCanShowAndFilesCanCarry) {
    std::set<std::string> seen;
    for (const char* title : kTrackTitles) {
        std::string t = title;
        EXPECT_FALSE(t.empty());
        // A title has at most 24 characters: upper-case letters, digits and spaces, with no space
        // at either end.
        EXPECT_LE(t.size(), 24u) << t;
        EXPECT_NE(t.front(), ' ');
        EXPECT_NE(t.back(), ' ');
        // The casts to unsigned char keep std::isupper and std::isdigit defined for bytes above
        // 127.
        for (char ch : t) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) || ch == ' ') << t;
        // insert returns false for a duplicate, so a repeated title fails here.
        EXPECT_TRUE(seen.insert(t).second) << t;
    }
    // Twelve distinct entries means kTrackTitles holds exactly twelve titles.
    EXPECT_EQ(seen.size(), 12u);
}

TEST(Composer, SameStyleGivesTheSameBytes) {
    // Tracks 0 and 7 are each composed twice. Equal written bytes show that composing is
    // repeatable for a given style.
    for (int track : {0, 7}) {
        music::TrackStyle s = music::TrackStyleFor(track);
        EXPECT_EQ(it::WriteModule(music::ComposeTrack(s, kTrackTitles[track])),
                  it::WriteModule(music::ComposeTrack(s, kTrackTitles[track])));
    }
}

TEST(Composer, TracksDifferInTempoKeyAndMood) {
    std::set<int> tempos;
    std::set<std::pair<int, int>> keys;
    for (int i = 0; i < kTrackCount; ++i) {
        music::TrackStyle s = music::TrackStyleFor(i);
        tempos.insert(s.tempo);
        // A key is the tonic's pitch class together with the scale, so tonics an octave apart
        // count as the same key.
        keys.insert({s.tonic % 12, static_cast<int>(s.scale)});
    }
    // Every track has its own tempo, while at most one pair of tracks may share a key.
    EXPECT_EQ(tempos.size(), 12u);
    EXPECT_GE(keys.size(), 11u);
}

TEST(Composer, DegreesWalkTheScale) {
    using music::DegreeNote;
    // DegreeNote(tonic, scale, degree) returns a pitch number. In C major from 60, degree 2 is 64
    // and degree 7 wraps up an octave to 72.
    EXPECT_EQ(DegreeNote(60, music::Scale::Major, 0), 60);
    EXPECT_EQ(DegreeNote(60, music::Scale::Major, 2), 64);
    EXPECT_EQ(DegreeNote(60, music::Scale::Major, 7), 72);
    // Negative degrees step down: degree -1 in C major is 59.
    EXPECT_EQ(DegreeNote(60, music::Scale::Major, -1), 59);
    EXPECT_EQ(DegreeNote(60, music::Scale::Minor, 2), 63);
    // In minor from 60, degree 2 is 63. Degree -8 is degree -1 (58) an octave lower: 58 - 12 = 46.
    EXPECT_EQ(DegreeNote(60, music::Scale::Minor, -8), 46);
    // Harmonic minor raises the seventh: from 57, degree 6 is 57 + 11 = 68.
    EXPECT_EQ(DegreeNote(57, music::Scale::HarmonicMinor, 6), 68);
}

// The twelve modules the content build wrote next to the player. Each one's
// rendering (its length, level and peaks, matched with the others) is checked
// by its own ShippedTrack test, which renders it once.
TEST(ShippedMusic, EveryTrackLoadsCleanlyWithItsTitleLayoutAndLength) {
    for (int i = 0; i < kTrackCount; ++i) {
        SCOPED_TRACE(kTrackTitles[i]);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(ShippedPath(i), bytes)) << "missing " << ShippedPath(i) << " (build the music target)";
        ModuleInfo info = InspectModule(bytes);
        ASSERT_TRUE(info.loaded);
        EXPECT_EQ(info.log, "");
        EXPECT_EQ(info.warnings, "");
        // The channel count must equal the number of channels in the track's style.
        EXPECT_EQ(info.channels, static_cast<int>(music::TrackStyleFor(i).channels.size()));
        EXPECT_EQ(info.title, kTrackTitles[i]);
        // Each song must last from 90 to 240 seconds.
        EXPECT_GE(info.durationSeconds, 90.0);
        EXPECT_LE(info.durationSeconds, 240.0);
    }
}

TEST(ShippedMusic, TheFilesAreWhatTheComposerWrites) {
    // The file differs from a fresh composition only in its loudness setting.
    std::vector<uint8_t> bytes;
    // Track 3 is the one compared here.
    ASSERT_TRUE(ReadFileBytes(ShippedPath(3), bytes));
    it::Module m = music::ComposeTrack(music::TrackStyleFor(3), kTrackTitles[3]);
    // The file must be longer than 0x32 bytes before offsets 0x30 and 0x31 are read.
    ASSERT_GT(bytes.size(), 0x32u);
    // The shipped file's bytes at 0x30 and 0x31 are copied into the composed module as its global
    // and mix volume. Every other byte must match.
    m.globalVolume = bytes[0x30];
    m.mixVolume = bytes[0x31];
    EXPECT_EQ(it::WriteModule(m), bytes);
}

}  // namespace
