#pragma once
// SSE2 helpers shared by the fast kernels: four pixels (16 bytes, blue, green,
// red, alpha each) in one register. SSE2 is part of every x86-64 processor, so
// nothing here needs a run-time check.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace fast {

inline __m128i LoadPixels(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StorePixels(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i AlphaBytes() { return _mm_set1_epi32(static_cast<int>(0xFF000000u)); }

// One pixel's four bytes in the low four 16-bit lanes (the high four are zero).
inline __m128i Widen(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
}
// One pixel's four bytes in four 32-bit lanes.
inline __m128i Widen32(const uint8_t* p) { return _mm_unpacklo_epi16(Widen(p), _mm_setzero_si128()); }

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

// Stores `group(i, p...)` to out + i for every 16 bytes of `bytes` from `start`,
// where each p is the same 16 bytes of one of `layers` (out may be one of them).
// A last group shorter than 16 bytes goes through zeroed local copies, so nothing
// past the end is read or written.
template <class Group, class... Layers>
void ForEachGroup(uint8_t* out, size_t bytes, size_t start, Group group, const Layers*... layers) {
    size_t i = start;
    for (; i + 16 <= bytes; i += 16) StorePixels(out + i, group(i, (layers + i)...));
    if (i >= bytes) return;
    const size_t rest = bytes - i;
    alignas(16) uint8_t part[sizeof...(Layers) + 1][16] = {};
    [&]<size_t... K>(std::index_sequence<K...>) {
        (std::memcpy(part[K], layers + i, rest), ...);
        StorePixels(part[sizeof...(Layers)], group(i, static_cast<const uint8_t*>(part[K])...));
    }(std::index_sequence_for<Layers...>{});
    std::memcpy(out + i, part[sizeof...(Layers)], rest);
}

// Runs `quad(x, pixels)` over the n pixels of `row` four at a time and stores what
// it returns; the extra lanes of a short last group carry columns n, n+1, ...
template <class Quad>
void ForEachQuad(uint8_t* row, int n, Quad quad) {
    ForEachGroup(row, static_cast<size_t>(n) * 4, 0,
                 [&](size_t i, const uint8_t* p) { return quad(static_cast<int>(i / 4), LoadPixels(p)); }, row);
}

}  // namespace fast
