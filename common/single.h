#pragma once
// The engine's arithmetic runs with the processor in single-precision mode: the
// result of every +, -, x, / and square root is rounded to a 24-bit mantissa,
// while variables keep their declared widths and sin/cos/atan2 results are not
// rounded. Wrap each such operation's result in Sgl() to reproduce that rounding.
#include <cmath>

inline double Sgl(double x) { return static_cast<double>(static_cast<float>(x)); }

// Square root with its result rounded as the single-precision unit would.
inline double SglSqrt(double x) { return Sgl(std::sqrt(x)); }
