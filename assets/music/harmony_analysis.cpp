/*
 * Measures what the harmony of audio does, given per-frame energy for each pitch class. For window
 * keys, frames are summed into windows and each window is correlated with all 24 rotated major and
 * minor profiles. For chords, mean-removed, unit-length frames are matched against normalised
 * triad templates, and the chord-change rate is counted from those per-frame triads. The chord
 * loop is found by autocorrelating normalised frames over lags from four to sixty seconds. A frame
 * or window with less than one percent of the loudest one's energy is treated as silent and has no
 * key or chord.
 */
#include "assets/music/harmony_analysis.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Krumhansl and Kessler's probe-tone ratings of the twelve degrees in a major and a minor key.
constexpr Chroma kMajorProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr Chroma kMinorProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
// Semitone offsets of the seven scale degrees above the tonic, used to measure how much of a
// window's energy falls inside the chosen key.
constexpr std::array<int, 7> kMajorSteps = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinorSteps = {0, 2, 3, 5, 7, 8, 10};

double Sum(const Chroma& c) {
    double s = 0.0;
    for (double v : c) s += v;
    return s;
}

// Pearson correlation of a chroma with a profile turned to `tonic`.
double Correlation(const Chroma& c, const Chroma& profile, int tonic) {
    // Both means are removed, so adding a constant to every pitch class changes nothing; a flat
    // chroma or profile has zero variance and yields 0 instead of a division by zero.
    double mc = Sum(c) / 12.0, mp = Sum(profile) / 12.0;
    double cross = 0.0, cc = 0.0, pp = 0.0;
    for (int i = 0; i < 12; ++i) {
        // The chroma is rotated, not the profile: profile index i is the degree i semitones above
        // the tonic, so with tonic 2 (D) profile[0] is compared with c[2].
        double a = c[(tonic + i) % 12] - mc, b = profile[i] - mp;
        cross += a * b;
        cc += a * a;
        pp += b * b;
    }
    return cc > 0.0 && pp > 0.0 ? cross / std::sqrt(cc * pp) : 0.0;
}

// The chroma with its mean removed and scaled to unit length; all zero when it is flat.
Chroma Normalised(const Chroma& c) {
    double mean = Sum(c) / 12.0, norm = 0.0;
    Chroma z;
    for (int i = 0; i < 12; ++i) {
        z[i] = c[i] - mean;
        norm += z[i] * z[i];
    }
    norm = std::sqrt(norm);
    // The 1e-9 floor keeps a silent or perfectly flat frame from being divided by zero; such a
    // frame becomes all zero, so its dot product with anything is 0.
    for (double& v : z) v = norm > 1e-9 ? v / norm : 0.0;
    return z;
}

double Dot(const Chroma& a, const Chroma& b) {
    double s = 0.0;
    for (int i = 0; i < 12; ++i) s += a[i] * b[i];
    return s;
}

}  // namespace

double Mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / v.size();
}

double StandardDeviation(const std::vector<double>& v) {
    double m = Mean(v), s = 0.0;
    for (double x : v) s += (x - m) * (x - m);
    // Divides by n rather than n-1; fewer than two values give 0.
    return v.size() < 2 ? 0.0 : std::sqrt(s / v.size());
}

KeyWindows KeysPerWindow(const std::vector<Chroma>& frames, size_t framesPerWindow) {
    KeyWindows out;
    if (framesPerWindow == 0) return out;
    double loudest = 0.0;
    std::vector<Chroma> windows;
    // Only whole windows are formed: trailing frames that do not fill a window are dropped, and
    // fewer frames than framesPerWindow give no windows at all.
    for (size_t start = 0; start + framesPerWindow <= frames.size(); start += framesPerWindow) {
        Chroma w{};
        for (size_t t = start; t < start + framesPerWindow; ++t)
            for (int i = 0; i < 12; ++i) w[i] += frames[t][i];
        loudest = std::max(loudest, Sum(w));
        windows.push_back(w);
    }
    for (const Chroma& w : windows) {
        // The loudest window is known only after the first loop, which is why windows are
        // collected before they are judged. A skipped window adds nothing, so the three output
        // vectors stay equal in length but their indices need not match window positions.
        if (Sum(w) < 0.01 * loudest || Sum(w) <= 0.0) continue;  // silence has no key
        // Correlations lie in [-1, 1], so -2 is always replaced by the first key; on a tie the
        // lower key index wins, favouring major and then the lower tonic.
        double best = -2.0;
        int bestKey = 0;
        for (int key = 0; key < 24; ++key) {
            double r = Correlation(w, key < 12 ? kMajorProfile : kMinorProfile, key % 12);
            if (r > best) best = r, bestKey = key;
        }
        double inside = 0.0;
        for (int step : bestKey < 12 ? kMajorSteps : kMinorSteps) inside += w[(bestKey % 12 + step) % 12];
        out.clarity.push_back(best);
        // Sum(w) is positive here because of the skip above; a window whose energy lies only on C,
        // E and G, judged as C major, has all its energy inside and a share of 0.
        out.outsideShare.push_back(1.0 - inside / Sum(w));
        out.key.push_back(bestKey);
    }
    return out;
}

ChordLoop FindChordLoop(const std::vector<Chroma>& frames, double frameSeconds) {
    ChordLoop loop;
    if (frameSeconds <= 0.0) return loop;
    std::vector<Chroma> z;
    for (const Chroma& c : frames) z.push_back(Normalised(c));
    // Roughly two seconds of frames; with 0.1-second frames smooth is 20, shortest is 40 (four
    // seconds) and longest is 600 or half the frame count, whichever is smaller.
    const size_t smooth = std::max<size_t>(1, static_cast<size_t>(std::lround(2.0 / frameSeconds)));
    const size_t shortest = std::max<size_t>(1, static_cast<size_t>(std::lround(4.0 / frameSeconds)));  // two bars or more
    const size_t longest = std::min(z.size() / 2, static_cast<size_t>(60.0 / frameSeconds));
    // A track too short for any lag in range returns the zero loop.
    if (longest <= shortest) return loop;
    std::vector<double> score(longest + 1, 0.0);
    double best = 0.0;
    for (size_t lag = shortest; lag <= longest; ++lag) {
        for (size_t t = 0; t + lag < z.size(); ++t) score[lag] += Dot(z[t], z[t + lag]);
        // Averaged per compared pair, so longer lags, which have fewer pairs, are not penalised
        // for it.
        score[lag] /= z.size() - lag;
        best = std::max(best, score[lag]);
    }
    if (best <= 0.0) return loop;
    // Takes the first lag scoring within 90 percent of the best, so a loop and its multiples,
    // which score alike, resolve to the shortest; the scan always stops, because the best lag
    // itself passes.
    size_t lag = shortest;
    while (score[lag] < 0.9 * best) ++lag;
    loop.seconds = lag * frameSeconds;
    // A frame repeats when the two seconds from it and the two seconds one loop later agree.
    size_t count = 0, repeated = 0;
    // Each start frame needs a full two-second block both at its own position and one loop later.
    for (size_t t = 0; t + lag + smooth <= z.size(); ++t) {
        double r = 0.0;
        for (size_t i = t; i < t + smooth; ++i) r += Dot(z[i], z[i + lag]);
        ++count;
        // A block whose average normalised dot product with the same block one loop later is 0.6
        // or more counts as repeated.
        if (r / smooth >= 0.6) ++repeated;
    }
    loop.repeatShare = count ? static_cast<double>(repeated) / count : 0.0;
    return loop;
}

std::vector<int> TriadPerFrame(const std::vector<Chroma>& frames) {
    // Templates for the 24 triads: 0..11 take a major third (4 semitones) and 12..23 a minor third
    // (3), each with root and fifth. Normalising them makes a dot product with a normalised frame
    // a correlation.
    std::array<Chroma, 24> triads{};
    for (int t = 0; t < 24; ++t) {
        Chroma c{};
        int root = t % 12;
        for (int step : {0, t < 12 ? 4 : 3, 7}) c[(root + step) % 12] = 1.0;
        triads[t] = Normalised(c);
    }
    double loudest = 0.0;
    for (const Chroma& f : frames) loudest = std::max(loudest, Sum(f));
    std::vector<int> out;
    for (const Chroma& f : frames) {
        if (Sum(f) < 0.01 * loudest || Sum(f) <= 0.0) {
            out.push_back(-1);
            continue;
        }
        Chroma z = Normalised(f);
        int best = 0;
        // Strict greater-than keeps the lower triad index on a tie.
        for (int t = 1; t < 24; ++t)
            if (Dot(z, triads[t]) > Dot(z, triads[best])) best = t;
        out.push_back(best);
    }
    return out;
}

double ChordChangesPerMinute(const std::vector<Chroma>& frames, double frameSeconds, int holdFrames) {
    std::vector<int> triad = TriadPerFrame(frames);
    int held = -1, changes = 0;
    size_t withChord = 0;
    for (size_t t = 0; t < triad.size(); ++t) {
        if (triad[t] < 0) continue;
        ++withChord;
        if (triad[t] == held) continue;
        // Measures how long the new triad lasts from here. A run shorter than holdFrames (at least
        // 1) is passed over and held stays unchanged, so a brief excursion that returns to the
        // held chord counts as no change.
        size_t run = t;
        while (run < triad.size() && triad[run] == triad[t]) ++run;
        if (run - t < static_cast<size_t>(std::max(1, holdFrames))) continue;
        // The first held triad only sets the reference. Frames C C C G G C C with holdFrames 2
        // give C held, then G counted, then C counted: two changes.
        if (held >= 0) ++changes;
        held = triad[t];
    }
    // Only frames with a chord count towards the minutes, so silence does not lower the rate.
    double minutes = withChord * frameSeconds / 60.0;
    return minutes > 0.0 ? changes / minutes : 0.0;
}

}  // namespace music
