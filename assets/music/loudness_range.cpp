#include "assets/music/loudness_range.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
    double Run(double x) {  // transposed direct form II
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting of ITU-R BS.1770 (a high shelf, then a high pass), its analogue prototype
// brought to `rate` so that any sample rate gives the 48 kHz response.
std::array<Biquad, 2> KWeighting(int rate) {
    double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(kPi * f0 / rate);
    double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444, q = 0.5003270373238773;
    k = std::tan(kPi * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

double Percentile(const std::vector<double>& sorted, double p) {
    double at = p * (sorted.size() - 1);
    size_t i = static_cast<size_t>(at);
    if (i + 1 >= sorted.size()) return sorted.back();
    return sorted[i] + (at - i) * (sorted[i + 1] - sorted[i]);
}

}  // namespace

double LoudnessRangeLu(const std::vector<float>& samples, int sampleRate) {
    if (sampleRate <= 0) return 0.0;
    const size_t frames = samples.size() / 2;
    const size_t hop = static_cast<size_t>(sampleRate) / 10;  // short-term loudness every 0.1 s
    if (hop == 0) return 0.0;
    // Mean square of the K-weighted channels per 0.1 s block, summed over both channels.
    std::array<std::array<Biquad, 2>, 2> filters = {KWeighting(sampleRate), KWeighting(sampleRate)};
    std::vector<double> blocks;
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            double y = filters[ch][1].Run(filters[ch][0].Run(samples[2 * i + ch]));
            sum += y * y;
        }
        if ((i + 1) % hop == 0) {
            blocks.push_back(sum / hop);
            sum = 0.0;
        }
    }
    // Short-term loudness: 3 s windows (30 blocks), one every block.
    std::vector<double> loudness;
    double energy = 0.0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        energy += blocks[b];
        if (b >= 30) energy -= blocks[b - 30];
        if (b + 1 >= 30) loudness.push_back(-0.691 + 10.0 * std::log10(std::max(energy / 30.0, 1e-20)));
    }
    // Gated: above -70 LUFS, then no more than 20 LU under the mean of those.
    std::vector<double> gated;
    double mean = 0.0;
    for (double l : loudness)
        if (l > -70.0) gated.push_back(l), mean += std::pow(10.0, (l + 0.691) / 10.0);
    if (gated.empty()) return 0.0;
    double relative = -0.691 + 10.0 * std::log10(mean / gated.size()) - 20.0;
    std::vector<double> kept;
    for (double l : gated)
        if (l > relative) kept.push_back(l);
    std::sort(kept.begin(), kept.end());
    return Percentile(kept, 0.95) - Percentile(kept, 0.10);
}

}  // namespace music
