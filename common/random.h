#pragma once
// The pseudo-random generator of the original runtime library (srand/rand):
// state = state * 214013 + 2531011, result = (state >> 16) & 32767.
// One state is shared by everything that draws numbers (texture commands and
// clone scatters), so the order of calls decides the values, as in the original.
#include <cstdint>

struct RandomState {
    uint32_t state = 1;  // the runtime starts as if seeded with 1
    // Counts the calls of SeedRandom and NextRandom (not the draws a fast
    // kernel makes by jumping the state): a texture build on a thread of its
    // own tells by it whether it touched the state.
    uint32_t uses = 0;
};

inline void SeedRandom(RandomState& r, uint32_t seed) {
    r.state = seed;
    ++r.uses;
}

inline int NextRandom(RandomState& r) {
    r.state = r.state * 214013u + 2531011u;
    ++r.uses;
    return static_cast<int>((r.state >> 16) & 32767u);
}
