// The harmony and sound measures: key clarity, the chord loop, stereo side share and the
// energy above 6 kHz, checked on inputs whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "assets/music/audio_analysis.h"
#include "assets/music/harmony_analysis.h"
#include "assets/music/loudness_range.h"
#include "assets/music/return_analysis.h"

namespace {

using music::Chroma;

// Equal energy on the given pitch classes.
Chroma Notes(std::initializer_list<int> pcs) {
    Chroma c{};
    for (int pc : pcs) c[pc % 12] += 1.0;
    return c;
}

TEST(KeyClarity, AScaleIsClearAndTheChromaticScaleIsNot) {
    struct Case {
        Chroma chroma;
        int key;  // -1: any
        double lowest, highest;
    };
    const Case cases[] = {
        {Notes({0, 0, 0, 4, 4, 7, 7, 2, 5, 9, 11}), 0, 0.8, 1.0},        // C major, tonic triad weighted
        {Notes({9, 9, 9, 0, 0, 4, 4, 2, 5, 7, 11}), 12 + 9, 0.8, 1.0},   // A minor
        {Notes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), -1, -1.0, 0.05}, // no key at all
    };
    for (const Case& c : cases) {
        music::KeyWindows k = music::KeysPerWindow({c.chroma, c.chroma}, 2);
        ASSERT_EQ(k.clarity.size(), 1u);
        if (c.key >= 0) {
            EXPECT_EQ(k.key[0], c.key);
        }
        EXPECT_GE(k.clarity[0], c.lowest);
        EXPECT_LE(k.clarity[0], c.highest);
    }
}

TEST(KeyClarity, SilentWindowsHaveNoKeyAndOutsideNotesAreCounted) {
    std::vector<Chroma> frames(4, Chroma{});
    frames.push_back(Notes({0, 4, 7, 0, 4, 7, 1}));  // a C major triad with a C sharp
    music::KeyWindows k = music::KeysPerWindow(frames, 1);
    ASSERT_EQ(k.clarity.size(), 1u);
    EXPECT_NEAR(k.outsideShare[0], 1.0 / 7.0, 1e-9);
}

// Two seconds of a sine at `hz`, at 44.1 kHz.
std::vector<double> Sine(double hz) {
    std::vector<double> mono(2 * 44100);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5 * std::sin(2.0 * 3.14159265358979323846 * hz * i / 44100.0);
    return mono;
}

int Strongest(const Chroma& c) {
    int best = 0;
    for (int i = 1; i < 12; ++i)
        if (c[i] > c[best]) best = i;
    return best;
}

TEST(Chroma, ABassNoteFallsOnItsOwnPitchClass) {
    struct Case {
        double hz;
        int pitchClass;
    };
    const Case cases[] = {
        {65.41, 0},   // C2, the lowest note counted
        {69.30, 1},   // C#2
        {82.41, 4},   // E2
        {87.31, 5},   // F2
        {110.00, 9},  // A2
        {116.54, 10}, // A#2
        {164.81, 4},  // E3
        {440.00, 9},  // A4
    };
    for (const Case& c : cases) {
        std::vector<Chroma> chroma = music::ChromaPerHalfSecond(Sine(c.hz), 44100);
        ASSERT_EQ(chroma.size(), 4u) << c.hz;
        for (const Chroma& cell : chroma) {
            EXPECT_EQ(Strongest(cell), c.pitchClass) << c.hz << " Hz";
            // Most of the tone is in its own pitch class, not smeared over its neighbours.
            double total = 0.0;
            for (double v : cell) total += v;
            EXPECT_GT(cell[c.pitchClass], 0.5 * total) << c.hz << " Hz";
        }
    }
}

TEST(Chroma, BassNotesASemitoneApartDiffer) {
    const std::pair<double, double> pairs[] = {{65.41, 69.30}, {73.42, 77.78}, {98.00, 103.83}, {123.47, 130.81}};
    for (auto [low, high] : pairs) {
        Chroma a = music::ChromaPerHalfSecond(Sine(low), 44100)[1];
        Chroma b = music::ChromaPerHalfSecond(Sine(high), 44100)[1];
        EXPECT_EQ((Strongest(a) + 1) % 12, Strongest(b)) << low << " and " << high << " Hz";
        // Normalised, the two profiles have little in common.
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (int i = 0; i < 12; ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
        EXPECT_LT(ab / std::sqrt(aa * bb), 0.3) << low << " and " << high << " Hz";
    }
}

TEST(Chroma, NoSamplesGiveNoChroma) {
    EXPECT_TRUE(music::ChromaPerHalfSecond({}, 44100).empty());
    EXPECT_TRUE(music::ChromaPerHalfSecond(Sine(110.0), 0).empty());
}

// Chords of `seconds` each at two frames a second, the progression looped `times` times.
std::vector<Chroma> Looped(const std::vector<Chroma>& chords, int framesPerChord, int times) {
    std::vector<Chroma> out;
    for (int t = 0; t < times; ++t)
        for (const Chroma& c : chords)
            for (int f = 0; f < framesPerChord; ++f) out.push_back(c);
    return out;
}

TEST(ChordLoop, ALoopIsFoundAndABlockOfOtherChordsBreaksIt) {
    const std::vector<Chroma> a = {Notes({0, 4, 7}), Notes({9, 0, 4}), Notes({5, 9, 0}), Notes({7, 11, 2})};
    const std::vector<Chroma> b = {Notes({2, 6, 9}), Notes({4, 8, 11}), Notes({1, 4, 8}), Notes({3, 6, 10})};
    std::vector<Chroma> loop = Looped(a, 4, 12);  // 2 s chords, an 8 s loop
    music::ChordLoop l = music::FindChordLoop(loop, 0.5);
    EXPECT_NEAR(l.seconds, 8.0, 1e-9);
    EXPECT_GT(l.repeatShare, 0.99);

    std::vector<Chroma> blocks = Looped(a, 4, 6), middle = Looped(b, 4, 6);
    blocks.insert(blocks.end(), middle.begin(), middle.end());
    music::ChordLoop l2 = music::FindChordLoop(blocks, 0.5);
    EXPECT_NEAR(l2.seconds, 8.0, 1e-9);
    EXPECT_LT(l2.repeatShare, 0.99);
    EXPECT_GT(l2.repeatShare, 0.8);
}

std::vector<float> Stereo(int seconds, const std::function<void(int i, float& l, float& r)>& fill) {
    std::vector<float> s(2 * 44100 * seconds);
    for (int i = 0; i < 44100 * seconds; ++i) fill(i, s[2 * i], s[2 * i + 1]);
    return s;
}

TEST(SoundMeasures, SideShareAndEnergyAboveSixKilohertz) {
    struct Case {
        const char* name;
        std::function<void(int, float&, float&)> fill;
        double side, high, tolerance;
    };
    uint32_t state = 1;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) / 8388608.0 - 1.0) * 0.3f;
    };
    const Case cases[] = {
        {"low tone, mono", [](int i, float& l, float& r) { l = r = 0.3f * std::sin(2 * M_PI * 440.0 * i / 44100); },
         0.0, 0.0, 1e-3},
        {"high tone, opposite sides", [](int i, float& l, float& r) { l = 0.3f * std::sin(2 * M_PI * 9000.0 * i / 44100), r = -l; },
         1.0, -1.0, 1e-3},
        {"high tone, one side", [](int i, float& l, float& r) { l = 0.3f * std::sin(2 * M_PI * 9000.0 * i / 44100), r = 0; },
         0.5, 1.0, 1e-3},
        {"white noise, both sides alike", [&](int, float& l, float& r) { l = r = noise(); }, 0.0, 16.05 / 22.05, 0.03},
        {"unrelated sides", [&](int, float& l, float& r) { l = noise(), r = noise(); }, 0.5, -1.0, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        music::AudioFeatures f = music::AnalyseAudio(Stereo(6, c.fill), 44100);
        EXPECT_NEAR(f.sideShare, c.side, c.tolerance);
        if (c.high >= 0.0) {
            EXPECT_NEAR(f.highShare, c.high, c.tolerance);
        }
    }
}

TEST(ChordChanges, APassingChordAndSilenceDoNotCount) {
    const Chroma c = Notes({0, 4, 7}), f = Notes({5, 9, 0}), g = Notes({7, 11, 2}), am = Notes({9, 0, 4});
    struct Case {
        const char* name;
        std::vector<Chroma> frames;
        double perMinute;
    };
    const Case cases[] = {
        {"a chord every 2 s", Looped({c, f, g, am}, 4, 4), 15 * 60.0 / 32.0},  // 15 changes in 32 s
        {"a chord every 4 s", Looped({c, f, g, am}, 8, 2), 7 * 60.0 / 32.0},
        {"one chord", Looped({c}, 64, 1), 0.0},
        {"a passing chord of one frame", {c, c, c, g, c, c, c, c}, 0.0},
        {"silence between", {c, c, c, c, {}, {}, {}, {}, f, f, f, f}, 60.0 / 4.0},  // 1 change in 4 s of chords
        {"nothing", {}, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_NEAR(music::ChordChangesPerMinute(k.frames, 0.5), k.perMinute, 1e-9);
    }
    std::vector<int> triads = music::TriadPerFrame({c, am, Notes({9, 1, 4}), {}});
    EXPECT_EQ(triads, (std::vector<int>{0, 12 + 9, 9, -1}));
}

// The loudness range of the test signals of EBU Tech 3342: a 1 kHz tone in both channels
// at levels (dBFS) held 20 s each; the range is right within 1 LU.
TEST(LoudnessRange, TheTestSignalsOfTheStandard) {
    struct Case {
        std::vector<double> levels;
        double lu;
    };
    const Case cases[] = {
        {{-20, -30}, 10.0},
        {{-20, -15}, 5.0},
        {{-40, -20}, 20.0},
        {{-50, -35, -20, -35, -50}, 15.0},
        {{-23}, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.levels.size());
        const int rate = 48000, per = 20 * rate;
        std::vector<float> s(2 * per * k.levels.size());
        for (size_t i = 0; i < s.size() / 2; ++i) {
            float v = static_cast<float>(std::pow(10.0, k.levels[i / per] / 20.0) * std::sin(2 * M_PI * 1000.0 * i / rate));
            s[2 * i] = s[2 * i + 1] = v;
        }
        EXPECT_NEAR(music::LoudnessRangeLu(s, rate), k.lu, 1.0);
    }
    EXPECT_EQ(music::LoudnessRangeLu(std::vector<float>(2 * 44100 * 5, 0.0f), 44100), 0.0);
    EXPECT_EQ(music::LoudnessRangeLu({}, 44100), 0.0);
}

// Four stretches of a window each: the share of windows with a nearly exact copy a window or
// more later.
TEST(ExactReturn, ExactAndNearlyExactCopiesCountVariedOnesDoNot) {
    const size_t w = 20;
    uint32_t state = 3;
    auto random = [&state](float scale) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) / 16777216.0) * scale;
    };
    auto stretch = [&] {
        std::vector<music::SoundCell> cells(w, music::SoundCell(8));
        for (auto& cell : cells)
            for (float& v : cell) v = random(40.0f);
        return cells;
    };
    // A copy within `noise` dB, with every fifth cell from `changedFrom` on 12 dB louder (none when negative).
    auto copy = [&](const std::vector<music::SoundCell>& from, float noise, int changedFrom) {
        std::vector<music::SoundCell> cells = from;
        for (size_t i = 0; i < cells.size(); ++i)
            for (float& v : cells[i]) v += random(noise) + (changedFrom >= 0 && (i + changedFrom) % 5 == 0 ? 12.0f : 0.0f);
        return cells;
    };
    auto join = [](std::initializer_list<std::vector<music::SoundCell>> parts) {
        std::vector<music::SoundCell> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const auto a = stretch(), b = stretch(), c = stretch(), d = stretch();
    const double allButLast = (2.0 * w + 1) / (3.0 * w + 1);  // the windows that start in the first two stretches
    struct Case {
        const char* name;
        std::vector<music::SoundCell> cells;
        double lowest, highest;
    };
    const Case cases[] = {
        {"played four times", join({a, a, a, a}), allButLast, allButLast},
        {"four times, within a decibel", join({a, copy(a, 1.0f, -1), copy(a, 1.0f, -1), copy(a, 1.0f, -1)}), allButLast, allButLast},
        {"four times, a fifth of the cells changed", join({a, copy(a, 0.0f, 0), copy(a, 0.0f, 1), copy(a, 0.0f, 2)}), 0.0, 0.0},
        {"four different stretches", join({a, b, c, d}), 0.0, 0.0},
        // the window on A and those a cell or three later, whose few other cells stay within the mean
        {"A B A C: the first A comes back", join({a, b, a, c}), 1.0 / (3.0 * w + 1), 4.0 / (3.0 * w + 1)},
        {"shorter than two windows", join({a}), 0.0, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        double share = music::ExactReturnShare(k.cells, w);
        EXPECT_GE(share, k.lowest - 1e-9);
        EXPECT_LE(share, k.highest + 1e-9);
    }
}

}  // namespace
