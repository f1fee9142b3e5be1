// How the composer repeats and colours: patterns played again as they were, chromatic and
// blue notes in the melody where the plan asks for them, suspensions that resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/music/composer.h"
#include "assets/music/composition.h"
#include "assets/music/track_titles.h"

namespace {

// Two patterns or more in a row that come back later in the order list, as they were.
bool RunComesBack(const std::vector<int>& orders, size_t length) {
    for (size_t i = 0; i + 2 * length <= orders.size(); ++i)
        for (size_t j = i + length; j + length <= orders.size(); ++j)
            if (std::equal(orders.begin() + i, orders.begin() + i + length, orders.begin() + j)) return true;
    return false;
}

// Sections and the themes that return at the same level play their patterns again: most
// tracks' order lists name a passage of two patterns or more again later.
TEST(TrackForm, PassagesComeBackAsTheSamePatterns) {
    int tracks = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        it::Module m = music::ComposeTrack(music::TrackStyleFor(t), kTrackTitles[t]);
        if (!RunComesBack(m.orders, 2)) continue;
        ++tracks;
        EXPECT_LT(m.patterns.size(), m.orders.size()) << kTrackTitles[t];
    }
    EXPECT_GE(tracks, 6);
}

// A section plays its eight-bar phrase again (its first pattern comes back after the second,
// whose copy at the section's end may take a fill), and a section that comes back at its level
// plays a passage of four patterns again; the module then holds fewer patterns than its order
// list names.
TEST(TrackForm, PhrasesRepeatWithinSectionsAndSectionsComeBackWhole) {
    int phraseTracks = 0, sectionTracks = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        it::Module m = music::ComposeTrack(music::TrackStyleFor(t), kTrackTitles[t]);
        bool phrase = false;
        for (size_t i = 0; i + 3 < m.orders.size(); ++i)
            phrase |= m.orders[i] != m.orders[i + 1] && m.orders[i] == m.orders[i + 2];
        phraseTracks += phrase;
        sectionTracks += RunComesBack(m.orders, 4);
        if (phrase) EXPECT_LT(m.patterns.size(), m.orders.size()) << kTrackTitles[t];
    }
    EXPECT_GE(phraseTracks, 9);
    EXPECT_GE(sectionTracks, 2);
}

// A track that opens straight on its first theme (no intro, no build from nothing) starts on a
// pattern it plays again each time the theme comes back at its level: the opening has no fade-in
// of its own, and the returns keep the key and the melody but for their closing pattern.
TEST(TrackForm, TheOpeningAndTheLastReturnPlayTheirPatternsAgain) {
    int opening = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        const music::TrackStyle style = music::TrackStyleFor(t);
        if (style.form != music::Form::Rondo && style.form != music::Form::Ambient) continue;
        it::Module m = music::ComposeTrack(style, kTrackTitles[t]);
        ++opening;
        int again = static_cast<int>(std::count(m.orders.begin(), m.orders.end(), m.orders[0]));
        EXPECT_GE(again, 3) << kTrackTitles[t];  // the first theme's three visits
    }
    EXPECT_GE(opening, 4);
}

// The second drop of a build and drop plays its eight-bar phrase over twice as it was (a b a b a b a
// and its closing pattern), where the first drop plays it once.
TEST(TrackForm, TheSecondDropPlaysItsPhraseTwice) {
    int drops = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        const music::TrackStyle style = music::TrackStyleFor(t);
        if (style.form != music::Form::BuildDrop) continue;
        it::Module m = music::ComposeTrack(style, kTrackTitles[t]);
        ++drops;
        bool twice = false;
        for (size_t i = 0; i + 7 <= m.orders.size(); ++i) {
            int a = m.orders[i], b = m.orders[i + 1];
            twice |= a != b && m.orders[i + 2] == a && m.orders[i + 3] == b && m.orders[i + 4] == a &&
                     m.orders[i + 5] == b && m.orders[i + 6] == a;
        }
        EXPECT_TRUE(twice) << kTrackTitles[t];
    }
    EXPECT_EQ(drops, 2);
}

// A part that rests through a whole pattern lets go of its last note at the pattern's first row,
// so that no held note drones on under a section that does not play it.
TEST(TrackForm, APartThatRestsAWholePatternLetsGoAtItsStart) {
    for (int t = 0; t < kTrackCount; ++t) {
        it::Module m = music::ComposeTrack(music::TrackStyleFor(t), kTrackTitles[t]);
        int resting = 0;
        for (it::Pattern& p : m.patterns)
            for (int ch = 0; ch < p.channels; ++ch) {
                if (it::At(p, 0, ch).command == it::kSetSpeed) continue;  // the control channel
                bool plays = false;
                for (int row = 1; row < p.rows; ++row) plays |= it::At(p, row, ch).note != it::kNoNote;
                if (plays || (it::At(p, 0, ch).note >= 0 && it::At(p, 0, ch).note <= 119)) continue;
                ++resting;
                EXPECT_EQ(it::At(p, 0, ch).note, it::kNoteOff) << kTrackTitles[t] << ": channel " << ch;
            }
        EXPECT_GT(resting, 0) << kTrackTitles[t];
    }
}

music::Composition ColourTrack(const music::TrackStyle& style) {
    return music::Composition{style, music::ShapeOf(style.meter), {}, {}, music::Rng{7}, {60, music::Scale::Major}};
}

TEST(MelodyColour, PassingNeighbourAndBlueNotesOnlyWhereThePlanAsks) {
    // C D E G, each a half bar: C to D and D to E are whole tones, E to G is not.
    const std::vector<music::MelodyNote> tune = {{0, 8, 0}, {8, 8, 1}, {16, 8, 2}, {24, 8, 4}};
    struct Case {
        const char* name;
        int chromatic;
        bool blue;
        int passing, blueThirds;  // notes a semitone above their degree, and one-row flat thirds
    };
    const Case cases[] = {
        {"plain", 0, false, 0, 0},
        {"always chromatic", 100, false, 2, 0},  // C sharp and D sharp on the way up
        {"blue", 0, true, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        music::TrackStyle style;
        style.chromatic = k.chromatic;
        style.blueNotes = k.blue;
        int blueSeen = 0;
        for (uint32_t seed = 1; seed <= 8; ++seed) {  // blue notes are a chance: at least one in eight tries
            music::Composition c = ColourTrack(style);
            c.rng.state = seed;
            std::vector<music::MelodyNote> notes = tune;
            music::ColourMelody(c, notes);
            int passing = 0, blueThirds = 0, end = 0;
            for (const music::MelodyNote& n : notes) {
                passing += n.alter == 1;
                blueThirds += n.alter == -1 && n.degree == 2 && n.length == 1;
                EXPECT_EQ(n.step, end);  // the notes still follow each other without a gap
                end = n.step + n.length;
            }
            EXPECT_EQ(end, 32);
            EXPECT_EQ(passing, k.passing);
            EXPECT_LE(blueThirds, k.blueThirds);
            blueSeen += blueThirds;
        }
        if (k.blueThirds > 0) {
            EXPECT_GT(blueSeen, 0);
        }
    }
}

// Over a change of chord the pad voice on the new chord's third starts on the fourth above it
// and slides down to the third half a bar later.
TEST(PadColour, ASuspensionResolvesHalfABarLater) {
    const music::Key cMajor{60, music::Scale::Major};
    const music::Harmony harmony = {music::Spell({0}, cMajor), music::Spell({3}, cMajor), music::Spell({3}, cMajor),
                                    music::Spell({4}, cMajor)};
    for (bool suspensions : {false, true}) {
        SCOPED_TRACE(suspensions);
        music::TrackStyle style;
        style.meter = music::Meter::FourFour;
        style.suspensions = suspensions;
        music::Composition c = ColourTrack(style);
        c.ins.pad = 1;
        it::Pattern p = it::MakePattern(c.rows(), music::kChannelCount);
        std::array<int, 3> voicing = {55, 60, 64};
        music::WritePads(c, p, harmony, voicing, 40, false, false);
        int suspended = 0;
        for (int bar : {1, 3}) {  // F major after C, G major after F
            int third = music::ChordNote(harmony[bar], 1, 0) % 12;
            for (int ch = music::kPad1; ch <= music::kPad3; ++ch) {
                const it::Cell& on = it::At(p, bar * 16, ch);
                const it::Cell& half = it::At(p, bar * 16 + 8, ch);
                if (half.command != it::kTonePortamento) continue;
                ++suspended;
                EXPECT_EQ(half.note % 12, third);
                EXPECT_GT(on.note, half.note);
                EXPECT_LE(on.note - half.note, 2);
            }
        }
        EXPECT_EQ(suspended, suspensions ? 2 : 0);
    }
}

// The chords that take their seventh, and how far above the root it lies.
TEST(ChordColour, SeventhsOnDominantsAndChordsFromOutsideTheKey) {
    using music::Colour;
    const music::Key cMajor{60, music::Scale::Major};
    struct Case {
        const char* name;
        music::Chord chord;
        int sevenths;
        bool takes;
        int above;  // semitones from the root to the seventh
    };
    const Case cases[] = {
        {"V, plan without sevenths", {4}, 0, false, 10},
        {"V, a dominant seventh", {4}, 1, true, 10},
        {"IV stays a triad", {3}, 1, false, 11},
        {"IV on every chord", {3}, 2, true, 11},
        {"V of V", {4, Colour::Secondary}, 1, true, 10},
        {"borrowed bVII", {6, Colour::Borrowed}, 1, true, 10},
        {"diminished seventh into V", {4, Colour::Diminished}, 1, true, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        music::TrackStyle style;
        style.sevenths = k.sevenths;
        music::Composition c = ColourTrack(style);
        music::BarChord chord = music::Spell(k.chord, cMajor);
        EXPECT_EQ(music::TakesSeventh(c, chord), k.takes);
        EXPECT_EQ(music::SeventhAbove(chord), k.above);
    }
}

// A chord that takes its seventh sounds it in the pads: on the fourth voice, or, in a track
// without one, in place of the fifth. Without sevenths the fourth voice doubles the root.
TEST(ChordColour, PadsSoundTheSeventh) {
    const music::Key cMajor{60, music::Scale::Major};
    const music::BarChord d7 = music::Spell({4, music::Colour::Secondary}, cMajor);  // D F# A, seventh C
    const music::Harmony harmony = {d7, d7, d7, d7};
    struct Case {
        int sevenths;
        bool fourthVoice;
        std::vector<int> pitchClasses;  // of the pad voices on the bar line
    };
    const Case cases[] = {
        {0, true, {2, 2, 6, 9}},
        {1, true, {0, 2, 6, 9}},
        {1, false, {0, 2, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sevenths * 10 + k.fourthVoice);
        music::TrackStyle style;
        style.meter = music::Meter::FourFour;
        style.sevenths = k.sevenths;
        style.channels = {music::kPad1, music::kPad2, music::kPad3, music::kControl};
        if (k.fourthVoice) style.channels.push_back(music::kPad4);
        music::Composition c = ColourTrack(style);
        c.ins.pad = 1;
        it::Pattern p = it::MakePattern(c.rows(), music::kChannelCount);
        std::array<int, 3> voicing = {57, 62, 66};
        music::WritePads(c, p, harmony, voicing, 40, false, false);
        std::vector<int> heard;
        for (int ch : {music::kPad1, music::kPad2, music::kPad3, music::kPad4})
            if (k.fourthVoice || ch != music::kPad4) heard.push_back(it::At(p, 0, ch).note % 12);
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, k.pitchClasses);
    }
}

}  // namespace
