// Each track's own sound and harmony: its channel layout, instruments, stereo width and
// brightness, the chords of its contrasting part, and how chords are spelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "assets/music/composer.h"
#include "assets/music/composition.h"
#include "assets/music/track_titles.h"

namespace {

using music::TrackStyle;
using music::TrackStyleFor;

// Each track's channel layout must list every channel at most once, hold the control channel
// exactly once, and match the channel count of the composed module and of each of its patterns.
// Over all tracks the smallest layout must be 6 channels and the largest kChannelCount.
TEST(TrackSound, LayoutsRangeFromSixToTwentyChannelsEachWithItsControlChannel) {
    // The starting values lie outside any expected size, so the first track sets both; 100 only
    // has to exceed the largest layout.
    size_t fewest = 100, most = 0;
    for (int i = 0; i < kTrackCount; ++i) {
        SCOPED_TRACE(kTrackTitles[i]);
        const std::vector<music::Channel>& layout = TrackStyleFor(i).channels;
        // The set drops repeats, so equal sizes on the next line mean no channel appears twice.
        std::set<music::Channel> distinct(layout.begin(), layout.end());
        EXPECT_EQ(distinct.size(), layout.size());
        EXPECT_EQ(distinct.count(music::kControl), 1u);
        it::Module m = music::ComposeTrack(TrackStyleFor(i), kTrackTitles[i]);
        EXPECT_EQ(m.channels, static_cast<int>(layout.size()));
        for (const it::Pattern& p : m.patterns) EXPECT_EQ(p.channels, m.channels);
        fewest = std::min(fewest, layout.size());
        most = std::max(most, layout.size());
    }
    EXPECT_EQ(fewest, 6u);
    EXPECT_EQ(most, static_cast<size_t>(music::kChannelCount));
}

TEST(TrackSound, NoTwoTracksShareMoreThanTwoInstruments) {
    // Each track is reduced to the left-channel data of its samples, and whole waveforms are
    // compared rather than sample names or indices.
    std::vector<std::vector<std::vector<int16_t>>> samples(kTrackCount);
    for (int i = 0; i < kTrackCount; ++i)
        for (const it::Sample& s : music::ComposeTrack(TrackStyleFor(i), kTrackTitles[i]).samples)
            samples[i].push_back(s.left);
    for (int a = 0; a < kTrackCount; ++a)
        for (int b = a + 1; b < kTrackCount; ++b) {
            int shared = 0;
            // An entry of track a counts once if an equal waveform appears anywhere in track b,
            // however often it appears there.
            for (const auto& x : samples[a]) shared += std::count(samples[b].begin(), samples[b].end(), x) > 0;
            EXPECT_LE(shared, 2) << kTrackTitles[a] << " and " << kTrackTitles[b];
        }
}

// The bright count only includes tracks on the Chip kit; dark needs no kit. The swing set must end
// with exactly three distinct values across all tracks.
TEST(TrackSound, OneNearlyMonoOneVeryWideTwoBrightTwoDark) {
    int mono = 0, wide = 0, bright = 0, dark = 0;
    std::set<int> swings;
    for (int i = 0; i < kTrackCount; ++i) {
        TrackStyle s = TrackStyleFor(i);
        mono += s.width <= 0.1;
        wide += s.width >= 1.0;
        bright += s.brightness >= 0.8 && s.kit == music::Kit::Chip;
        dark += s.brightness <= -0.7;
        swings.insert(s.swing);
    }
    EXPECT_GE(mono, 1);
    EXPECT_GE(wide, 1);
    EXPECT_GE(bright, 2);
    EXPECT_GE(dark, 2);
    EXPECT_EQ(swings.size(), 3u);  // straight, light and hard swing
}

// Compares degree and colour position by position over a's length only, so b must hold at least as
// many chords; any extra chords in b are not compared.
bool SameChords(const music::Progression& a, const music::Progression& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].degree != b[i].degree || a[i].colour != b[i].colour) return false;
    return true;
}

TEST(TrackHarmony, EveryTrackHasAContrastingPartWithOtherChordsAndTexture) {
    for (int i = 0; i < kTrackCount; ++i) {
        SCOPED_TRACE(kTrackTitles[i]);
        TrackStyle s = TrackStyleFor(i);
        const music::Contrast& c = s.contrast;
        // The contrasting part must move the key, change the scale, or both.
        EXPECT_TRUE(c.keyShift != 0 || c.scale != s.scale);
        EXPECT_FALSE(SameChords(c.progression, s.progression));
        // At least one texture change is required; any one of the six flags is enough.
        EXPECT_TRUE(c.slowHarmony || c.bassOut || c.pedal || c.halfTime || c.drumsOut || c.openVoicing);
        bool coloured = false;
        // One non-diatonic chord in the main, B or contrasting progression is enough to pass.
        for (const music::Progression* p : std::vector<const music::Progression*>{&s.progression, &s.progressionB, &c.progression})
            for (const music::Chord& chord : *p) coloured |= chord.colour != music::Colour::Diatonic;
        EXPECT_TRUE(coloured) << "no borrowed or secondary chord";
    }
}

// Degrees count from zero in C major with 60 as C: degree 3 spells F A C (65, 69, 72). Borrowed
// lowers the third to 68, and Secondary spells the dominant of the degree, so degree 5 (A) gives E
// G sharp B.
TEST(ChordSpelling, BorrowedSecondaryAndDominantChords) {
    using music::BarChord;
    using music::Colour;
    const music::Key cMajor{60, music::Scale::Major};
    struct Case {
        const char* name;
        BarChord chord;
        std::vector<int> notes;  // root, third, fifth
    };
    const Case cases[] = {
        {"IV", music::Spell({3}, cMajor), {65, 69, 72}},
        {"borrowed iv", music::Spell({3, Colour::Borrowed}, cMajor), {65, 68, 72}},
        {"V of vi", music::Spell({5, Colour::Secondary}, cMajor), {64, 68, 71}},
        {"V of V", music::Spell({4, Colour::Secondary}, cMajor), {62, 66, 69}},
        {"Neapolitan", music::Spell({0, Colour::Neapolitan}, cMajor), {61, 65, 68}},
        {"diminished seventh into V", music::Spell({4, Colour::Diminished}, cMajor), {66, 69, 72}},
        {"diminished seventh into vi", music::Spell({5, Colour::Diminished}, cMajor), {68, 71, 74}},
        {"V before F major", music::DominantOf({65, music::Scale::Major}, cMajor), {60, 64, 67}},
        {"V before A minor", music::DominantOf({57, music::Scale::Minor}, cMajor), {52, 56, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> notes;
        // Takes the first three chord tones, which the cases list as root, third and fifth.
        for (int tone = 0; tone < 3; ++tone) notes.push_back(music::ChordNote(c.chord, tone, 0));
        // Integer division removes whole octaves only. A root of 77 against 65 gives (77 - 65) /
        // 12 = 1, so every note drops 12. Any leftover difference below an octave stays and fails
        // the comparison.
        int octaves = (notes[0] - c.notes[0]) / 12;  // compare in the expected octave
        for (int& n : notes) n -= 12 * octaves;
        EXPECT_EQ(notes, c.notes);
    }
}

// The cases show a note outside the bar's scale moving one semitone into it, up or down, while a
// note already in the scale is returned unchanged.
TEST(ChordSpelling, MelodyNotesBendToTheBarsKey) {
    struct Case {
        int note;
        music::Key key;
        int fitted;
    };
    const Case cases[] = {
        {67, {64, music::Scale::Major}, 68},  // G in an E major bar: G sharp, the leading tone of A
        {64, {60, music::Scale::Minor}, 63},  // E in a C minor bar: E flat
        {62, {60, music::Scale::Minor}, 62},  // D belongs to both
        {65, {62, music::Scale::Major}, 66},  // F under D major: F sharp
    };
    for (const Case& c : cases) EXPECT_EQ(music::FitToKey(c.note, c.key), c.fitted) << c.note;
}

}  // namespace
