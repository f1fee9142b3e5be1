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

// Second-order filter (the audio cookbook's low-pass and high-pass), run sample by sample.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad Make(bool highPass, double hz, double q, int rate) {
        double w = 2.0 * kPi * hz / rate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
        double a0 = 1.0 + alpha;
        Biquad f;
        f.b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
        f.b0 = f.b2 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Noise or metal limited to the band lowHz..highHz, 24 dB per octave on both sides: cymbals
// and hats stay in their band instead of reaching the top of the spectrum.
struct Band {
    Biquad h1, h2, l1, l2;
    Band(double lowHz, double highHz, int rate)
        : h1(Biquad::Make(true, lowHz, 0.707, rate)), h2(Biquad::Make(true, lowHz, 0.707, rate)),
          l1(Biquad::Make(false, highHz, 0.707, rate)), l2(Biquad::Make(false, highHz, 0.707, rate)) {}
    double Run(double x) { return l2.Run(l1.Run(h2.Run(h1.Run(x)))); }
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

// A filter corner moved by `brightness` octaves, kept below the top of the spectrum.
double Hz(double hz, double brightness) { return std::min(hz * std::pow(2.0, brightness), 19000.0); }

// A drum's pitch tuned by a quarter of `brightness` octaves (0 leaves it as it is).
double Tuned(double hz, double brightness) { return brightness == 0.0 ? hz : hz * std::pow(2.0, 0.25 * brightness); }

// A one-pole smoothing coefficient opened (brighter) or closed by `brightness` octaves.
double Coefficient(double c, double brightness) { return std::clamp(c * std::pow(2.0, brightness), 0.02, 1.0); }

// Harmonic k's gain for a spectrum tilted by `brightness` (0 leaves it as it is).
double Tilt(int k, double brightness) { return brightness == 0.0 ? 1.0 : std::pow(k, 0.6 * brightness); }

// A plucked string: the delay line's burst circulates, averaged with its neighbour each pass.
std::vector<double> KarplusStrong(std::vector<double> line, int frames, double damping) {
    std::vector<double> x(frames);
    for (int i = 0; i < frames; ++i) {
        int a = i % kPeriod, b = (i + 1) % kPeriod;
        x[i] = line[a];
        line[a] = damping * (line[a] + line[b]);
    }
    return x;
}

// One-shot drums ------------------------------------------------------------

it::Sample Kick(double b) {
    int n = kDrumRate * 45 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    Noise noise{11};
    Biquad soft = Biquad::Make(false, Hz(3000.0, b), 0.707, kDrumRate);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double f = 44.0 + 120.0 * std::exp(-t / 0.035);
        phase += 2.0 * kPi * f / kDrumRate;
        double body = std::sin(phase) * std::exp(-t / 0.28);
        double click = soft.Run(t < 0.004 ? noise.Next() * 0.8 * (1.0 - t / 0.004) : 0.0);
        x[i] = std::tanh(1.6 * body) + click;
    }
    return Finish("kick", x, kDrumRate);
}

it::Sample Snare(double b) {
    int n = kDrumRate * 35 / 100;
    std::vector<double> x(n);
    Noise noise{23};
    Band band(Hz(900.0, b), Hz(9000.0, b), kDrumRate);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double hiss = 1.5 * band.Run(noise.Next()) * std::exp(-t / 0.09);
        phase += 2.0 * kPi * (180.0 + 40.0 * std::exp(-t / 0.02)) / kDrumRate;
        x[i] = 0.8 * hiss + 0.7 * std::sin(phase) * std::exp(-t / 0.045);
    }
    return Finish("snare", x, kDrumRate);
}

it::Sample Clap(double b) {
    int n = kDrumRate * 30 / 100;
    std::vector<double> x(n);
    Noise noise{37};
    double band = 0.0, low = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double w = noise.Next();
        low += Coefficient(0.5, b) * (w - low);
        band += Coefficient(0.3, b) * ((w - low) - band);  // rough band-pass around 1-2 kHz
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

// Metal: square waves at inharmonic frequencies plus noise, kept in the band of a hat
// or cymbal. `decay` in seconds, `length` in seconds.
std::vector<double> Metal(uint32_t seed, const std::vector<double>& freqs, double noiseShare, double lowHz,
                          double highHz, double length, double decay) {
    int n = static_cast<int>(kDrumRate * length);
    std::vector<double> x(n);
    Noise noise{seed};
    Band band(lowHz, std::min(highHz, 19000.0), kDrumRate);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double metal = 0.0;
        for (double f : freqs) metal += std::sin(2.0 * kPi * f * t) > 0.0 ? 1.0 : -1.0;
        double w = noiseShare * noise.Next() + (1.0 - noiseShare) * metal / freqs.size();
        x[i] = band.Run(w) * std::exp(-t / decay) * std::min(1.0, t / 0.0005);
    }
    return x;
}

it::Sample Hat(bool open, double b) {
    std::vector<double> x = Metal(open ? 53u : 47u, {3150.0, 4260.0, 5870.0, 7040.0}, 0.5, Hz(6500.0, b), Hz(12000.0, b),
                                  open ? 0.5 : 0.12, open ? 0.2 : 0.03);
    return Finish(open ? "open hat" : "closed hat", x, kDrumRate);
}

it::Sample Tom(double b) {
    int n = kDrumRate * 40 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        phase += 2.0 * kPi * Tuned(95.0 + 60.0 * std::exp(-t / 0.06), b) / kDrumRate;
        x[i] = std::sin(phase) * std::exp(-t / 0.16);
    }
    return Finish("tom", x, kDrumRate);
}

// Breakbeat kit: a tight, higher kick, a snare with body and crack, a darker hat, a crash.
it::Sample BreakKick(double b) {
    int n = kDrumRate * 30 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        phase += 2.0 * kPi * Tuned(62.0 + 180.0 * std::exp(-t / 0.018), b) / kDrumRate;
        x[i] = std::tanh(2.5 * std::sin(phase) * std::exp(-t / 0.12));
    }
    return Finish("break kick", x, kDrumRate);
}

it::Sample BreakSnare(double b) {
    int n = kDrumRate * 30 / 100;
    std::vector<double> x(n);
    Noise noise{29};
    Band band(Hz(1500.0, b), Hz(7000.0, b), kDrumRate);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        phase += 2.0 * kPi * (230.0 + 80.0 * std::exp(-t / 0.01)) / kDrumRate;
        x[i] = 2.0 * band.Run(noise.Next()) * std::exp(-t / 0.06) + std::sin(phase) * std::exp(-t / 0.03);
    }
    return Finish("break snare", x, kDrumRate);
}

it::Sample BreakHat(double b) {
    return Finish("break hat", Metal(59, {2800.0, 3700.0, 4900.0, 6300.0, 8100.0}, 0.3, Hz(5000.0, b), Hz(10000.0, b), 0.1, 0.025),
                  kDrumRate);
}

it::Sample Crash(double b) {
    return Finish("crash", Metal(61, {2450.0, 3330.0, 4520.0, 5710.0, 6890.0, 8230.0}, 0.6, Hz(4000.0, b), Hz(11000.0, b), 1.0, 0.35),
                  kDrumRate);
}

// Brushed kit: a felt kick, a brush swept over the snare, a ride cymbal, a rim click.
it::Sample SoftKick(double b) {
    int n = kDrumRate * 40 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        phase += 2.0 * kPi * Tuned(52.0 + 30.0 * std::exp(-t / 0.05), b) / kDrumRate;
        x[i] = std::sin(phase) * std::exp(-t / 0.2) * std::min(1.0, t / 0.006);
    }
    return Finish("felt kick", x, kDrumRate);
}

// Noise in the band lowHz..highHz that rises over `attack` seconds and dies away over `decay`.
std::vector<double> SweptNoise(uint32_t seed, double lowHz, double highHz, double seconds, double attack, double decay) {
    std::vector<double> x(static_cast<size_t>(kDrumRate * seconds));
    Noise noise{seed};
    Band band(lowHz, highHz, kDrumRate);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        x[i] = band.Run(noise.Next()) * std::min(1.0, t / attack) * std::exp(-t / decay);
    }
    return x;
}

it::Sample Brush(double b) {
    return Finish("brush", SweptNoise(31, Hz(1200.0, b), Hz(6000.0, b), 0.35, 0.03, 0.12), kDrumRate);
}

it::Sample Ride(double b) {
    std::vector<double> x = Metal(67, {3040.0, 4410.0, 5190.0, 6620.0}, 0.25, Hz(3000.0, b), Hz(9000.0, b), 0.8, 0.4);
    for (size_t i = 0; i < x.size(); ++i)  // the bell of the ride: a ping that rings on
        x[i] += 0.1 * std::sin(2.0 * kPi * 4410.0 * i / kDrumRate) * std::exp(-static_cast<double>(i) / kDrumRate / 0.3);
    return Finish("ride", x, kDrumRate);
}

it::Sample Rim(double b) {
    int n = kDrumRate * 8 / 100;
    std::vector<double> x(n);
    Noise noise{37};
    Band band(Hz(1200.0, b), Hz(5000.0, b), kDrumRate);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        x[i] = (0.6 * std::sin(2.0 * kPi * 1650.0 * t) + band.Run(noise.Next())) * std::exp(-t / 0.012);
    }
    return Finish("rim", x, kDrumRate);
}

// Pitched one-shots ----------------------------------------------------------

it::Sample Pluck(double b) {  // plucked string: a noise burst in a damped delay line one period long
    int n = kToneRate * 12 / 10;
    std::vector<double> line(kPeriod);
    Noise noise{71};
    double low = 0.0;
    for (double& v : line) {
        low += Coefficient(0.5, b) * (noise.Next() - low);
        v = low;
    }
    return Finish("pluck", KarplusStrong(line, n, 0.4985 + 0.001 * std::clamp(b, -1.0, 1.0)), kToneRate);
}

it::Sample Bell(double b) {  // two-operator FM with an inharmonic ratio and a fading index
    int n = kToneRate * 25 / 10;
    std::vector<double> x(n);
    double f = 1.0 / kPeriod;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kToneRate;
        double index = 3.0 * std::pow(2.0, b) * std::exp(-t / 0.5);
        double m = std::sin(2.0 * kPi * 3.5 * f * i);
        x[i] = std::sin(2.0 * kPi * f * i + index * m) * std::exp(-t / 0.9) * std::min(1.0, t / 0.002);
    }
    return Finish("bell", x, kToneRate);
}

it::Sample Mallet(double b) {  // struck bar: fundamental, a fourth-harmonic overtone that dies fast
    int n = kToneRate * 15 / 10;
    std::vector<double> x(n);
    double f = 1.0 / kPeriod;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kToneRate;
        x[i] = (std::sin(2.0 * kPi * f * i) * std::exp(-t / 0.45) +
                0.5 * std::pow(2.0, b) * std::sin(2.0 * kPi * 4.0 * f * i) * std::exp(-t / 0.08)) *
               std::min(1.0, t / 0.002);
    }
    return Finish("mallet", x, kToneRate);
}

it::Sample EPiano(double b) {  // FM at 1:1 with a fading index, and a faint tine at 14:1 for the attack
    int n = kToneRate * 16 / 10;
    std::vector<double> x(n);
    double f = 1.0 / kPeriod;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kToneRate;
        double index = (0.3 + 1.6 * std::exp(-t / 0.25)) * std::pow(2.0, b);
        double body = std::sin(2.0 * kPi * f * i + index * std::sin(2.0 * kPi * f * i));
        double tine = 0.25 * std::pow(2.0, b) * std::sin(2.0 * kPi * 14.0 * f * i) * std::exp(-t / 0.03);
        x[i] = (body * std::exp(-t / 0.8) + tine) * std::min(1.0, t / 0.002);
    }
    return Finish("electric piano", x, kToneRate);
}

it::Sample Nylon(double b) {  // a softer plucked string: darker burst, longer ring
    int n = kToneRate * 16 / 10;
    std::vector<double> line(kPeriod);
    Noise noise{83};
    double low = 0.0;
    for (double& v : line) {
        low += Coefficient(0.25, b) * (noise.Next() - low);
        v = low;
    }
    return Finish("nylon string", KarplusStrong(line, n, 0.4993 + 0.0005 * std::clamp(b, -1.0, 1.0)), kToneRate);
}

// Chip drums -------------------------------------------------------------------

// The noise of a 15-bit linear feedback register, one value held for `hold` frames; the short
// mode (feedback from bit 6) repeats after 93 steps and sounds metallic.
std::vector<double> ChipNoise(int frames, int hold, bool shortMode) {
    std::vector<double> x(frames);
    uint32_t reg = 1;
    for (int i = 0; i < frames; ++i) {
        if (i % hold == 0) {
            uint32_t bit = (reg ^ (reg >> (shortMode ? 6 : 1))) & 1u;
            reg = (reg >> 1) | (bit << 14);
        }
        x[i] = reg & 1u ? 1.0 : -1.0;
    }
    return x;
}

it::Sample ChipKick(double b) {  // a square wave falling fast from 180 Hz
    int n = kDrumRate * 25 / 100;
    std::vector<double> x(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        phase += Tuned(45.0 + 135.0 * std::exp(-t / 0.03), b) / kDrumRate;
        x[i] = (phase - std::floor(phase) < 0.5 ? 1.0 : -1.0) * std::exp(-t / 0.09);
    }
    return Finish("chip kick", x, kDrumRate);
}

it::Sample ChipSnare(double b) {
    int n = kDrumRate * 22 / 100;
    std::vector<double> x = ChipNoise(n, std::max(1, static_cast<int>(std::lround(2.0 / std::pow(2.0, b)))), false);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kDrumRate;
        double tone = std::sin(2.0 * kPi * 190.0 * t) > 0.0 ? 0.6 : -0.6;
        x[i] = x[i] * std::exp(-t / 0.07) + tone * std::exp(-t / 0.025);
    }
    return Finish("chip snare", x, kDrumRate);
}

it::Sample ChipHat(double b) {
    int n = kDrumRate * 9 / 100;
    std::vector<double> x = ChipNoise(n, 1, true);
    Biquad high = Biquad::Make(true, Hz(4000.0, b), 0.707, kDrumRate);
    for (int i = 0; i < n; ++i) x[i] = high.Run(x[i]) * std::exp(-static_cast<double>(i) / kDrumRate / 0.02);
    return Finish("chip hat", x, kDrumRate);
}

it::Sample Shaker(double b) {
    return Finish("shaker", SweptNoise(89, Hz(5000.0, b), Hz(13000.0, b), 0.15, 0.008, 0.04), kDrumRate);
}

it::Sample TriangleBass() {  // one cycle of a triangle in 32 steps, as a sound chip makes it
    std::vector<double> x(kPeriod);
    for (int i = 0; i < kPeriod; ++i) {
        int step = i * 32 / kPeriod;
        int level = step < 16 ? step : 31 - step;
        x[i] = (level - 7.5) / 7.5;
    }
    return Tone("triangle bass", x);
}

}  // namespace

const char* VoiceName(Voice v) {
    static const char* kNames[] = {"kick", "snare", "clap", "closed hat", "open hat", "tom", "break kick",
                                   "break snare", "break hat", "crash", "felt kick", "brush", "ride", "rim",
                                   "saw bass", "square bass", "sub bass", "saw lead", "square lead", "soft lead",
                                   "supersaw pad", "warm pad", "glass pad", "pluck", "FM bell", "mallet",
                                   "electric piano", "nylon string", "chip kick", "chip snare", "chip hat",
                                   "shaker", "pulse lead", "triangle bass", "organ", "vox pad"};
    return kNames[static_cast<int>(v)];
}

bool IsDrum(Voice v) {
    return v <= Voice::Rim || v == Voice::ChipKick || v == Voice::ChipSnare || v == Voice::ChipHat || v == Voice::Shaker;
}
bool IsOneShot(Voice v) { return IsDrum(v) || v == Voice::Pluck || v == Voice::Bell || v == Voice::Mallet ||
                                  v == Voice::EPiano || v == Voice::Nylon; }

it::Sample SynthesizeVoice(Voice v, double b) {
    auto tilted = [b](auto amp) { return [amp, b](int k) { return amp(k) * Tilt(k, b); }; };
    switch (v) {
        case Voice::Kick: return Kick(b);
        case Voice::Snare: return Snare(b);
        case Voice::Clap: return Clap(b);
        case Voice::ClosedHat: return Hat(false, b);
        case Voice::OpenHat: return Hat(true, b);
        case Voice::Tom: return Tom(b);
        case Voice::BreakKick: return BreakKick(b);
        case Voice::BreakSnare: return BreakSnare(b);
        case Voice::BreakHat: return BreakHat(b);
        case Voice::Crash: return Crash(b);
        case Voice::SoftKick: return SoftKick(b);
        case Voice::Brush: return Brush(b);
        case Voice::Ride: return Ride(b);
        case Voice::Rim: return Rim(b);
        case Voice::SawBass:  // one cycle, rich, softened top
            return Tone("saw bass", Additive(kPeriod, 1, {0}, 48, tilted([](int k) { return Saw(k) / (1.0 + k * k / 400.0); })));
        case Voice::SquareBass:
            return Tone("square bass", Additive(kPeriod, 1, {0}, 40, tilted([](int k) { return Square(k) / (1.0 + k / 12.0); })));
        case Voice::SubBass:
            return Tone("sub bass", Additive(kPeriod, 1, {0}, 3, tilted([](int k) { return k == 1 ? 1.0 : k == 2 ? 0.25 : 0.1; })));
        case Voice::SawLead:  // three voices a few cents apart over 64 cycles
            return Tone("saw lead", Additive(kPeriod * 64, 64, {-1, 0, 1}, b > 0.0 ? 28 : 16, tilted(Saw)));
        case Voice::SquareLead:
            return Tone("square lead", Additive(kPeriod * 64, 64, {0, 1}, b > 0.0 ? 27 : 15, tilted(Square)));
        case Voice::SoftLead:
            return Tone("soft lead", Additive(kPeriod * 64, 64, {0, 1}, 6, tilted([](int k) { return 1.0 / (k * k); })));
        case Voice::SuperSawPad:
            return Tone("supersaw pad", Additive(kPeriod * 256, 256, {-3, -1, 0, 1, 3}, 12,
                                                 tilted([](int k) { return Saw(k) / std::sqrt(k); })));
        case Voice::WarmPad:
            return Tone("warm pad", Additive(kPeriod * 256, 256, {-2, 0, 2}, 9,
                                             tilted([](int k) { return Square(k) / k + (k == 2 ? 0.2 : 0.0); })));
        case Voice::GlassPad:
            return Tone("glass pad", Additive(kPeriod * 256, 256, {-1, 1}, 8, tilted([](int k) {
                            return k == 1 ? 1.0 : k == 2 ? 0.5 : k == 4 ? 0.35 : k == 8 ? 0.2 : 0.0;
                        })));
        case Voice::Pluck: return Pluck(b);
        case Voice::Bell: return Bell(b);
        case Voice::Mallet: return Mallet(b);
        case Voice::EPiano: return EPiano(b);
        case Voice::Nylon: return Nylon(b);
        case Voice::ChipKick: return ChipKick(b);
        case Voice::ChipSnare: return ChipSnare(b);
        case Voice::ChipHat: return ChipHat(b);
        case Voice::Shaker: return Shaker(b);
        case Voice::PulseLead:  // an eighth-wide pulse, two voices a cycle apart over 64 cycles
            return Tone("pulse lead", Additive(kPeriod * 64, 64, {0, 1}, 40,
                                               tilted([](int k) { return std::fabs(std::sin(kPi * k / 8.0)) / k; })));
        case Voice::TriangleBass: return TriangleBass();
        case Voice::Organ:  // drawbars at 16', 8', 5 1/3', 4', 2 2/3' and 2'
            return Tone("organ", Additive(kPeriod * 64, 64, {0, 1}, 8, tilted([](int k) {
                            return k == 1 ? 1.0 : k == 2 ? 0.7 : k == 3 ? 0.5 : k == 4 ? 0.45 : k == 6 ? 0.3 : k == 8 ? 0.3 : 0.0;
                        })));
        case Voice::VoxPad:  // a saw shaped by two vowel-like peaks around the third and sixth harmonics
            return Tone("vox pad", Additive(kPeriod * 256, 256, {-2, 0, 2}, 12, tilted([](int k) {
                            return Saw(k) * (0.4 + 2.0 * std::exp(-(k - 3) * (k - 3) / 2.0) + 1.2 * std::exp(-(k - 6) * (k - 6) / 3.0));
                        })));
    }
    return it::Sample{};
}

}  // namespace music
