#include "assets/music/synth.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;
constexpr int kDrumRate = 44100;
constexpr int kPeriod = 128;  // frames per cycle of a tonal sample at C-5
constexpr int kToneRate = 33488;  // round(kPeriod * kMiddleC)
constexpr double kPeak = 26000.0;  // sample peak after normalising

// A small fixed generator so that every build makes the same noise.
struct Noise {
    uint32_t state;
    double Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

it::Sample Finish(const char* name, std::vector<double> x, int rate) {
    double peak = 1e-9;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    it::Sample s;
    s.name = name;
    s.c5Speed = rate;
    s.left.reserve(x.size());
    for (double v : x) s.left.push_back(static_cast<int16_t>(std::lround(v / peak * kPeak)));
    return s;
}

void Loop(it::Sample& s, uint32_t begin) {
    s.loop = true;
    s.loopBegin = begin;
    s.loopEnd = static_cast<uint32_t>(s.left.size());
}

// Sum of harmonics k = 1..maxHarmonic with amplitude amp(k), `cycles` cycles of the
// fundamental over `frames` frames, every voice detuned by a whole number of cycles.
template <typename Amp>
std::vector<double> Additive(int frames, int cycles, const std::vector<int>& detunes, int maxHarmonic, Amp amp) {
    std::vector<double> x(frames, 0.0);
    for (size_t v = 0; v < detunes.size(); ++v) {
        int c = cycles + detunes[v];
        double phase0 = 0.37 * static_cast<double>(v * v + 1);  // spread the voices' phases
        for (int k = 1; k <= maxHarmonic; ++k) {
            double a = amp(k);
            if (a == 0.0) continue;
            double w = 2.0 * kPi * k * c / frames;
            for (int i = 0; i < frames; ++i) x[i] += a * std::sin(w * i + phase0 * k);
        }
    }
    return x;
}

double Saw(int k) { return 1.0 / k; }
double Square(int k) { return k % 2 ? 1.0 / k : 0.0; }

it::Sample Tone(const char* name, std::vector<double> x) {
    it::Sample s = Finish(name, std::move(x), kToneRate);
    Loop(s, 0);
    return s;
}

// One-shot drums ------------------------------------------------------------

it::Sample Kick() {
    int n = kDrumRate * 45 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    Noise noise{11};
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double f = 44.0 + 120.0 * std::exp(-t / 0.035);
        phase += 2.0 * kPi * f / kDrumRate;
        double body = std::sin(phase) * std::exp(-t / 0.28);
        double click = t < 0.004 ? noise.Next() * 0.4 * (1.0 - t / 0.004) : 0.0;
        x[i] = std::tanh(1.6 * body) + click;
    }
    return Finish("kick", x, kDrumRate);
}

it::Sample Snare() {
    int n = kDrumRate * 35 / 100;
    std::vector<double> x(n);
    Noise noise{23};
    double low = 0.0, phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double w = noise.Next();
        low += 0.25 * (w - low);
        double hiss = (w - low) * std::exp(-t / 0.09);  // high-passed noise
        phase += 2.0 * kPi * (180.0 + 40.0 * std::exp(-t / 0.02)) / kDrumRate;
        x[i] = 0.8 * hiss + 0.7 * std::sin(phase) * std::exp(-t / 0.045);
    }
    return Finish("snare", x, kDrumRate);
}

it::Sample Clap() {
    int n = kDrumRate * 30 / 100;
    std::vector<double> x(n);
    Noise noise{37};
    double band = 0.0, low = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double w = noise.Next();
        low += 0.5 * (w - low);
        band += 0.3 * ((w - low) - band);  // rough band-pass around 1-2 kHz
        double env = 0.0;
        for (int burst = 0; burst < 3; ++burst) {
            double tb = t - burst * 0.011;
            if (tb >= 0.0 && tb < 0.011) env = std::max(env, std::exp(-tb / 0.004));
        }
        if (t >= 0.033) env = std::max(env, std::exp(-(t - 0.033) / 0.08));
        x[i] = band * env;
    }
    return Finish("clap", x, kDrumRate);
}

it::Sample Hat(bool open) {
    double decay = open ? 0.22 : 0.035;
    int n = static_cast<int>(kDrumRate * (open ? 0.5 : 0.12));
    std::vector<double> x(n);
    Noise noise{open ? 53u : 47u};
    double previous = 0.0, previous2 = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        // Noise plus a cluster of square waves, high-passed twice: metallic.
        double metal = 0.0;
        for (double f : {3150.0, 4260.0, 5870.0, 7040.0}) metal += std::sin(2.0 * kPi * f * t) > 0.0 ? 0.25 : -0.25;
        double w = 0.6 * noise.Next() + 0.4 * metal;
        double d1 = w - previous;
        double d2 = d1 - previous2;
        previous = w;
        previous2 = d1;
        x[i] = d2 * std::exp(-t / decay);
    }
    return Finish(open ? "open hat" : "closed hat", x, kDrumRate);
}

it::Sample Tom() {
    int n = kDrumRate * 40 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        phase += 2.0 * kPi * (95.0 + 60.0 * std::exp(-t / 0.06)) / kDrumRate;
        x[i] = std::sin(phase) * std::exp(-t / 0.16);
    }
    return Finish("tom", x, kDrumRate);
}

// Pitched one-shots ----------------------------------------------------------

it::Sample Pluck() {  // plucked string: a noise burst in a damped delay line one period long
    int n = kToneRate * 12 / 10;
    std::vector<double> line(kPeriod);
    Noise noise{71};
    double low = 0.0;
    for (double& v : line) {
        low += 0.5 * (noise.Next() - low);
        v = low;
    }
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        int a = i % kPeriod, b = (i + 1) % kPeriod;
        x[i] = line[a];
        line[a] = 0.4985 * (line[a] + line[b]);
    }
    return Finish("pluck", x, kToneRate);
}

it::Sample Bell() {  // two-operator FM with an inharmonic ratio and a fading index
    int n = kToneRate * 25 / 10;
    std::vector<double> x(n);
    double f = 1.0 / kPeriod;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kToneRate;
        double index = 3.0 * std::exp(-t / 0.5);
        double m = std::sin(2.0 * kPi * 3.5 * f * i);
        x[i] = std::sin(2.0 * kPi * f * i + index * m) * std::exp(-t / 0.9) * std::min(1.0, t / 0.002);
    }
    return Finish("bell", x, kToneRate);
}

it::Sample Mallet() {  // struck bar: fundamental, a fourth-harmonic overtone that dies fast
    int n = kToneRate * 15 / 10;
    std::vector<double> x(n);
    double f = 1.0 / kPeriod;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kToneRate;
        x[i] = (std::sin(2.0 * kPi * f * i) * std::exp(-t / 0.45) +
                0.5 * std::sin(2.0 * kPi * 4.0 * f * i) * std::exp(-t / 0.08)) *
               std::min(1.0, t / 0.002);
    }
    return Finish("mallet", x, kToneRate);
}

}  // namespace

bool IsDrum(Voice v) { return v <= Voice::Tom; }
bool IsOneShot(Voice v) { return IsDrum(v) || v == Voice::Pluck || v == Voice::Bell || v == Voice::Mallet; }

it::Sample SynthesizeVoice(Voice v) {
    switch (v) {
        case Voice::Kick: return Kick();
        case Voice::Snare: return Snare();
        case Voice::Clap: return Clap();
        case Voice::ClosedHat: return Hat(false);
        case Voice::OpenHat: return Hat(true);
        case Voice::Tom: return Tom();
        case Voice::SawBass:  // one cycle, rich, softened top
            return Tone("saw bass", Additive(kPeriod, 1, {0}, 48, [](int k) { return Saw(k) / (1.0 + k * k / 400.0); }));
        case Voice::SquareBass:
            return Tone("square bass", Additive(kPeriod, 1, {0}, 40, [](int k) { return Square(k) / (1.0 + k / 12.0); }));
        case Voice::SubBass:
            return Tone("sub bass", Additive(kPeriod, 1, {0}, 3, [](int k) { return k == 1 ? 1.0 : k == 2 ? 0.25 : 0.1; }));
        case Voice::SawLead:  // three voices a few cents apart over 64 cycles
            return Tone("saw lead", Additive(kPeriod * 64, 64, {-1, 0, 1}, 16, Saw));
        case Voice::SquareLead:
            return Tone("square lead", Additive(kPeriod * 64, 64, {0, 1}, 15, Square));
        case Voice::SoftLead:
            return Tone("soft lead", Additive(kPeriod * 64, 64, {0, 1}, 6, [](int k) { return 1.0 / (k * k); }));
        case Voice::SuperSawPad:
            return Tone("supersaw pad",
                        Additive(kPeriod * 256, 256, {-3, -1, 0, 1, 3}, 12, [](int k) { return Saw(k) / std::sqrt(k); }));
        case Voice::WarmPad:
            return Tone("warm pad", Additive(kPeriod * 256, 256, {-2, 0, 2}, 9, [](int k) { return Square(k) / k + (k == 2 ? 0.2 : 0.0); }));
        case Voice::GlassPad:
            return Tone("glass pad", Additive(kPeriod * 256, 256, {-1, 1}, 8, [](int k) {
                            return k == 1 ? 1.0 : k == 2 ? 0.5 : k == 4 ? 0.35 : k == 8 ? 0.2 : 0.0;
                        }));
        case Voice::Pluck: return Pluck();
        case Voice::Bell: return Bell();
        case Voice::Mallet: return Mallet();
    }
    return it::Sample{};
}

}  // namespace music
