#pragma once
// The engine's arithmetic runs with the processor in single-precision mode: the
// result of every +, -, x, / and square root is rounded to a 24-bit mantissa,
// while variables keep their declared widths and sin/cos/atan2 results are not
// rounded. Wrap each such operation's result in Sgl() to reproduce that rounding.
#include <cmath>

inline double Sgl(double x) {
    float rounded = static_cast<float>(x);
#if defined(__GNUC__) && defined(__x86_64__)
    // GCC 12's SLP vectoriser turns two neighbouring double->float->double round
    // trips into one plain double operation, dropping the rounding; the empty asm
    // hides the float so the conversion is always made. Costs no instruction.
    asm("" : "+x"(rounded));
#elif defined(__GNUC__)
    asm("" : "+g"(rounded));
#endif
    return static_cast<double>(rounded);
}

// Square root with its result rounded as the single-precision unit would.
inline double SglSqrt(double x) { return Sgl(std::sqrt(x)); }
