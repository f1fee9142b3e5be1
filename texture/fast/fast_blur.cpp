// "Blur" and "MotionBlur" on several pixels at a time. A pass runs in place and
// each pixel pair is computed from the memory before the pair is stored, so a
// pixel sees its left neighbour at distance t already blurred and its upper
// neighbour a row further up already blurred. Four pixels at once give the same
// bytes whenever every such backward read reaches at least four pixels back (or
// reads the pixel itself); otherwise the pass runs pair by pair as stored.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "texture/fast/fast_filter_kernels.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

namespace {

// The working area: the image with zero rows above and below, as deep as the
// farthest reach of the passes run (p1 rows up plus p1 - 1 places, or
// (p1 >> 3) + 1 rows down plus p1 - 1 places, from rows -1 and N, and three
// pixels more for the last four-pixel load). Rows past the prepared ones read
// as zero in the scalar kernel too: no pass writes outside rows -1..N.
struct BlurArea {
    uint8_t* bytes;
    size_t imageStart;  // pixel index of image row 0
};

BlurArea SetUpArea(TextureWork& work, int passes) {
    const size_t n = static_cast<size_t>(work.size);
    const size_t p = static_cast<size_t>(passes);
    const size_t above = n + p * n + p + 4;
    const size_t below = n + ((p >> 3) + 1) * n + p + 4;
    work.scratch.assign((above + n * n + below) * 4, 0);
    std::memcpy(work.scratch.data() + above * 4, work.Below(), work.LayerBytes());
    return BlurArea{work.scratch.data(), above};
}

struct PassConstants {
    __m128i add;        // the brightness in every byte
    __m128i alpha;      // the alpha bytes
    __m128i low5, low7; // masks after byte shifts by 3 and by 1
};

inline __m128i Shift3(__m128i v, const PassConstants& k) { return _mm_and_si128(_mm_srli_epi16(v, 3), k.low5); }
inline __m128i Shift1(__m128i v, const PassConstants& k) { return _mm_and_si128(_mm_srli_epi16(v, 1), k.low7); }

// One blur step for the pixels held in the registers (bytes past the pixels in
// use are computed and ignored). Byte addition saturates at 255 as AddSat does.
inline __m128i BlurStep(__m128i self, __m128i below, __m128i right, __m128i left, __m128i above,
                        const PassConstants& k) {
    __m128i v = Shift1(below, k);
    v = _mm_adds_epu8(v, Shift3(right, k));
    v = _mm_adds_epu8(v, Shift3(left, k));
    v = _mm_adds_epu8(v, Shift3(above, k));
    v = _mm_adds_epu8(v, k.add);
    v = _mm_adds_epu8(v, Shift3(self, k));
    const __m128i alpha = _mm_or_si128(self, k.add);
    return _mm_or_si128(_mm_andnot_si128(k.alpha, v), _mm_and_si128(k.alpha, alpha));
}

// Loads and stores of 4, 2 or 1 pixels.
template <int Pixels>
inline __m128i LoadPixels(const uint8_t* p) {
    if constexpr (Pixels == 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    else if constexpr (Pixels == 2) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    else {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(v);
    }
}

template <int Pixels>
inline void StorePixels(uint8_t* p, __m128i v) {
    if constexpr (Pixels == 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    else if constexpr (Pixels == 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else {
        const int32_t w = _mm_cvtsi128_si32(v);
        std::memcpy(p, &w, 4);
    }
}

struct Reach {
    size_t up, down, side;
    bool motion;
};

template <int Pixels>
inline void BlurAt(uint8_t* px, size_t i, const Reach& r, const PassConstants& k) {
    const __m128i self = LoadPixels<Pixels>(px + i * 4);
    const __m128i right = LoadPixels<Pixels>(px + (i + r.side) * 4);
    const __m128i left = LoadPixels<Pixels>(px + (i - r.side) * 4);
    const __m128i below = r.motion ? self : LoadPixels<Pixels>(px + (i + r.down) * 4);
    const __m128i above = r.motion ? self : LoadPixels<Pixels>(px + (i - r.up) * 4);
    StorePixels<Pixels>(px + i * 4, BlurStep(self, below, right, left, above, k));
}

void BlurPass(const BlurArea& area, int n, int t, int add, bool motion) {
    const size_t un = static_cast<size_t>(n);
    const size_t first = area.imageStart - un;        // row -1
    const size_t end = area.imageStart + un * un + un;  // after row N
    const Reach reach{static_cast<size_t>(t + 1) * un, static_cast<size_t>(((t + 1) >> 3) + 1) * un,
                      static_cast<size_t>(t), motion};
    const PassConstants k{_mm_set1_epi8(static_cast<char>(add)), fast::AlphaBytes(),
                          _mm_set1_epi8(0x1F), _mm_set1_epi8(0x7F)};
    const bool sideFar = t == 0 || t >= 4;
    const bool upFar = motion || reach.up >= 4;
    size_t q = first;
    if (sideFar && upFar)
        for (; q + 4 <= end; q += 4) BlurAt<4>(area.bytes, q, reach, k);
    for (; q + 2 <= end; q += 2) BlurAt<2>(area.bytes, q, reach, k);
    if (q < end) BlurAt<1>(area.bytes, q, reach, k);
}

void RunBlur(TextureWork& work, const CommandArgs& given, bool motion) {
    if (!pixel_rules::LayersReady(work)) return;
    const CommandArgs args = pixel_rules::LimitParameters(given);
    const BlurArea area = SetUpArea(work, args.p[1]);
    for (int t = 0; t < args.p[1]; ++t) BlurPass(area, work.size, t, args.p[2], motion);
    std::memcpy(work.Output(), area.bytes + area.imageStart * 4, work.LayerBytes());
}

}  // namespace

void FastBlur(TextureWork& work, const CommandArgs& args) { RunBlur(work, args, false); }
void FastMotionBlur(TextureWork& work, const CommandArgs& args) { RunBlur(work, args, true); }
