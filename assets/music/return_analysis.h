#pragma once
// How much of a track comes back nearly exactly: the share of its windows (four bars long)
// whose sound recurs later in the track, as it does where a tracker plays a pattern again.
#include <cstddef>
#include <vector>

namespace music {

// One short stretch of sound: its level per band and per pitch class, in dB.
using SoundCell = std::vector<float>;

// A window matches a later one when the mean difference of their cells is at most this, in dB.
constexpr double kNearlyExactDb = 2.0;

// Share of the windows of `windowCells` cells, one starting at every cell, that have a nearly
// exact copy starting at least one window length later. 0 when the track is shorter than two windows.
double ExactReturnShare(const std::vector<SoundCell>& cells, size_t windowCells, double thresholdDb = kNearlyExactDb);

}  // namespace music
