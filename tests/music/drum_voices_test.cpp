// Cymbals and hats stay in their band: little of their energy reaches the top octave.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "assets/music/audio_analysis.h"
#include "assets/music/synth.h"

namespace {

// Share of a sample's energy above `hz`, from one FFT over the whole (zero-padded) sample.
double EnergyAbove(const it::Sample& s, double hz) {
    size_t n = 1;
    while (n < s.left.size()) n <<= 1;
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < s.left.size(); ++i) x[i] = s.left[i];
    music::Fft(x);
    double total = 0.0, above = 0.0;
    for (size_t k = 1; k <= n / 2; ++k) {
        double e = std::norm(x[k]);
        total += e;
        if (k * static_cast<double>(s.c5Speed) / n > hz) above += e;
    }
    return total > 0.0 ? above / total : 0.0;
}

class Cymbal : public testing::TestWithParam<music::Voice> {};

TEST_P(Cymbal, KeepsTheTopOctaveQuiet) {
    it::Sample s = music::SynthesizeVoice(GetParam());
    ASSERT_FALSE(s.left.empty());
    EXPECT_LT(EnergyAbove(s, 16000.0), 0.01) << music::VoiceName(GetParam());
    EXPECT_GT(EnergyAbove(s, 2500.0), 0.5) << music::VoiceName(GetParam());  // still a cymbal, not a thud
}

INSTANTIATE_TEST_SUITE_P(Kits, Cymbal,
                         testing::Values(music::Voice::ClosedHat, music::Voice::OpenHat, music::Voice::BreakHat,
                                         music::Voice::Crash, music::Voice::Ride));

}  // namespace
