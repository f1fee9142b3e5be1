#pragma once
// Algorithmic stereo reverb: two banks of damped feedback comb filters (one per
// side, slightly different lengths for width) followed by series all-pass filters.
// Driven by four values: input gain (dB), reverb mix (dB), reverb time (ms, the
// time a tail takes to fall by 60 dB) and the high-frequency reverb-time ratio.
#include <array>
#include <cstddef>
#include <vector>

struct ReverbParams {
    float inputGainDb = 0.0f;     // -96..0
    float reverbMixDb = -16.0f;   // -96..0; 0 is a fully wet output
    float reverbTimeMs = 1600.0f;  // 0.001..3000
    float highFreqRatio = 0.25f;   // 0.001..0.999: high-frequency decay time relative to reverbTimeMs
};

constexpr int kReverbCombs = 8;
constexpr int kReverbAllPasses = 4;

struct ReverbComb {
    std::vector<float> line;
    size_t pos = 0;
    float feedback = 0.0f;  // loop gain at low frequencies
    float damping = 0.0f;   // one-pole low-pass coefficient in the loop
    float store = 0.0f;
};

struct ReverbAllPass {
    std::vector<float> line;
    size_t pos = 0;
};

struct Reverb {
    int sampleRate = 44100;
    ReverbParams params;
    float inputGain = 1.0f;
    float wetGain = 0.0f;
    float dryGain = 1.0f;
    float wetNormal = 0.0f;  // keeps the tail's energy near the input's
    std::array<std::array<ReverbComb, kReverbCombs>, 2> combs;
    std::array<std::array<ReverbAllPass, kReverbAllPasses>, 2> allPasses;
};

// Sets up the delay lines for a sample rate and applies the parameters (clamped to their ranges).
void InitReverb(Reverb& r, int sampleRate, const ReverbParams& params);
void SetReverbParams(Reverb& r, const ReverbParams& params);
// Clears the delay lines (no tail).
void ResetReverb(Reverb& r);
// Processes interleaved stereo frames in place.
void ProcessReverb(Reverb& r, float* interleavedStereo, size_t frames);
