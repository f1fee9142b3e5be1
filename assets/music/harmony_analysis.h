#pragma once
// What the harmony of rendered audio does: how clearly each stretch is in one key, and how
// much of the track repeats one chord loop. Works on pitch-class profiles (chroma).
#include <array>
#include <cstddef>
#include <vector>

namespace music {

using Chroma = std::array<double, 12>;  // energy per pitch class, C first

struct KeyWindows {
    std::vector<double> clarity;       // per window: correlation with the best of the 24 key profiles
    std::vector<double> outsideShare;  // per window: share of its energy outside the best key's scale
    std::vector<int> key;              // per window: 0..11 major on that tonic, 12..23 minor
};

// Keys of windows of `framesPerWindow` chroma frames; windows with hardly any energy are left out.
KeyWindows KeysPerWindow(const std::vector<Chroma>& frames, size_t framesPerWindow);

struct ChordLoop {
    double seconds = 0.0;      // the shortest lag at which the harmony repeats nearly as well as at its best
    double repeatShare = 0.0;  // share of the frames whose next two seconds come back one loop later
};

ChordLoop FindChordLoop(const std::vector<Chroma>& frames, double frameSeconds);

// The best of the 24 major and minor triads per frame (0..11 major on that root, 12..23
// minor), -1 where a frame has hardly any energy.
std::vector<int> TriadPerFrame(const std::vector<Chroma>& frames);

// Changes of chord a minute: a change counts when another triad holds for `holdFrames` frames
// or more, so that a passing note does not count. Over the frames that have a chord.
double ChordChangesPerMinute(const std::vector<Chroma>& frames, double frameSeconds, int holdFrames = 2);

double Mean(const std::vector<double>& v);
double StandardDeviation(const std::vector<double>& v);

}  // namespace music
