#pragma once
// Small helpers for the audio tests: a one-sample module to start from and
// measurements of rendered audio (level and pitch over a time window).
#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/music/it_writer.h"
#include "platform/audio/module_render.h"

namespace audiotest {

constexpr double kMiddleC = 261.6255653;
constexpr int kSinePeriod = 100;  // frames per cycle of the test sine

// A looped sine whose C-5 is middle C.
inline it::Sample SineSample(int amplitude = 12000) {
    it::Sample s;
    s.name = "sine";
    s.c5Speed = static_cast<int>(std::lround(kSinePeriod * kMiddleC));
    for (int i = 0; i < kSinePeriod; ++i)
        s.left.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / kSinePeriod))));
    s.loop = true;
    s.loopEnd = kSinePeriod;
    return s;
}

// One instrument on one sine sample, `patterns` empty patterns of `rows` rows, played in order.
inline it::Module SineModule(int channels = 1, int rows = 32, int patterns = 1) {
    it::Module m;
    m.title = "TEST";
    m.channels = channels;
    m.initialSpeed = 6;
    m.initialTempo = 125;  // one row = 0.12 s, one tick = 0.02 s
    m.samples.push_back(SineSample());
    it::Instrument ins;
    ins.name = "sine";
    m.instruments.push_back(ins);
    for (int i = 0; i < patterns; ++i) {
        m.patterns.push_back(it::MakePattern(rows, channels));
        m.orders.push_back(i);
    }
    return m;
}

inline it::Cell Note(int note, int command = it::kNoCommand, int param = 0) {
    it::Cell c;
    c.note = note;
    c.instrument = note >= 0 && note < 120 ? 1 : 0;
    c.command = command;
    c.param = param;
    return c;
}

inline it::Cell Effect(int command, int param) {
    it::Cell c;
    c.command = command;
    c.param = param;
    return c;
}

inline RenderedAudio Render(const it::Module& m, bool reverb = false, int rate = 44100) {
    RenderOptions o;
    o.sampleRate = rate;
    o.reverb = reverb;
    return RenderModuleBytes(it::WriteModule(m), o);
}

inline size_t Frame(const RenderedAudio& a, double t) {
    size_t f = static_cast<size_t>(t * a.sampleRate);
    return std::min(f, a.samples.size() / 2);
}

// RMS of one channel (0 left, 1 right, 2 both) over [t0, t1).
inline double Rms(const RenderedAudio& a, double t0, double t1, int channel = 2) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t f = Frame(a, t0); f < Frame(a, t1); ++f)
        for (int c = 0; c < 2; ++c)
            if (channel == 2 || channel == c) {
                double v = a.samples[2 * f + c];
                sum += v * v;
                ++n;
            }
    return n ? std::sqrt(sum / n) : 0.0;
}

// Times of the upward zero crossings of the left channel in [t0, t1), interpolated.
inline std::vector<double> UpCrossings(const RenderedAudio& a, double t0, double t1) {
    std::vector<double> times;
    for (size_t f = std::max<size_t>(Frame(a, t0), 1); f < Frame(a, t1); ++f) {
        double p = a.samples[2 * (f - 1)], q = a.samples[2 * f];
        if (p < 0.0 && q >= 0.0) times.push_back((f - 1 + p / (p - q)) / a.sampleRate);
    }
    return times;
}

// Mean frequency over a window from its zero crossings.
inline double Frequency(const RenderedAudio& a, double t0, double t1) {
    std::vector<double> x = UpCrossings(a, t0, t1);
    if (x.size() < 2) return 0.0;
    return (x.size() - 1) / (x.back() - x.front());
}

// Ratio of the longest to the shortest single period in a window.
inline double PeriodSpread(const RenderedAudio& a, double t0, double t1) {
    std::vector<double> x = UpCrossings(a, t0, t1);
    double lo = 1e9, hi = 0.0;
    for (size_t i = 1; i < x.size(); ++i) {
        lo = std::min(lo, x[i] - x[i - 1]);
        hi = std::max(hi, x[i] - x[i - 1]);
    }
    return x.size() < 3 ? 0.0 : hi / lo;
}

}  // namespace audiotest
