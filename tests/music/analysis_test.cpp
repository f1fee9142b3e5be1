// The analysis of rendered audio, checked on small modules made by hand whose tempo and
// change of loudness are known.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "assets/music/audio_analysis.h"
#include "assets/music/it_writer.h"
#include "platform/audio/module_render.h"

namespace {

// Holds one sample and one instrument with no patterns or orders yet; AddRows supplies those.
it::Module OneChannelModule(it::Sample sample, int speed, int tempo) {
    it::Module m;
    m.title = "TEST";
    m.channels = 1;
    m.initialSpeed = speed;
    m.initialTempo = tempo;
    m.samples.push_back(std::move(sample));
    it::Instrument ins;
    ins.name = "one";
    m.instruments.push_back(ins);
    return m;
}

// Splits the rows into patterns of at most 100 rows, each appended to the order list in sequence.
// For example, 256 rows become patterns of 100, 100 and 56 rows, in orders 0, 1 and 2. The fill
// callback receives the row number counted from the start of the song.
void AddRows(it::Module& m, int rows, const std::function<void(int row, it::Cell&)>& fill) {
    for (int start = 0; start < rows; start += 100) {
        it::Pattern p = it::MakePattern(std::min(100, rows - start), 1);
        for (int r = 0; r < p.rows; ++r) fill(start + r, it::At(p, r, 0));
        m.orders.push_back(static_cast<int>(m.patterns.size()));
        m.patterns.push_back(std::move(p));
    }
}

music::AudioFeatures Analyse(const it::Module& m) {
    RenderOptions options;
    options.reverb = false;
    RenderedAudio audio = RenderModuleBytes(it::WriteModule(m), options);
    // The result is still analysed after a failed render, so a later expectation reports the
    // failure too.
    EXPECT_TRUE(audio.ok);
    return music::AnalyseAudio(audio.samples, audio.sampleRate);
}

// A short woodblock-like click: a decaying 2 kHz tone.
it::Sample Click() {
    it::Sample s;
    s.name = "click";
    s.c5Speed = 44100;
    for (int i = 0; i < 1500; ++i)
        s.left.push_back(static_cast<int16_t>(20000 * std::sin(2 * M_PI * 2000.0 * i / 44100) * std::exp(-i / 300.0)));
    return s;
}

// A looped tone with a few harmonics.
it::Sample Tone() {
    it::Sample s;
    s.name = "tone";
    // Since 100 samples make one period, a c5Speed of 26200 plays 262 periods per second at that
    // pitch.
    s.c5Speed = 100 * 262;
    for (int i = 0; i < 100; ++i) {
        double x = 0.0;
        for (int k = 1; k <= 6; ++k) x += std::sin(2 * M_PI * k * i / 100.0) / k;
        s.left.push_back(static_cast<int16_t>(12000 * x));
    }
    s.loop = true;
    s.loopEnd = 100;
    return s;
}

class ClickTrack : public testing::TestWithParam<int> {};

TEST_P(ClickTrack, TempoIsFoundWithinTwoBpm) {
    int bpm = GetParam();
    it::Module m = OneChannelModule(Click(), 6, bpm);  // a row is a sixteenth, a click every quarter
    // bpm * 2 rows at four rows per beat make bpm / 2 beats, which at bpm beats per minute last 30
    // s. For example, 128 BPM gives 256 rows and 64 clicks.
    AddRows(m, bpm * 2, [](int row, it::Cell& c) {
        if (row % 4 == 0) c = {60, 1, 64, 0, 0};
    });
    music::AudioFeatures f = Analyse(m);
    EXPECT_NEAR(f.seconds, 30.0, 0.5);
    EXPECT_NEAR(f.tempoBpm, bpm, 2.0);
    EXPECT_NEAR(f.onsetsPerSecond, bpm / 60.0, 0.15 * bpm / 60.0);
}

INSTANTIATE_TEST_SUITE_P(Tempos, ClickTrack, testing::Values(76, 113, 128, 157));

class QuietThenLoud : public testing::TestWithParam<int> {};

TEST_P(QuietThenLoud, TheChangeIsFoundWithinOneSecond) {
    int changeRow = GetParam();  // a row lasts 0.1 s at speed 5, tempo 125
    it::Module m = OneChannelModule(Tone(), 5, 125);
    AddRows(m, 400, [&](int row, it::Cell& c) {
        // Row 0 starts the looped tone quietly. No later note is given, so the only change is the
        // volume raised at changeRow, expected at changeRow / 10 s; for example, row 173 gives
        // 17.3 s.
        if (row == 0) c = {60, 1, 4, 0, 0};
        if (row == changeRow) c.volume = 64;
    });
    music::AudioFeatures f = Analyse(m);
    ASSERT_FALSE(f.boundaries.empty());
    const music::SoundBoundary* strongest = &f.boundaries.front();
    for (const music::SoundBoundary& b : f.boundaries)
        if (b.strength > strongest->strength) strongest = &b;
    EXPECT_NEAR(strongest->seconds, changeRow / 10.0, 1.0);
    EXPECT_GT(f.loudnessHighDb - f.loudnessLowDb, 20.0);
}

INSTANTIATE_TEST_SUITE_P(ChangeTimes, QuietThenLoud, testing::Values(120, 173, 255));

// A four-bar tune (a note a beat at 120 BPM, 8 s) played four times: exactly, or a note of
// each bar moved in every repeat, as a varied repeat does. Rendered, the exact repeats come
// back and the varied ones do not.
TEST(AudioAnalysis, ExactRepeatsOfATuneComeBackAndVariedOnesDoNot) {
    static const int kTune[16] = {60, 64, 67, 72, 69, 65, 62, 67, 64, 60, 57, 59, 60, 67, 64, 60};
    struct Case {
        bool varied;
        double lowest, highest;
    };
    for (const Case& k : {Case{false, 0.55, 0.75}, Case{true, 0.0, 0.05}}) {
        SCOPED_TRACE(k.varied ? "varied" : "exact");
        it::Module m = OneChannelModule(Tone(), 6, 120);
        AddRows(m, 4 * 64, [&](int row, it::Cell& c) {
            if (row % 4 != 0) return;
            // Sixteen beats of four rows make 64 rows per repeat, so repeat = row / 64 and beat =
            // row / 4 % 16.
            int beat = row / 4 % 16, repeat = row / 64;
            // In repeat r > 0, the beats whose position in the bar equals r % 4 are raised by 2 +
            // r semitones. For example, repeat 1 raises beats 1, 5, 9 and 13 by 3, one note in
            // every bar.
            int note = kTune[beat] + (k.varied && repeat > 0 && beat % 4 == repeat % 4 ? 2 + repeat : 0);
            c = {note, 1, 48, 0, 0};
        });
        music::AudioFeatures f = Analyse(m);
        EXPECT_NEAR(f.seconds, 32.0, 0.5);
        EXPECT_GE(f.exactReturnShare, k.lowest);
        EXPECT_LE(f.exactReturnShare, k.highest);
    }
}

TEST(AudioAnalysis, SilenceAndEmptyInputGiveNoTempoAndNoChanges) {
    music::AudioFeatures empty = music::AnalyseAudio({}, 44100);
    EXPECT_EQ(empty.seconds, 0.0);
    EXPECT_TRUE(empty.boundaries.empty());
    // 2 * 44100 * 5 values give 5 s, so the input is read as two values per frame.
    music::AudioFeatures silent = music::AnalyseAudio(std::vector<float>(2 * 44100 * 5, 0.0f), 44100);
    EXPECT_NEAR(silent.seconds, 5.0, 1e-9);
    EXPECT_TRUE(silent.boundaries.empty());
    EXPECT_EQ(silent.onsetsPerSecond, 0.0);
    EXPECT_EQ(music::FeatureDistance(silent, silent), 0.0);
}

TEST(AudioAnalysis, FftEqualsTheDirectSum) {
    std::vector<std::complex<double>> x(64);
    uint32_t state = 7;
    for (auto& v : x) {
        // A linear congruential step. The real part comes from the top 24 bits and the imaginary
        // part from the low 8 bits, each shifted into [-0.5, 0.5).
        state = state * 1664525u + 1013904223u;
        v = {static_cast<double>(state >> 8) / (1 << 24) - 0.5, static_cast<double>(state & 255) / 256.0 - 0.5};
    }
    std::vector<std::complex<double>> fast = x;
    music::Fft(fast);
    for (size_t k = 0; k < x.size(); ++k) {
        std::complex<double> sum = 0.0;
        // The direct sum uses exp(-2 pi i k n / N) without scaling, so Fft must compute the
        // forward, unnormalised transform in place.
        for (size_t n = 0; n < x.size(); ++n) sum += x[n] * std::polar(1.0, -2.0 * M_PI * k * n / x.size());
        EXPECT_NEAR(std::abs(fast[k] - sum), 0.0, 1e-9) << k;
    }
}

}  // namespace
