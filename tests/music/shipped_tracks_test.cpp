// The twelve modules the content build wrote next to the player, one case per track, and
// the plans they were composed from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "assets/music/audio_analysis.h"
#include "assets/music/composer.h"
#include "assets/music/track_titles.h"
#include "platform/audio/module_render.h"

namespace {

std::string ShippedPath(int track) { return std::string(BIN_DIR) + "/music/" + kTrackTitles[track] + ".it"; }

double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// The level every track is set to by the content build (-17.7 dB RMS). Each track within
// half a decibel of it keeps every two tracks within one decibel of each other, without a
// case that renders all twelve (ctest runs every case in a process of its own).
constexpr double kTargetDb = -17.7;

class ShippedTrack : public testing::TestWithParam<int> {};

TEST_P(ShippedTrack, LoadsCleanlyEndsAtItsLastPatternAndKeepsItsLevels) {
    int track = GetParam();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(ShippedPath(track), bytes))
        << "missing " << ShippedPath(track) << " (build the music target)";
    ModuleInfo info = InspectModule(bytes);
    ASSERT_TRUE(info.loaded);
    EXPECT_EQ(info.log, "");
    EXPECT_EQ(info.warnings, "");
    EXPECT_EQ(info.title, kTrackTitles[track]);
    EXPECT_GE(info.durationSeconds, 90.0);
    EXPECT_LE(info.durationSeconds, 240.0);

    RenderOptions options;  // as the player plays it: with the reverb
    RenderedAudio audio = RenderModuleBytes(bytes, options);
    ASSERT_TRUE(audio.ok);
    // The song stops at the end of its last pattern instead of looping back.
    EXPECT_NEAR(audio.Seconds(), info.durationSeconds, 0.3);
    EXPECT_LT(audio.Seconds(), options.maxSeconds - 1.0);
    double rmsDb = Db(audio.rms);
    EXPECT_GE(rmsDb, -18.0);
    EXPECT_LE(rmsDb, -16.0);
    EXPECT_NEAR(rmsDb, kTargetDb, 0.5);  // matched with the other tracks
    EXPECT_LT(Db(audio.peak), -1.0);
    // Sections at their own level and the stops before louder ones: the loudness moves from
    // second to second, but no track jumps about like a test tone.
    music::AudioFeatures f;
    music::MeasureLoudness(audio.samples, audio.sampleRate, f);
    EXPECT_GE(f.loudnessStepDb, 0.6);
    EXPECT_LE(f.loudnessStepDb, 3.0);

    // Deterministic: the file is a fresh composition but for its loudness setting.
    it::Module m = music::ComposeTrack(music::TrackStyleFor(track), kTrackTitles[track]);
    ASSERT_GT(bytes.size(), 0x32u);
    m.globalVolume = bytes[0x30];
    m.mixVolume = bytes[0x31];
    EXPECT_EQ(it::WriteModule(m), bytes);
}

INSTANTIATE_TEST_SUITE_P(Twelve, ShippedTrack, testing::Range(0, kTrackCount),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = kTrackTitles[info.param];
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The panning itself, without the reverb that spreads every mix: the narrowest plan sounds
// nearly mono, the widest clearly wide.
TEST(ShippedStereo, TheNarrowestTrackIsNearlyMonoAndTheWidestIsWide) {
    int narrowest = 0, widest = 0;
    for (int i = 1; i < kTrackCount; ++i) {
        if (music::TrackStyleFor(i).width < music::TrackStyleFor(narrowest).width) narrowest = i;
        if (music::TrackStyleFor(i).width > music::TrackStyleFor(widest).width) widest = i;
    }
    struct Case {
        int track;
        double low, high;
    };
    for (const Case& c : {Case{narrowest, 0.0, 0.01}, Case{widest, 0.15, 0.5}}) {
        SCOPED_TRACE(kTrackTitles[c.track]);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(ShippedPath(c.track), bytes));
        RenderOptions dry;
        dry.reverb = false;
        RenderedAudio audio = RenderModuleBytes(bytes, dry);
        ASSERT_TRUE(audio.ok);
        double side = music::SideShare(audio.samples);
        EXPECT_GE(side, c.low);
        EXPECT_LE(side, c.high);
    }
}

TEST(TrackPlans, NoTwoTracksShareFormMeterTempoBandAndKit) {
    for (int a = 0; a < kTrackCount; ++a)
        for (int b = a + 1; b < kTrackCount; ++b) {
            music::TrackStyle x = music::TrackStyleFor(a), y = music::TrackStyleFor(b);
            bool same = x.form == y.form && x.meter == y.meter && std::abs(x.tempo - y.tempo) <= 10 && x.kit == y.kit;
            EXPECT_FALSE(same) << kTrackTitles[a] << " and " << kTrackTitles[b];
        }
}

TEST(TrackPlans, TheDiskCoversTheRangeOfFormsMetersTemposAndKits) {
    std::set<music::Form> forms;
    std::set<music::Meter> meters;
    std::set<music::Kit> kits;
    int swung = 0, keyChanges = 0, lowest = 1000, highest = 0;
    for (int i = 0; i < kTrackCount; ++i) {
        music::TrackStyle s = music::TrackStyleFor(i);
        forms.insert(s.form);
        meters.insert(s.meter);
        kits.insert(s.kit);
        swung += s.swing > 0;
        keyChanges += s.keyChange != 0;
        lowest = std::min(lowest, s.tempo);
        highest = std::max(highest, s.tempo);
        EXPECT_GE(s.tempo, 70) << kTrackTitles[i];
        EXPECT_LE(s.tempo, 170) << kTrackTitles[i];
        EXPECT_EQ(s.form == music::Form::Ambient, s.kit == music::Kit::None) << kTrackTitles[i];
    }
    EXPECT_EQ(forms.size(), 6u);
    EXPECT_EQ(meters.size(), 5u);  // 4/4, 3/4, 6/8 and the odd 5/4 and 7/8
    EXPECT_EQ(kits.size(), 5u);    // electronic, breakbeat, brushed, chip and none
    EXPECT_GE(swung, 2);
    EXPECT_GE(keyChanges, 2);
    EXPECT_LE(lowest, 80);
    EXPECT_GE(highest, 160);
}

// The README's track list says what each plan is.
TEST(TrackPlans, TheReadmeListsEachTracksFormMeterAndTempo) {
    std::string fixtures = TEST_FIXTURES;  // <source>/tests/fixtures, which need not exist
    std::ifstream in(fixtures.substr(0, fixtures.rfind("/tests/")) + "/README.md");
    ASSERT_TRUE(in) << "README.md next to the sources";
    std::map<std::string, std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| ", 0) == 0) rows[line.substr(2, line.find(" |") - 2)] = line;
    for (int i = 0; i < kTrackCount; ++i) {
        SCOPED_TRACE(kTrackTitles[i]);
        ASSERT_EQ(rows.count(kTrackTitles[i]), 1u);
        music::TrackStyle s = music::TrackStyleFor(i);
        const std::string& row = rows[kTrackTitles[i]];
        EXPECT_NE(row.find(std::string("| ") + music::FormName(s.form) + " |"), std::string::npos) << row;
        EXPECT_NE(row.find(std::string("| ") + music::MeterName(s.meter) + " |"), std::string::npos) << row;
        EXPECT_NE(row.find("| " + std::to_string(s.tempo) + " BPM"), std::string::npos) << row;
        EXPECT_NE(row.find(std::string("| ") + music::KitName(s.kit) + " |"), std::string::npos) << row;
    }
}

}  // namespace
