/*
 * Measures the reverb through its impulse response. A single 1.0 on both channels at the start of
 * a silent interleaved stereo buffer is processed in place, and the left channel is kept. Energy
 * over time windows then gives the decay rate, high-frequency content and levels. One test renders
 * a module with and without reverb instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/reverb.h"
#include "tests/audio/audio_test_util.h"

using namespace audiotest;

namespace {

// Impulse response of the reverb (left channel), `seconds` long.
std::vector<float> Impulse(const ReverbParams& p, double seconds, int rate = 44100) {
    Reverb r;
    InitReverb(r, rate, p);
    // Interleaved left and right, so the buffer holds two floats per frame while ProcessReverb is
    // given the frame count.
    std::vector<float> io(2 * static_cast<size_t>(seconds * rate), 0.0f);
    io[0] = io[1] = 1.0f;
    ProcessReverb(r, io.data(), io.size() / 2);
    std::vector<float> left;
    for (size_t i = 0; i < io.size(); i += 2) left.push_back(io[i]);
    return left;
}

double Energy(const std::vector<float>& x, double t0, double t1, int rate = 44100) {
    double e = 0.0;
    // The window runs from t0 up to but not including t1, converted to sample indices and cut at
    // the end of the buffer.
    for (size_t i = static_cast<size_t>(t0 * rate); i < static_cast<size_t>(t1 * rate) && i < x.size(); ++i)
        e += x[i] * x[i];
    return e;
}

// Decay in dB per second measured between two windows of the tail.
double DecayDbPerSecond(const std::vector<float>& x, double a, double b, double w = 0.1, int rate = 44100) {
    // The energy ratio of two windows in dB, divided by the time between them. For 1600 ms, 60 dB
    // / 1.6 s = 37.5 dB/s is expected.
    return 10.0 * std::log10(Energy(x, a, a + w, rate) / Energy(x, b, b + w, rate)) / (b - a);
}

TEST(Reverb, TailFallsSixtyDecibelsInTheReverbTime) {
    for (float ms : {800.0f, 1600.0f, 2500.0f}) {
        ReverbParams p;
        p.reverbTimeMs = ms;
        // With a ratio near 1, high-frequency damping does not steepen the measured decay.
        p.highFreqRatio = 0.999f;
        std::vector<float> ir = Impulse(p, 2.0);
        double expected = 60.0 / (ms / 1000.0);
        EXPECT_NEAR(DecayDbPerSecond(ir, 0.3, 1.3), expected, expected * 0.25) << ms;
    }
}

TEST(Reverb, LowHighFrequencyRatioDarkensTheTail) {
    ReverbParams bright, dark;
    bright.highFreqRatio = 0.999f;
    dark.highFreqRatio = 0.1f;
    auto highEnergy = [](const std::vector<float>& x) {  // energy of the first difference
        double e = 0.0;
        // Squared first differences weight high frequencies, summed from 0.5 s onward.
        for (size_t i = 44100 / 2; i < x.size(); ++i) e += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        return e;
    };
    std::vector<float> b = Impulse(bright, 1.5), d = Impulse(dark, 1.5);
    // Dividing by the tail energy removes overall level, so only the tone is compared: dark must
    // be under half of bright.
    EXPECT_LT(highEnergy(d) / Energy(d, 0.5, 1.5), 0.5 * highEnergy(b) / Energy(b, 0.5, 1.5));
}

TEST(Reverb, MixAndInputGainSetTheLevels) {
    ReverbParams dry;
    dry.reverbMixDb = -96.0f;
    std::vector<float> ir = Impulse(dry, 0.5);
    EXPECT_NEAR(ir[0], 1.0f, 1e-4f);
    // At -96 dB mix only the dry impulse remains, so there is no tail energy.
    EXPECT_LT(Energy(ir, 0.01, 0.5), 1e-8);
    ReverbParams quiet = dry;
    // -6.0206 dB is a gain of 0.5, since 20·log10(0.5) = -6.0206.
    quiet.inputGainDb = -6.0206f;
    EXPECT_NEAR(Impulse(quiet, 0.1)[0], 0.5f, 1e-3f);
    // Louder mix, louder tail.
    ReverbParams a, b;
    a.reverbMixDb = -20.0f;
    b.reverbMixDb = -8.0f;
    double ratioDb = 10.0 * std::log10(Energy(Impulse(b, 1.0), 0.05, 1.0) / Energy(Impulse(a, 1.0), 0.05, 1.0));
    // Raising the mix from -20 to -8 dB must raise tail energy by those 12 dB.
    EXPECT_NEAR(ratioDb, 12.0, 0.5);
}

TEST(Reverb, OutOfRangeParametersAreClampedAndStayFinite) {
    // Values far outside any usable range in both directions; every output sample must stay
    // finite.
    ReverbParams p{50.0f, 20.0f, 1e9f, 7.0f};
    std::vector<float> ir = Impulse(p, 4.0);
    for (float v : ir) ASSERT_TRUE(std::isfinite(v));
    ReverbParams q{-1000.0f, -1000.0f, -5.0f, -1.0f};
    for (float v : Impulse(q, 0.5)) ASSERT_TRUE(std::isfinite(v));
}

TEST(Reverb, AddsATailAfterANoteOfAModuleEnds) {
    it::Module m = SineModule();
    it::At(m.patterns[0], 0, 0) = Note(60);
    it::At(m.patterns[0], 4, 0) = Note(it::kNoteCut);  // silent from 0.48 s
    RenderedAudio dry = Render(m, false), wet = Render(m, true);
    EXPECT_LT(Rms(dry, 0.6, 1.0), 1e-5);
    double tail = Rms(wet, 0.6, 1.0);
    EXPECT_GT(tail, 1e-3);
    // The tail must fall: its RMS over 0.6 to 1.0 s is more than three times that over 2.6 to 3.0
    // s.
    EXPECT_GT(tail, 3.0 * Rms(wet, 2.6, 3.0));  // and it dies away
    EXPECT_GT(Rms(wet, 0.1, 0.4), 0.5 * Rms(dry, 0.1, 0.4));  // the dry note is still there
}

TEST(Reverb, WorksAtOtherSampleRates) {
    ReverbParams p;
    p.highFreqRatio = 0.999f;
    std::vector<float> ir = Impulse(p, 1.5, 22050);
    // At 22050 Hz, the default parameters must still decay at about 60/1.6 = 37.5 dB/s.
    EXPECT_NEAR(DecayDbPerSecond(ir, 0.3, 1.2, 0.1, 22050), 60.0 / 1.6, 60.0 / 1.6 * 0.25);
}

}  // namespace
