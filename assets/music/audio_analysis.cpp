/*
 * Measures features of interleaved stereo audio. AnalyseAudio downmixes to mono, takes the
 * loudness figures from MeasureLoudness, then runs one short-time transform (ShortTimeSpectra).
 * Its per-frame onset flux, per-second band powers and centroids, and per-frame fingerprints feed
 * the tempo, onset, rhythm, band-shape, boundary and exact-return measures. Harmony comes from a
 * second, finer transform (ChromaPerHalfSecond) that is handed to the key, loop and chord-change
 * functions. The radix-2 Fft here serves both transforms, so both frame lengths are powers of two.
 * FeatureGroupDistances compares two feature sets group by group, and FeatureDistance adds those
 * groups in quadrature.
 */
#include "assets/music/audio_analysis.h"

#include <algorithm>
#include <cmath>

#include "assets/music/harmony_analysis.h"
#include "assets/music/loudness_range.h"
#include "assets/music/return_analysis.h"

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrame = 2048;
constexpr int kBands = 24;
constexpr int kContourPoints = 20;
constexpr int kRhythmLags = 32;
// Seconds at or below this level are left out of the loudness percentiles, the loudness step and
// the centroid statistics.
constexpr double kSilentDb = -70.0;
constexpr double kChromaLowestHz = 65.0;  // C2, the lowest bass note the modules play

// Flooring at 1e-12 turns silence into -120 dB instead of minus infinity, which matches the
// header's defaults.
double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-12)); }

// Interpolates linearly between sorted neighbours. Example: five values with p = 0.10 give at =
// 0.4, so v[0] + 0.4 * (v[1] - v[0]). The vector is taken by value, so the caller's order is kept,
// and empty input gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    double at = p * (v.size() - 1);
    size_t i = static_cast<size_t>(at);
    if (i + 1 >= v.size()) return v.back();
    return v[i] + (at - i) * (v[i + 1] - v[i]);
}

// Value of `r` at a fractional index, linearly interpolated; 0 outside.
double At(const std::vector<double>& r, double x) {
    if (x < 0.0) return 0.0;
    size_t i = static_cast<size_t>(x);
    // The last element also reads as 0, because interpolation needs a right neighbour.
    if (i + 1 >= r.size()) return 0.0;
    double f = x - i;
    return r[i] * (1.0 - f) + r[i + 1] * f;
}

// Band edges (in FFT bins) spaced evenly on a log scale from 40 Hz to 16 kHz.
std::vector<int> BandEdges(int sampleRate) {
    std::vector<int> edges(kBands + 1);
    for (int b = 0; b <= kBands; ++b) {
        // 40 * 400^(b/24) runs from 40 Hz at b = 0 to 16 kHz at b = 24. At 44.1 kHz, 40 Hz falls
        // at bin 1.86, which truncates to 1.
        double hz = 40.0 * std::pow(400.0, static_cast<double>(b) / kBands);
        edges[b] = std::clamp(static_cast<int>(hz * kFrame / sampleRate), 1, kFrame / 2);
    }
    // Low bands that round to the same bin are pushed up so every band is at least one bin wide.
    // This keeps the per-band division in ShortTimeSpectra nonzero.
    for (int b = 1; b <= kBands; ++b) edges[b] = std::max(edges[b], edges[b - 1] + 1);
    return edges;
}

// Output of one pass of ShortTimeSpectra. Per-frame vectors get one entry per hop, and per-second
// vectors one entry per counted second.
struct Spectra {
    double framesPerSecond = 0.0;
    std::vector<double> flux;                  // onset strength per frame
    std::vector<std::vector<double>> bands;    // per second: mean power per band
    std::vector<double> centroid;              // per second, Hz
    std::vector<double> magnitudeSum;          // per second: total magnitude (weight of the centroid)
    // Per frame: power per band, then magnitude per pitch class. A fingerprint of the sound for
    // finding returns; its bass bins are too wide to name notes, so keys use ChromaPerHalfSecond.
    std::vector<SoundCell> frameSound;
    double highPower = 0.0, totalPower = 0.0;  // above 6 kHz, and all of it
};

// Pitch class (0 = C) of each FFT bin of a `frame`-point transform between 65 Hz and 4.2 kHz, where
// notes are told apart; -1 elsewhere.
std::vector<int> PitchClassOfBins(int sampleRate, int frame) {
    std::vector<int> pc(frame / 2 + 1, -1);
    for (int k = 1; k <= frame / 2; ++k) {
        double hz = static_cast<double>(k) * sampleRate / frame;
        if (hz < kChromaLowestHz || hz > 4200.0) continue;
        // Rounds to the nearest equal-tempered note. Example: 440 Hz gives MIDI 69, and 69 % 12 =
        // 9.
        int midi = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
        pc[k] = midi % 12;
    }
    return pc;
}

Spectra ShortTimeSpectra(const std::vector<double>& mono, int sampleRate) {
    Spectra s;
    // At 44.1 kHz the hop is 512 samples (44100 / 86 truncated), about 86.13 frames per second.
    int hop = std::max(1, sampleRate / 86);
    s.framesPerSecond = static_cast<double>(sampleRate) / hop;
    std::vector<double> window(kFrame);
    for (int i = 0; i < kFrame; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / kFrame);
    std::vector<int> edges = BandEdges(sampleRate);
    std::vector<int> pitchClass = PitchClassOfBins(sampleRate, kFrame);
    // At 44.1 kHz this is bin 278. Bins above it add to highPower.
    int highBin = 6000 * kFrame / sampleRate;
    // Whole seconds, and a last part second when it holds at least half a second.
    size_t seconds = std::max<size_t>(1, (mono.size() + sampleRate / 2) / sampleRate);
    s.bands.assign(seconds, std::vector<double>(kBands, 0.0));
    s.centroid.assign(seconds, 0.0);
    s.magnitudeSum.assign(seconds, 0.0);
    std::vector<double> counts(seconds, 0.0), weighted(seconds, 0.0);
    std::vector<double> previous(kFrame / 2 + 1, 0.0), logMag(kFrame / 2 + 1);
    std::vector<std::complex<double>> x(kFrame);
    // Frames continue while at least half of them lies inside the track, and the part past the end
    // is zero-filled.
    for (size_t start = 0; start + kFrame <= mono.size() + kFrame / 2; start += hop) {
        for (int i = 0; i < kFrame; ++i) {
            size_t at = start + i;
            x[i] = at < mono.size() ? mono[at] * window[i] : 0.0;
        }
        Fft(x);
        SoundCell sound(kBands + 12, 0.0f);
        // A frame belongs to the second holding its centre. A dropped short tail folds into the
        // last second.
        size_t second = std::min((start + kFrame / 2) / sampleRate, seconds - 1);
        double flux = 0.0;
        for (int k = 0; k <= kFrame / 2; ++k) {
            double mag = std::abs(x[k]);
            // Flux sums only the rises of log-compressed magnitude since the previous frame. The
            // first frame is compared against zeros.
            logMag[k] = std::log1p(100.0 * mag);
            flux += std::max(0.0, logMag[k] - previous[k]);
            s.magnitudeSum[second] += mag;
            weighted[second] += mag * k * sampleRate / kFrame;
            // Pitch-class magnitudes fill indices kBands..kBands+11 of the fingerprint, after the
            // band powers.
            if (pitchClass[k] >= 0) sound[kBands + pitchClass[k]] += static_cast<float>(mag);
            s.totalPower += mag * mag;
            if (k > highBin) s.highPower += mag * mag;
        }
        previous = logMag;
        s.flux.push_back(flux);
        for (int b = 0; b < kBands; ++b) {
            double power = 0.0;
            // Band power is the mean squared magnitude per bin over [edges[b], edges[b+1]).
            for (int k = edges[b]; k < edges[b + 1]; ++k) power += std::norm(x[k]);
            s.bands[second][b] += power / (edges[b + 1] - edges[b]);
            sound[b] = static_cast<float>(power / (edges[b + 1] - edges[b]));
        }
        s.frameSound.push_back(std::move(sound));
        counts[second] += 1.0;
    }
    for (size_t t = 0; t < seconds; ++t) {
        // Turns the per-second sums into means over that second's frames. A second with no frames
        // is divided by 1.
        for (double& p : s.bands[t]) p /= std::max(counts[t], 1.0);
        s.centroid[t] = s.magnitudeSum[t] > 0.0 ? weighted[t] / s.magnitudeSum[t] : 0.0;
    }
    return s;
}

// Onset strength with its slow trend removed, negative parts dropped.
std::vector<double> Detrended(const std::vector<double>& flux, int half) {
    std::vector<double> out(flux.size());
    std::vector<double> prefix(flux.size() + 1, 0.0);
    for (size_t i = 0; i < flux.size(); ++i) prefix[i + 1] = prefix[i] + flux[i];
    for (size_t i = 0; i < flux.size(); ++i) {
        size_t lo = i >= static_cast<size_t>(half) ? i - half : 0;
        size_t hi = std::min(flux.size(), i + half + 1);
        double mean = (prefix[hi] - prefix[lo]) / (hi - lo);
        out[i] = std::max(0.0, flux[i] - mean);
    }
    return out;
}

// An unnormalised sum with min(maxLag, size) lags, costing about size * lags operations.
std::vector<double> Autocorrelation(const std::vector<double>& x, size_t maxLag) {
    std::vector<double> r(std::min(maxLag, x.size()), 0.0);
    for (size_t lag = 0; lag < r.size(); ++lag) {
        double sum = 0.0;
        for (size_t i = lag; i < x.size(); ++i) sum += x[i] * x[i - lag];
        r[lag] = sum;
    }
    return r;
}

// The beat period whose multiples line up best with the autocorrelation's peaks, weighted
// gently towards 120 BPM so that a beat and its double or half do not tie.
double EstimateTempo(const std::vector<double>& r, double fps) {
    double best = 0.0, bestScore = -1.0;
    // Scans 2801 candidates. At 120 BPM and 86.13 fps the period is 43.07 frames. Multiples that
    // fall past r's end score 0. The 9 s of lags AnalyseAudio computes cover all eight multiples
    // even at 60 BPM (8 s).
    for (double bpm = 60.0; bpm <= 200.0; bpm += 0.05) {
        double period = 60.0 * fps / bpm;
        double score = 0.0;
        for (int k = 1; k <= 8; ++k) score += At(r, k * period);
        double octaves = std::log2(bpm / 120.0);
        // Gaussian weight in octaves from 120 BPM: 60 BPM gets exp(-0.5) = 0.61, and 200 BPM gets
        // about 0.76. The strict > keeps the lower tempo on a tie.
        score *= std::exp(-0.5 * octaves * octaves);
        if (score > bestScore) {
            bestScore = score;
            best = bpm;
        }
    }
    return best;
}

// Counts local maxima above twice the mean onset strength, at least 50 ms apart (4 frames at 86
// fps). The first and last frames are never counted, and last starts at -minGap so the first peak
// may come anywhere.
int CountOnsets(const std::vector<double>& onset, double fps) {
    double mean = 0.0;
    for (double v : onset) mean += v;
    mean /= std::max<size_t>(onset.size(), 1);
    int minGap = std::max(1, static_cast<int>(0.05 * fps));
    int count = 0, last = -minGap;
    for (size_t i = 1; i + 1 < onset.size(); ++i) {
        if (onset[i] <= 2.0 * mean || onset[i] < onset[i - 1] || onset[i] < onset[i + 1]) continue;
        if (static_cast<int>(i) - last < minGap) continue;
        ++count;
        last = static_cast<int>(i);
    }
    return count;
}

// Novelty at each second boundary t: distance between the mean spectrum (dB per band) of the
// `half` seconds before and after. Peaks that stand out are where the sound changes.
std::vector<SoundBoundary> Boundaries(const std::vector<std::vector<double>>& db, int half) {
    size_t n = db.size();
    std::vector<double> novelty(n, 0.0);
    for (size_t t = 1; t < n; ++t) {
        // The comparison width shrinks near the ends. Boundaries closer than 2 s to either end
        // keep novelty 0 and so can never become peaks.
        int w = std::min<int>({half, static_cast<int>(t), static_cast<int>(n - t)});
        if (w < 2) continue;
        double sum = 0.0;
        for (int b = 0; b < kBands; ++b) {
            double before = 0.0, after = 0.0;
            for (int i = 0; i < w; ++i) {
                before += db[t - 1 - i][b];
                after += db[t + i][b];
            }
            // d is the mean dB difference of one band. Novelty is the RMS of d over all bands.
            double d = (after - before) / w;
            sum += d * d;
        }
        novelty[t] = std::sqrt(sum / kBands);
    }
    std::vector<SoundBoundary> peaks;
    for (size_t t = 1; t < n; ++t) {
        // A peak needs at least 1.5 dB and must beat every neighbour within `half` seconds. Among
        // equal values, the earliest one wins.
        bool peak = novelty[t] >= 1.5;
        for (int d = -half; d <= half && peak; ++d) {
            long u = static_cast<long>(t) + d;
            if (d == 0 || u < 0 || u >= static_cast<long>(n)) continue;
            if (novelty[u] > novelty[t] || (novelty[u] == novelty[t] && d < 0)) peak = false;
        }
        if (peak) peaks.push_back({static_cast<double>(t), novelty[t]});
    }
    // Keeps the ten strongest peaks, then restores time order for the caller.
    std::sort(peaks.begin(), peaks.end(), [](auto& a, auto& b) { return a.strength > b.strength; });
    if (peaks.size() > 10) peaks.resize(10);
    std::sort(peaks.begin(), peaks.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
    return peaks;
}

// Cells of four frames (about 46 ms), each the mean of the eight frames around it so that a
// repeat that lands a little off the cell grid still matches; levels in dB, floored 60 dB
// under the loudest band and the loudest pitch class.
std::vector<SoundCell> SoundCells(const std::vector<SoundCell>& frames) {
    constexpr size_t kStep = 4;
    std::vector<SoundCell> cells;
    if (frames.empty()) return cells;
    const size_t dims = frames[0].size();
    for (size_t c = 0; c * kStep < frames.size(); ++c) {
        // Cell c averages frames [4c-2, 4c+6), eight frames truncated at the ends. The first cell
        // uses frames 0..5.
        size_t lo = c * kStep >= kStep / 2 ? c * kStep - kStep / 2 : 0;
        size_t hi = std::min(frames.size(), c * kStep + kStep + kStep / 2);
        SoundCell cell(dims, 0.0f);
        for (size_t f = lo; f < hi; ++f)
            for (size_t d = 0; d < dims; ++d) cell[d] += frames[f][d] / static_cast<float>(hi - lo);
        cells.push_back(std::move(cell));
    }
    float loudestBand = -200.0f, loudestPitch = -200.0f;
    for (SoundCell& cell : cells)
        for (size_t d = 0; d < dims; ++d) {
            bool band = d < static_cast<size_t>(kBands);
            // Bands hold power, so 10*log10. Pitch classes hold magnitude, so 20*log10, which puts
            // both on the same dB scale.
            cell[d] = static_cast<float>(band ? Db(cell[d]) : 2.0 * Db(cell[d]));  // power, or magnitude
            (band ? loudestBand : loudestPitch) = std::max(band ? loudestBand : loudestPitch, cell[d]);
        }
    // The floor is set separately for bands and for pitch classes, each 60 dB under its loudest
    // value across all cells.
    for (SoundCell& cell : cells)
        for (size_t d = 0; d < dims; ++d)
            cell[d] = std::max(cell[d], (d < static_cast<size_t>(kBands) ? loudestBand : loudestPitch) - 60.0f);
    return cells;
}

// RMS difference over the shared length, divided by scale. An empty vector gives 0.
double GroupDistance(const std::vector<double>& a, const std::vector<double>& b, double scale) {
    size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / n) / scale;
}

}  // namespace

void Fft(std::vector<std::complex<double>>& x) {
    size_t n = x.size();
    // j is kept as the bit-reversed counterpart of i by a reversed increment. Swapping only when i
    // < j moves each pair once.
    for (size_t i = 1, j = 0; i < n; ++i) {  // bit-reversed order
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // The twiddle e^(-2*pi*i/len) gives the forward transform, and each butterfly merges two
        // half-length transforms.
        std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

void MeasureLoudness(const std::vector<float>& samples, int sampleRate, AudioFeatures& f) {
    // frames counts L/R pairs, so an odd trailing sample is ignored. Per-frame power is the mean
    // of the two channels' squares.
    const size_t frames = samples.size() / 2;
    if (sampleRate <= 0 || frames == 0) return;
    double total = 0.0;
    for (size_t i = 0; i < frames; ++i)
        total += 0.5 * (samples[2 * i] * samples[2 * i] + samples[2 * i + 1] * samples[2 * i + 1]);
    f.loudnessDb = Db(total / frames);

    f.perSecondDb.clear();
    // Each whole second is one entry. A last partial second is kept only if it holds at least half
    // a second, and it is averaged over its own length.
    for (size_t start = 0; start + sampleRate / 2 <= frames; start += sampleRate) {
        size_t end = std::min(frames, start + sampleRate);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i)
            sum += 0.5 * (samples[2 * i] * samples[2 * i] + samples[2 * i + 1] * samples[2 * i + 1]);
        f.perSecondDb.push_back(Db(sum / (end - start)));
    }
    std::vector<double> audible;
    for (double d : f.perSecondDb)
        if (d > kSilentDb) audible.push_back(d);
    // When no second is audible, Percentile sees an empty list and both levels become 0.
    f.loudnessLowDb = Percentile(audible, 0.10);
    f.loudnessHighDb = Percentile(audible, 0.95);
    f.loudnessStepDb = 0.0;
    // Silent seconds are skipped, so the step is taken between consecutive audible seconds even
    // across a gap.
    for (size_t t = 1; t < audible.size(); ++t) f.loudnessStepDb += std::fabs(audible[t] - audible[t - 1]);
    if (audible.size() > 1) f.loudnessStepDb /= audible.size() - 1;
}

AudioFeatures AnalyseAudio(const std::vector<float>& samples, int sampleRate) {
    AudioFeatures f;
    if (sampleRate <= 0) return f;
    std::vector<double> mono(samples.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5 * (samples[2 * i] + samples[2 * i + 1]);
    f.seconds = static_cast<double>(mono.size()) / sampleRate;
    // Empty input returns with only seconds (0) set, and the other fields keep their defaults.
    if (mono.empty()) return f;
    MeasureLoudness(samples, sampleRate, f);
    f.sideShare = SideShare(samples);

    Spectra s = ShortTimeSpectra(mono, sampleRate);
    std::vector<double> centroids;
    double centroidSum = 0.0, weightSum = 0.0;
    // Centroid statistics use only seconds louder than kSilentDb, bounded by both vectors'
    // lengths.
    for (size_t t = 0; t < f.perSecondDb.size() && t < s.centroid.size(); ++t) {
        if (f.perSecondDb[t] <= kSilentDb) continue;
        centroids.push_back(s.centroid[t]);
        centroidSum += s.centroid[t];
        weightSum += 1.0;
    }
    f.centroidMeanHz = weightSum > 0.0 ? centroidSum / weightSum : 0.0;
    f.centroidLowHz = Percentile(centroids, 0.10);
    f.centroidHighHz = Percentile(centroids, 0.90);

    std::vector<double> onset = Detrended(s.flux, static_cast<int>(s.framesPerSecond / 4));
    f.onsetsPerSecond = CountOnsets(onset, s.framesPerSecond) / std::max(f.seconds, 1e-9);
    std::vector<double> r = Autocorrelation(onset, static_cast<size_t>(s.framesPerSecond * 9));
    f.tempoBpm = EstimateTempo(r, s.framesPerSecond);
    for (int i = 0; i < kRhythmLags; ++i) {
        // Lags run log-spaced from 0.1 s (i = 0) to 3 s (i = 31). Onset strength is never
        // negative, so dividing by the zero-lag sum keeps each value in 0..1.
        double lag = 0.1 * std::pow(30.0, static_cast<double>(i) / (kRhythmLags - 1)) * s.framesPerSecond;
        f.rhythm.push_back(r.empty() || r[0] <= 0.0 ? 0.0 : At(r, lag) / r[0]);
    }

    std::vector<std::vector<double>> bandDb(s.bands.size(), std::vector<double>(kBands));
    std::vector<double> meanBand(kBands, 0.0);
    for (size_t t = 0; t < s.bands.size(); ++t)
        for (int b = 0; b < kBands; ++b) {
            // Boundary detection sees band levels floored at -40 dB. meanBand averages the linear
            // powers over all seconds.
            bandDb[t][b] = std::max(Db(s.bands[t][b]), -40.0);
            meanBand[b] += s.bands[t][b] / s.bands.size();
        }
    double meanDb = 0.0;
    for (double p : meanBand) meanDb += Db(p) / kBands;
    // meanDb is the mean of the band levels in dB, so bandShape sums to zero.
    for (double p : meanBand) f.bandShape.push_back(Db(p) - meanDb);
    f.boundaries = Boundaries(bandDb, 6);
    f.highShare = s.totalPower > 0.0 ? s.highPower / s.totalPower : 0.0;
    std::vector<Chroma> chroma = ChromaPerHalfSecond(mono, sampleRate);
    // Windows of 16 half-second chroma cells, that is 8 s.
    KeyWindows keys = KeysPerWindow(chroma, 16);
    f.keyClarity = keys.clarity;
    f.keyClarityMean = Mean(keys.clarity);
    f.keyClaritySpread = StandardDeviation(keys.clarity);
    f.chromaticShare = Mean(keys.outsideShare);
    ChordLoop loop = FindChordLoop(chroma, 0.5);
    f.loopSeconds = loop.seconds;
    f.loopRepeatShare = loop.repeatShare;
    f.chordChangesPerMinute = ChordChangesPerMinute(chroma, 0.5);
    // Four bars of four beats at the tempo found, kept between 4 and 16 s.
    double window = std::clamp(16.0 * 60.0 / std::max(f.tempoBpm, 1.0), 4.0, 16.0);
    // A cell is four frames, about 46 ms at 86.13 fps, so an 8 s window spans about 172 cells.
    double cellSeconds = 4.0 / s.framesPerSecond;
    f.exactReturnShare =
        ExactReturnShare(SoundCells(s.frameSound), static_cast<size_t>(std::lround(window / cellSeconds)));
    f.loudnessRangeLu = LoudnessRangeLu(samples, sampleRate);

    // Twenty slices of perSecondDb, each averaged in linear power and expressed relative to the
    // whole-track level. With fewer than twenty seconds, slices reuse seconds: in a 10 s track,
    // slices 0 and 1 both take second 0.
    for (int i = 0; i < kContourPoints; ++i) {
        size_t lo = f.perSecondDb.size() * i / kContourPoints;
        size_t hi = std::max(lo + 1, f.perSecondDb.size() * (i + 1) / kContourPoints);
        double sum = 0.0;
        for (size_t t = lo; t < hi && t < f.perSecondDb.size(); ++t) sum += std::pow(10.0, f.perSecondDb[t] / 10.0);
        f.contour.push_back(Db(sum / (hi - lo)) - f.loudnessDb);
    }
    return f;
}

std::vector<Chroma> ChromaPerHalfSecond(const std::vector<double>& mono, int sampleRate) {
    if (sampleRate <= 0) return {};
    // The transform is long enough that every bin from the lowest note up is at most half a
    // semitone wide, so a bass note and its window's main lobe fall on its own pitch class.
    const double semitoneHz = kChromaLowestHz * (std::pow(2.0, 1.0 / 12.0) - 1.0);
    int frame = 1024;
    while (static_cast<double>(sampleRate) / frame > 0.5 * semitoneHz) frame *= 2;
    const std::vector<int> pitchClass = PitchClassOfBins(sampleRate, frame);
    const size_t halfSecond = std::max(1, sampleRate / 2);
    // Four frames per half-second cell. At 44.1 kHz the hop is 5512 samples and the first centre
    // is at sample 2756.
    const size_t hop = std::max<size_t>(1, halfSecond / 4);
    // Rounds up, so a partial last half second gets its own cell.
    std::vector<Chroma> chroma((mono.size() + halfSecond - 1) / halfSecond, Chroma{});
    std::vector<double> window(frame);
    for (int i = 0; i < frame; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / frame);
    std::vector<std::complex<double>> x(frame);
    // Each frame is centred on its hop, so the first half second is heard as well as the rest.
    for (size_t centre = hop / 2; centre < mono.size(); centre += hop) {
        for (int i = 0; i < frame; ++i) {
            // Samples before the start or past the end of the track count as zeros.
            long long at = static_cast<long long>(centre) - frame / 2 + i;
            x[i] = at >= 0 && at < static_cast<long long>(mono.size()) ? mono[at] * window[i] : 0.0;
        }
        Fft(x);
        Chroma& cell = chroma[std::min(centre / halfSecond, chroma.size() - 1)];
        for (int k = 1; k <= frame / 2; ++k)
            if (pitchClass[k] >= 0) cell[pitchClass[k]] += std::abs(x[k]);
    }
    return chroma;
}

double SideShare(const std::vector<float>& samples) {
    double side = 0.0, total = 0.0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        double l = samples[i], r = samples[i + 1];
        // ((L-R)/2)^2 against the mean of L^2 and R^2. Identical channels give 0, one silent
        // channel gives 0.5, and L = -R gives 1.
        side += 0.25 * (l - r) * (l - r);
        total += 0.5 * (l * l + r * r);
    }
    return total > 0.0 ? side / total : 0.0;
}

// Same order as the groups FeatureGroupDistances returns.
const char* const kDistanceGroupNames[kDistanceGroups] = {"tempo", "range",   "centroid", "bright sd", "onsets",
                                                          "bands", "contour", "rhythm",   "length"};

std::array<double, kDistanceGroups> FeatureGroupDistances(const AudioFeatures& a, const AudioFeatures& b) {
    auto log2Ratio = [](double x, double y) { return std::log2(std::max(x, 1e-6) / std::max(y, 1e-6)); };
    // Scales: tempo in 0.1-octave units capped at 3 (120 vs 132 BPM gives 1.375), loudness range
    // in 3 dB, centroid in 0.3 octave, and the high/low centroid ratio in 0.5 octave. Onsets add
    // 0.1 so near-zero rates stay finite, band shape and contour use 3 dB RMS, rhythm 0.1, and
    // length 30 s. log2Ratio floors both sides at 1e-6.
    return {
        std::min(std::fabs(log2Ratio(a.tempoBpm, b.tempoBpm)) / 0.1, 3.0),
        std::fabs((a.loudnessHighDb - a.loudnessLowDb) - (b.loudnessHighDb - b.loudnessLowDb)) / 3.0,
        std::fabs(log2Ratio(a.centroidMeanHz, b.centroidMeanHz)) / 0.3,
        std::fabs(log2Ratio(a.centroidHighHz / std::max(a.centroidLowHz, 1.0),
                            b.centroidHighHz / std::max(b.centroidLowHz, 1.0))) /
            0.5,
        std::fabs(log2Ratio(a.onsetsPerSecond + 0.1, b.onsetsPerSecond + 0.1)) / 0.5,
        GroupDistance(a.bandShape, b.bandShape, 3.0),
        GroupDistance(a.contour, b.contour, 3.0),
        GroupDistance(a.rhythm, b.rhythm, 0.1),
        std::fabs(a.seconds - b.seconds) / 30.0,
    };
}

// Euclidean norm of the group distances: two groups at 1 and the rest at 0 give 1.414.
double FeatureDistance(const AudioFeatures& a, const AudioFeatures& b) {
    double sum = 0.0;
    for (double g : FeatureGroupDistances(a, b)) sum += g * g;
    return std::sqrt(sum);
}

}  // namespace music
