// The synthesised voices: cymbals and hats stay in their band (little of their energy reaches
// the top octave), and brightness tilts a voice's spectrum.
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

namespace {

// Brightness tilts a voice's spectrum without changing what it is.
class Brightness : public testing::TestWithParam<music::Voice> {};

TEST_P(Brightness, MovesEnergyAboveThreeKilohertz) {
    double dark = EnergyAbove(music::SynthesizeVoice(GetParam(), -1.0), 3000.0);
    double own = EnergyAbove(music::SynthesizeVoice(GetParam(), 0.0), 3000.0);
    double bright = EnergyAbove(music::SynthesizeVoice(GetParam(), 1.0), 3000.0);
    EXPECT_LT(dark, own) << music::VoiceName(GetParam());
    EXPECT_LT(own, bright) << music::VoiceName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Voices, Brightness,
                         testing::Values(music::Voice::SawLead, music::Voice::SquareLead, music::Voice::PulseLead,
                                         music::Voice::SuperSawPad, music::Voice::Pluck, music::Voice::Bell,
                                         music::Voice::EPiano, music::Voice::Snare, music::Voice::ChipHat));

TEST(ChipDrums, TheNoiseReachesAboveSixKilohertz) {
    for (music::Voice v : {music::Voice::ChipHat, music::Voice::ChipSnare}) {
        EXPECT_GT(EnergyAbove(music::SynthesizeVoice(v), 6000.0), 0.3) << music::VoiceName(v);
        EXPECT_TRUE(music::IsDrum(v));
        EXPECT_TRUE(music::IsOneShot(v));
    }
}

}  // namespace
