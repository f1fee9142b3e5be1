/*
 * Implements the comb and all-pass reverb declared in the header. InitReverb sizes each delay line
 * for the sample rate, clears the lines and hands the parameters to SetReverbParams, which derives
 * the gains and each comb's feedback and damping. ProcessReverb feeds each frame's mono sum
 * through a side's eight combs in parallel, then its four all-passes in series, and mixes that
 * with the dry input. SetReverbParams can be called later on its own to re-tune without resizing
 * or clearing the lines.
 */
#include "platform/audio/reverb.h"

#include <algorithm>
#include <cmath>

namespace {

// Delay lengths at 44100 Hz; mutually prime so the echoes do not pile up.
constexpr std::array<int, kReverbCombs> kCombLengths = {1103, 1171, 1249, 1327, 1399, 1459, 1531, 1601};
constexpr std::array<int, kReverbAllPasses> kAllPassLengths = {547, 433, 337, 223};
constexpr int kStereoSpread = 23;  // extra samples on the right side
constexpr float kAllPassFeedback = 0.5f;

// Amplitude from decibels: -16 dB gives about 0.158.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// Example: 1103 at 48000 Hz is 1200.54, rounded to 1201; the floor of 1 keeps every line
// non-empty.
int Scaled(int length, int sampleRate) { return std::max(1, static_cast<int>(std::lround(length * (sampleRate / 44100.0)))); }

float Flush(float v) { return std::fabs(v) < 1e-15f ? 0.0f : v; }  // keeps denormals out of the loops

}  // namespace

void InitReverb(Reverb& r, int sampleRate, const ReverbParams& params) {
    // Rates below 1000 Hz are raised to 1000 before the lines are sized.
    r.sampleRate = std::max(sampleRate, 1000);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kReverbCombs; ++i)
            r.combs[side][i].line.assign(Scaled(kCombLengths[i] + side * kStereoSpread, r.sampleRate), 0.0f);
        for (int i = 0; i < kReverbAllPasses; ++i)
            r.allPasses[side][i].line.assign(Scaled(kAllPassLengths[i] + side * kStereoSpread, r.sampleRate), 0.0f);
    }
    ResetReverb(r);
    SetReverbParams(r, params);
}

void SetReverbParams(Reverb& r, const ReverbParams& params) {
    ReverbParams p;
    p.inputGainDb = std::clamp(params.inputGainDb, -96.0f, 0.0f);
    p.reverbMixDb = std::clamp(params.reverbMixDb, -96.0f, 0.0f);
    p.reverbTimeMs = std::clamp(params.reverbTimeMs, 0.001f, 3000.0f);
    p.highFreqRatio = std::clamp(params.highFreqRatio, 0.001f, 0.999f);
    r.params = p;
    r.inputGain = DbToGain(p.inputGainDb);
    // Equal-power balance between the dry signal and the tail.
    r.wetGain = DbToGain(p.reverbMixDb);
    // With the default -16 dB mix, wet 0.158 gives dry sqrt(1 - 0.025) ≈ 0.987.
    r.dryGain = std::sqrt(std::max(0.0f, 1.0f - r.wetGain * r.wetGain));
    double seconds = p.reverbTimeMs / 1000.0;
    double energy = 0.0;
    for (int side = 0; side < 2; ++side) {
        for (ReverbComb& c : r.combs[side]) {
            double delay = static_cast<double>(c.line.size()) / r.sampleRate;
            // Loop gains that make the tail fall 60 dB in the reverb time at low frequencies and in
            // ratio * time at the top of the band; the in-loop one-pole low-pass bridges the two.
            double low = std::pow(10.0, -3.0 * delay / seconds);
            // Equals low raised to (1/ratio - 1): a ratio of 0.25 gives low³, a faster decay at
            // the top.
            double ratio = std::pow(10.0, -3.0 * delay / seconds * (1.0 / p.highFreqRatio - 1.0));
            c.feedback = static_cast<float>(low);
            // A ratio near 1 gives damping near 0, so the loop filter barely acts.
            c.damping = static_cast<float>((1.0 - ratio) / (1.0 + ratio));
            // Only the left bank is summed; the right one differs only by the small spread.
            if (side == 0) energy += 1.0 / (1.0 - low * low);
        }
    }
    // Divides by the root of the summed comb energy gains 1/(1 - g²), so the tail's level stays
    // near the input's.
    r.wetNormal = static_cast<float>(1.0 / std::sqrt(energy));
}

void ResetReverb(Reverb& r) {
    for (auto& side : r.combs)
        for (ReverbComb& c : side) {
            std::fill(c.line.begin(), c.line.end(), 0.0f);
            c.pos = 0;
            c.store = 0.0f;
        }
    for (auto& side : r.allPasses)
        for (ReverbAllPass& a : side) {
            std::fill(a.line.begin(), a.line.end(), 0.0f);
            a.pos = 0;
        }
}

// Returns the sample written line.size() calls earlier; the low-passed value in `store` is what
// loops back.
static float RunComb(ReverbComb& c, float input) {
    float out = c.line[c.pos];
    c.store = Flush(out * (1.0f - c.damping) + c.store * c.damping);
    c.line[c.pos] = input + c.store * c.feedback;
    if (++c.pos == c.line.size()) c.pos = 0;
    return out;
}

// Half the delayed signal is fed back and the dry input is subtracted, which spreads echoes
// without colouring the sound.
static float RunAllPass(ReverbAllPass& a, float input) {
    float delayed = a.line[a.pos];
    float out = delayed - input;
    a.line[a.pos] = Flush(input + delayed * kAllPassFeedback);
    if (++a.pos == a.line.size()) a.pos = 0;
    return out;
}

void ProcessReverb(Reverb& r, float* io, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        float left = io[2 * f] * r.inputGain;
        float right = io[2 * f + 1] * r.inputGain;
        // Both sides receive the same mono input; their width comes only from the longer
        // right-side lines.
        float mono = 0.5f * (left + right);
        float wet[2];
        for (int side = 0; side < 2; ++side) {
            float sum = 0.0f;
            for (ReverbComb& c : r.combs[side]) sum += RunComb(c, mono);
            for (ReverbAllPass& a : r.allPasses[side]) sum = RunAllPass(a, sum);
            wet[side] = sum * r.wetNormal;
        }
        io[2 * f] = left * r.dryGain + wet[0] * r.wetGain;
        io[2 * f + 1] = right * r.dryGain + wet[1] * r.wetGain;
    }
}
