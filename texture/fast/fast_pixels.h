#pragma once
// SSE2 helpers shared by the fast generator and distortion kernels: four pixels
// (16 bytes, blue, green, red, alpha each) in one register. SSE2 is part of every
// x86-64 processor, so nothing here needs a run-time check.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fast {

inline __m128i LoadPixels(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StorePixels(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i AlphaBytes() { return _mm_set1_epi32(static_cast<int>(0xFF000000u)); }

// Blue, green and red of `colour`, alpha of `keep`.
inline __m128i ColourWithAlphaOf(__m128i colour, __m128i keep) {
    const __m128i alpha = AlphaBytes();
    return _mm_or_si128(_mm_andnot_si128(alpha, colour), _mm_and_si128(alpha, keep));
}

// Grey pixels from the values 0..255 in the four 32-bit lanes, alpha of `keep`.
inline __m128i GreyWithAlphaOf(__m128i value, __m128i keep) {
    const __m128i grey = _mm_or_si128(_mm_or_si128(value, _mm_slli_epi32(value, 8)), _mm_slli_epi32(value, 16));
    return _mm_or_si128(grey, _mm_and_si128(AlphaBytes(), keep));
}

// Where `mask` lanes are all ones `a`, elsewhere `b`.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The four pixels of `layer` at the pixel indices in `index` (each within the layer).
inline __m128i GatherPixels(const uint8_t* layer, __m128i index) {
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    uint32_t p[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&p[k], layer + static_cast<size_t>(at[k]) * 4, 4);
    return _mm_setr_epi32(static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]),
                          static_cast<int>(p[3]));
}

// Pixel index y * n + x for lanes with 0 <= x, y < 32768 and n <= 32767.
inline __m128i PixelIndex(__m128i x, __m128i y, int n) {
    return _mm_madd_epi16(_mm_or_si128(y, _mm_slli_epi32(x, 16)), _mm_set1_epi32(n | (1 << 16)));
}

// The columns x, x+1, x+2, x+3 as floats (exact below 2^24).
inline __m128 ColumnLanes(int x) {
    return _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), _mm_setr_ps(0, 1, 2, 3));
}
inline __m128i ColumnLanesInt(int x) { return _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)); }

// Runs `quad(x, pixels)` over the n pixels of `row` four at a time and stores what
// it returns. A last group shorter than four goes through a local copy, so nothing
// past the row is read or written; its extra lanes carry columns n, n+1, ...
template <class Quad>
void ForEachQuad(uint8_t* row, int n, Quad quad) {
    int x = 0;
    for (; x + 4 <= n; x += 4) StorePixels(row + x * 4, quad(x, LoadPixels(row + x * 4)));
    if (x < n) {
        alignas(16) uint8_t part[16] = {};
        const size_t bytes = static_cast<size_t>(n - x) * 4;
        std::memcpy(part, row + x * 4, bytes);
        StorePixels(part, quad(x, LoadPixels(part)));
        std::memcpy(row + x * 4, part, bytes);
    }
}

}  // namespace fast
