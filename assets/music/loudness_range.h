#pragma once
// The loudness range of EBU R 128 (EBU Tech 3342): how far apart the softer and the louder
// stretches of a programme lie, in LU. Pure C++, so that every build of the tools has it.
#include <vector>

namespace music {

// `samples` is interleaved stereo. 0 when nothing is loud enough to be gated in.
double LoudnessRangeLu(const std::vector<float>& samples, int sampleRate);

}  // namespace music
