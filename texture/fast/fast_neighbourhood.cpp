// 3 x 3 neighbourhood filters on 16 bytes (four pixels) at a time. The layer
// below is first copied into a padded area whose border rows and columns repeat
// the edge pixels, so every output pixel reads its nine neighbours the same way
// and the edges need no case of their own.
#include <emmintrin.h>

#include <cstring>

#include "texture/fast/fast_filter_kernels.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

namespace {

// The nine neighbours of four pixels, one byte per channel: n[row][column].
struct Nine {
    __m128i n[3][3];
};

enum { kUp = 0, kMid = 1, kDown = 2, kLeft = 0, kRight = 2 };

// The padded copy: N + 2 rows of `stride` pixels; pixel (x, y) of the layer is
// at row y + 1, column x + 1. Columns past N + 1 are slack for the last group.
struct PaddedLayer {
    const uint8_t* bytes;
    size_t stride;
};

PaddedLayer Pad(TextureWork& work) {
    const int n = work.size;
    const size_t stride = static_cast<size_t>(n) + 6;
    work.scratch.assign((static_cast<size_t>(n) + 2) * stride * 4, 0);
    uint8_t* area = work.scratch.data();
    const uint8_t* below = work.Below();
    for (int row = 0; row < n + 2; ++row) {
        const int y = pixel_rules::Limit(row - 1, 0, n - 1);
        const uint8_t* from = below + static_cast<size_t>(y) * n * 4;
        uint8_t* to = area + row * stride * 4;
        std::memcpy(to + 4, from, static_cast<size_t>(n) * 4);
        std::memcpy(to, from, 4);
        std::memcpy(to + (static_cast<size_t>(n) + 1) * 4, from + (static_cast<size_t>(n) - 1) * 4, 4);
    }
    return PaddedLayer{area, stride};
}

// Runs `filter` (bytes of nine neighbours in, result bytes out) over the layer;
// alpha comes from the pixel itself in the layer below.
template <typename Filter>
void RunNeighbourhood(TextureWork& work, Filter filter) {
    if (!pixel_rules::LayersReady(work)) return;
    const int n = work.size;
    const PaddedLayer area = Pad(work);
    uint8_t* out = work.Output();
    const __m128i alpha = fast::AlphaBytes();
    for (int y = 0; y < n; ++y) {
        const uint8_t* rows[3];
        for (int r = 0; r < 3; ++r) rows[r] = area.bytes + (static_cast<size_t>(y) + r) * area.stride * 4;
        uint8_t* to = out + static_cast<size_t>(y) * n * 4;
        for (int x = 0; x < n; x += 4) {
            Nine v;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) v.n[r][c] = fast::LoadPixels(rows[r] + (static_cast<size_t>(x) + c) * 4);
            const __m128i result = _mm_or_si128(_mm_andnot_si128(alpha, filter(v)), _mm_and_si128(alpha, v.n[kMid][kMid]));
            if (x + 4 <= n) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + static_cast<size_t>(x) * 4), result);
            } else {
                uint8_t last[16];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(last), result);
                std::memcpy(to + static_cast<size_t>(x) * 4, last, static_cast<size_t>(n - x) * 4);
            }
        }
    }
}

// Puts the smaller bytes in a and the larger in b.
inline void Order(__m128i& a, __m128i& b) {
    const __m128i low = _mm_min_epu8(a, b);
    b = _mm_max_epu8(a, b);
    a = low;
}

// Median of nine by a 19-exchange network.
__m128i MedianOfNine(const Nine& nine) {
    __m128i p[9];
    std::memcpy(p, nine.n, sizeof p);
    Order(p[1], p[2]); Order(p[4], p[5]); Order(p[7], p[8]);
    Order(p[0], p[1]); Order(p[3], p[4]); Order(p[6], p[7]);
    Order(p[1], p[2]); Order(p[4], p[5]); Order(p[7], p[8]);
    Order(p[0], p[3]); Order(p[5], p[8]); Order(p[4], p[7]);
    Order(p[3], p[6]); Order(p[1], p[4]); Order(p[2], p[5]);
    Order(p[4], p[7]); Order(p[4], p[2]); Order(p[6], p[4]);
    Order(p[4], p[2]);
    return p[4];
}

__m128i MaxOfNine(const Nine& nine) {
    const __m128i* p = &nine.n[0][0];
    __m128i m = p[0];
    for (int k = 1; k < 9; ++k) m = _mm_max_epu8(m, p[k]);
    return m;
}

__m128i MinOfNine(const Nine& nine) {
    const __m128i* p = &nine.n[0][0];
    __m128i m = p[0];
    for (int k = 1; k < 9; ++k) m = _mm_min_epu8(m, p[k]);
    return m;
}

// The neighbours widened to 16-bit lanes: half 0 holds pixels 0 and 1, half 1 pixels 2 and 3.
struct Wide {
    __m128i n[3][3];
};

Wide Widen(const Nine& nine, int half) {
    const __m128i zero = _mm_setzero_si128();
    Wide w;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            w.n[r][c] = half == 0 ? _mm_unpacklo_epi8(nine.n[r][c], zero) : _mm_unpackhi_epi8(nine.n[r][c], zero);
    return w;
}

// Applies a 16-bit lane formula to both halves and packs the results to bytes,
// limited to 0..255 (the formulas' own clamps).
template <typename Formula>
__m128i Widened(const Nine& nine, Formula formula) {
    return _mm_packus_epi16(formula(Widen(nine, 0)), formula(Widen(nine, 1)));
}

__m128i SharpenOf(const Nine& nine) {
    return Widened(nine, [](const Wide& w) {
        const auto& v = w.n;
        const __m128i cross = _mm_add_epi16(_mm_add_epi16(v[kDown][kMid], v[kUp][kMid]),
                                            _mm_add_epi16(v[kMid][kRight], v[kMid][kLeft]));
        const __m128i corners = _mm_add_epi16(_mm_add_epi16(v[kDown][kRight], v[kUp][kRight]),
                                              _mm_add_epi16(v[kDown][kLeft], v[kUp][kLeft]));
        const __m128i centre = v[kMid][kMid];
        const __m128i five = _mm_add_epi16(_mm_slli_epi16(centre, 2), centre);
        return _mm_sub_epi16(_mm_sub_epi16(_mm_srli_epi16(five, 1), _mm_srli_epi16(cross, 2)),
                             _mm_srli_epi16(corners, 3));
    });
}

__m128i EdgeOf(const Nine& nine) {
    return Widened(nine, [](const Wide& w) {
        const auto& v = w.n;
        const __m128i vertical = _mm_sub_epi16(v[kUp][kMid], v[kDown][kMid]);
        __m128i e = _mm_add_epi16(vertical, vertical);
        e = _mm_sub_epi16(e, _mm_add_epi16(v[kDown][kRight], v[kDown][kLeft]));
        e = _mm_add_epi16(e, _mm_add_epi16(v[kUp][kRight], v[kUp][kLeft]));
        const __m128i magnitude = _mm_max_epi16(e, _mm_sub_epi16(_mm_setzero_si128(), e));
        return _mm_add_epi16(magnitude, magnitude);
    });
}

// sqrt(gx*gx + gy*gy): the sum is an integer below 2^24, exact in single
// precision, and a single-precision square root rounds as the scalar kernel's.
__m128i EmbossOf(const Nine& nine) {
    return Widened(nine, [](const Wide& w) {
        const auto& v = w.n;
        const __m128i bias = _mm_set1_epi16(128);
        const __m128i right = _mm_add_epi16(_mm_add_epi16(v[kUp][kRight], v[kMid][kRight]), v[kDown][kRight]);
        const __m128i left = _mm_add_epi16(_mm_add_epi16(v[kUp][kLeft], v[kMid][kLeft]), v[kDown][kLeft]);
        const __m128i down = _mm_add_epi16(_mm_add_epi16(v[kDown][kLeft], v[kDown][kMid]), v[kDown][kRight]);
        const __m128i up = _mm_add_epi16(_mm_add_epi16(v[kUp][kLeft], v[kUp][kMid]), v[kUp][kRight]);
        const __m128i gx = _mm_add_epi16(_mm_sub_epi16(right, left), bias);
        const __m128i gy = _mm_add_epi16(_mm_sub_epi16(down, up), bias);
        auto root = [](__m128i pairs) {
            const __m128 sum = _mm_cvtepi32_ps(_mm_madd_epi16(pairs, pairs));
            return _mm_cvttps_epi32(_mm_sqrt_ps(sum));
        };
        return _mm_packs_epi32(root(_mm_unpacklo_epi16(gx, gy)), root(_mm_unpackhi_epi16(gx, gy)));
    });
}

}  // namespace

void FastMedian(TextureWork& work, const CommandArgs&) { RunNeighbourhood(work, MedianOfNine); }
void FastDilate(TextureWork& work, const CommandArgs&) { RunNeighbourhood(work, MaxOfNine); }
void FastErode(TextureWork& work, const CommandArgs&) { RunNeighbourhood(work, MinOfNine); }
void FastSharpen(TextureWork& work, const CommandArgs&) { RunNeighbourhood(work, SharpenOf); }
void FastEdge(TextureWork& work, const CommandArgs&) { RunNeighbourhood(work, EdgeOf); }
void FastEmboss(TextureWork& work, const CommandArgs&) { RunNeighbourhood(work, EmbossOf); }
