#pragma once
// Exact integer rules and pixel helpers shared by the content-creating commands.
#include <cstdint>

#include "common/single.h"

// Real to integer toward zero; NaN and values outside int yield INT_MIN, the
// value the floating-point unit stores for an invalid conversion.
inline int Truncate(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int>(x);
}

// The low 8 bits of an integer (two's complement, so -1 gives 255).
inline int LowByte(int v) { return static_cast<int>(static_cast<uint32_t>(v) & 255u); }

// Limits v to lo..hi.
inline int Limit(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Byte addition that stops at 255.
inline uint8_t AddSaturated(uint8_t a, int b) {
    int s = a + b;
    return static_cast<uint8_t>(s > 255 ? 255 : s);
}

// Sets blue, green and red of the pixel at `p`; alpha is left alone.
inline void SetColour(uint8_t* p, int red, int green, int blue) {
    p[0] = static_cast<uint8_t>(blue);
    p[1] = static_cast<uint8_t>(green);
    p[2] = static_cast<uint8_t>(red);
}

inline void SetGrey(uint8_t* p, int v) { SetColour(p, v, v, v); }
