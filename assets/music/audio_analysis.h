#pragma once
// Features of rendered audio: what a listener hears of a track's tempo, loudness, brightness,
// rhythm and form, measured from the samples alone (a short-time Fourier transform), and a
// distance between two tracks' features. Pure C++.
#include <array>
#include <complex>
#include <vector>

#include "assets/music/harmony_analysis.h"

namespace music {

struct SoundBoundary {
    double seconds = 0.0;   // where the sound changes
    double strength = 0.0;  // how much (distance in dB between the spectra before and after)
};

struct AudioFeatures {
    double seconds = 0.0;
    double tempoBpm = 0.0;         // strongest beat period, 60..200 BPM
    double loudnessDb = -120.0;    // RMS of the whole track, dBFS
    double loudnessLowDb = -120;   // 10th percentile of the per-second RMS
    double loudnessHighDb = -120;  // 95th percentile of the per-second RMS
    double centroidMeanHz = 0.0;   // spectral centroid, mean over the audible seconds
    double centroidLowHz = 0.0;    // 10th percentile of the per-second centroid
    double centroidHighHz = 0.0;   // 90th percentile
    double onsetsPerSecond = 0.0;
    std::vector<SoundBoundary> boundaries;  // in time order
    std::vector<double> bandShape;          // mean level per band, dB relative to the mean over bands
    std::vector<double> contour;            // loudness over the track's length, dB relative to its RMS
    std::vector<double> rhythm;             // onset autocorrelation at log-spaced lags 0.1..3 s
    std::vector<double> perSecondDb;        // RMS of each whole second
    double loudnessStepDb = 0.0;            // mean change of loudness from one audible second to the next
    double sideShare = 0.0;                 // energy of (L-R)/2 over the energy of both channels: 0 mono, 0.5 unrelated
    double highShare = 0.0;                 // share of the energy above 6 kHz
    std::vector<double> keyClarity;         // per 8-second window: correlation of its pitch classes with the best key
    double keyClarityMean = 0.0;
    double keyClaritySpread = 0.0;  // standard deviation over the windows
    double chromaticShare = 0.0;    // pitch-class energy outside each window's best key, mean over windows
    double loopSeconds = 0.0;       // lag at which the harmony repeats best (the chord loop)
    double loopRepeatShare = 0.0;   // share of the track whose harmony repeats one loop later
    double exactReturnShare = 0.0;  // share of its four-bar windows whose sound recurs nearly exactly later
    double chordChangesPerMinute = 0.0;
    double loudnessRangeLu = 0.0;  // EBU R 128 loudness range (LRA)
};

// In-place radix-2 FFT; x.size() must be a power of two.
void Fft(std::vector<std::complex<double>>& x);

// Magnitude per pitch class of each half second of mono samples, from 65 Hz (C2) to 4.2 kHz,
// measured with a transform fine enough to tell bass notes a semitone apart.
std::vector<Chroma> ChromaPerHalfSecond(const std::vector<double>& mono, int sampleRate);

// The loudness features alone (loudnessDb, perSecondDb, the low and high levels and
// the step from second to second), as AnalyseAudio measures them.
void MeasureLoudness(const std::vector<float>& samples, int sampleRate, AudioFeatures& f);

// `samples` is interleaved stereo.
AudioFeatures AnalyseAudio(const std::vector<float>& samples, int sampleRate);

// Energy of (L-R)/2 over the energy of both channels of interleaved stereo. Measured on a
// render without the reverb, it shows how the parts are panned rather than how the room
// spreads them.
double SideShare(const std::vector<float>& samples);

// Distance between two tracks: each feature group scaled so that a clearly audible
// difference counts about one, groups added in quadrature.
constexpr int kDistanceGroups = 9;
extern const char* const kDistanceGroupNames[kDistanceGroups];
std::array<double, kDistanceGroups> FeatureGroupDistances(const AudioFeatures& a, const AudioFeatures& b);
double FeatureDistance(const AudioFeatures& a, const AudioFeatures& b);

}  // namespace music
