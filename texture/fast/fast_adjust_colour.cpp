// "AdjustColor" in single-precision lanes. The hue mix of each channel is a sum
// of integer weights times bytes, an integer below 2^18 and so exact in single
// precision; s * (1/252) is then taken in double lanes and rounded to single, as
// the scalar kernel does, and the rest of the chain rounds in single lanes.
// Scaling by a power of two is exact and commutes with rounding (the values stay
// far from the subnormal range), so "* 0.5" joins the double constant and
// "* (4 * contrast), then / 256" is one rounded product by contrast / 64.
#include <immintrin.h>

#include <array>

#include "common/single.h"
#include "texture/colour.h"
#include "texture/fast/fast_colour_kernels.h"
#include "texture/fast/fast_dispatch.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

namespace {

struct AdjustSetup {
    float w1, w2, w3;  // hue weights of the channel itself, the next and the one after
    float brightness;  // 2 * brightness
    float contrast;    // contrast / 64
};

constexpr double kOver504 = (1.0 / 252.0) * 0.5;  // exact halving of the double

// Sixteen bytes (four pixels) at a time.
struct Narrow {
    __m128 w1, w2, w3, brightness, contrast;

    explicit Narrow(const AdjustSetup& s)
        : w1(_mm_set1_ps(s.w1)), w2(_mm_set1_ps(s.w2)), w3(_mm_set1_ps(s.w3)),
          brightness(_mm_set1_ps(s.brightness)), contrast(_mm_set1_ps(s.contrast)) {}

    __m128 Mix(__m128 a, __m128 wa, __m128 b, __m128 wb, __m128 c, __m128 wc) const {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, wa), _mm_mul_ps(b, wb)), _mm_mul_ps(c, wc));
    }

    __m128i Adjust(__m128 s) const {
        const __m128d over = _mm_set1_pd(kOver504);
        const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(s), over));
        const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(s, s)), over));
        __m128 v = _mm_movelh_ps(low, high);
        v = _mm_sub_ps(_mm_add_ps(v, brightness), _mm_set1_ps(256.0f));
        v = _mm_mul_ps(v, contrast);
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
    }

    __m128i Pixels(__m128i p) const {
        const __m128i byte = _mm_set1_epi32(255);
        const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(p, byte));
        const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), byte));
        const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), byte));
        const __m128i red = Adjust(Mix(b, w3, g, w2, r, w1));
        const __m128i green = Adjust(Mix(r, w3, b, w2, g, w1));
        const __m128i blue = Adjust(Mix(g, w3, r, w2, b, w1));
        const __m128i alpha = _mm_and_si128(p, fast::AlphaBytes());
        return _mm_or_si128(_mm_or_si128(alpha, blue), _mm_or_si128(_mm_slli_epi32(green, 8), _mm_slli_epi32(red, 16)));
    }
};

// Any byte count (a multiple of 4); the last pixels go through a small buffer.
void AdjustNarrow(const uint8_t* from, uint8_t* to, size_t bytes, const AdjustSetup& setup) {
    const Narrow k(setup);
    fast::ForEachGroup(to, bytes, 0, [&](size_t, const uint8_t* p) { return k.Pixels(fast::LoadPixels(p)); }, from);
}

#define AVX2 __attribute__((target("avx2")))

AVX2 inline __m256 Mix8(__m256 a, __m256 wa, __m256 b, __m256 wb, __m256 c, __m256 wc) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a, wa), _mm256_mul_ps(b, wb)), _mm256_mul_ps(c, wc));
}

AVX2 inline __m256i Adjust8(__m256 s, __m256 brightness, __m256 contrast) {
    const __m256d over = _mm256_set1_pd(kOver504);
    const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(s)), over));
    const __m128 high = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(s, 1)), over));
    __m256 v = _mm256_set_m128(high, low);
    v = _mm256_sub_ps(_mm256_add_ps(v, brightness), _mm256_set1_ps(256.0f));
    v = _mm256_mul_ps(v, contrast);
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Thirty-two bytes (eight pixels) at a time, the rest by the narrow form.
AVX2 void AdjustWide(const uint8_t* from, uint8_t* to, size_t bytes, const AdjustSetup& setup) {
    const __m256 w1 = _mm256_set1_ps(setup.w1), w2 = _mm256_set1_ps(setup.w2), w3 = _mm256_set1_ps(setup.w3);
    const __m256 brightness = _mm256_set1_ps(setup.brightness), contrast = _mm256_set1_ps(setup.contrast);
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256 b = _mm256_cvtepi32_ps(_mm256_and_si256(p, byte));
        const __m256 g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8), byte));
        const __m256 r = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 16), byte));
        const __m256i red = Adjust8(Mix8(b, w3, g, w2, r, w1), brightness, contrast);
        const __m256i green = Adjust8(Mix8(r, w3, b, w2, g, w1), brightness, contrast);
        const __m256i blue = Adjust8(Mix8(g, w3, r, w2, b, w1), brightness, contrast);
        const __m256i q = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(p, alphaBytes), blue),
                                          _mm256_or_si256(_mm256_slli_epi32(green, 8), _mm256_slli_epi32(red, 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), q);
    }
    AdjustNarrow(from + i, to + i, bytes - i, setup);
}


// GCC 12 takes the undefined pass-through operands inside its AVX-512 conversion
// intrinsics for uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define AVX512 __attribute__((target("avx512f")))

AVX512 inline __m512 Mix16(__m512 a, __m512 wa, __m512 b, __m512 wb, __m512 c, __m512 wc) {
    return _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(a, wa), _mm512_mul_ps(b, wb)), _mm512_mul_ps(c, wc));
}

AVX512 inline __m512i Adjust16(__m512 s, __m512 brightness, __m512 contrast) {
    const __m512d over = _mm512_set1_pd(kOver504);
    const __m256 low = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtps_pd(_mm512_castps512_ps256(s)), over));
    const __m256 high = _mm512_cvtpd_ps(_mm512_mul_pd(
        _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(s), 1))), over));
    __m512 v = _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
    v = _mm512_sub_ps(_mm512_add_ps(v, brightness), _mm512_set1_ps(256.0f));
    v = _mm512_mul_ps(v, contrast);
    return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

// Sixty-four bytes (sixteen pixels) at a time, the rest by the narrow form.
AVX512 void AdjustWidest(const uint8_t* from, uint8_t* to, size_t bytes, const AdjustSetup& setup) {
    const __m512 w1 = _mm512_set1_ps(setup.w1), w2 = _mm512_set1_ps(setup.w2), w3 = _mm512_set1_ps(setup.w3);
    const __m512 brightness = _mm512_set1_ps(setup.brightness), contrast = _mm512_set1_ps(setup.contrast);
    const __m512i byte = _mm512_set1_epi32(255);
    const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        const __m512i p = _mm512_loadu_si512(from + i);
        const __m512 b = _mm512_cvtepi32_ps(_mm512_and_si512(p, byte));
        const __m512 g = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(p, 8), byte));
        const __m512 r = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(p, 16), byte));
        const __m512i red = Adjust16(Mix16(b, w3, g, w2, r, w1), brightness, contrast);
        const __m512i green = Adjust16(Mix16(r, w3, b, w2, g, w1), brightness, contrast);
        const __m512i blue = Adjust16(Mix16(g, w3, r, w2, b, w1), brightness, contrast);
        const __m512i q = _mm512_or_si512(_mm512_or_si512(_mm512_and_si512(p, alphaBytes), blue),
                                          _mm512_or_si512(_mm512_slli_epi32(green, 8), _mm512_slli_epi32(red, 16)));
        _mm512_storeu_si512(to + i, q);
    }
    AdjustNarrow(from + i, to + i, bytes - i, setup);
}

#pragma GCC diagnostic pop

}  // namespace

void FastAdjustColor(TextureWork& work, const CommandArgs& args) {
    const bool inRange = args.p[1] >= 0 && args.p[1] <= 255 && args.p[2] >= 0 && args.p[2] <= 255 &&
                         args.p[3] >= 0 && args.p[3] <= 255;
    if (!inRange || !pixel_rules::LayersReady(work)) return CmdAdjustColor(work, args);
    const std::array<double, 256>& hue = AdjustColorHueTable();
    const int x = 255 - args.p[1];
    int i2 = static_cast<int>(Sgl(x + 85.33333333333333));
    if (i2 > 255) i2 -= 255;
    int i3 = static_cast<int>(Sgl(x + 170.66666666666666));
    if (i3 > 255) i3 -= 255;
    // The hue weights are whole numbers 0..255, exact in single precision.
    const AdjustSetup setup{static_cast<float>(hue[x]), static_cast<float>(hue[i2]), static_cast<float>(hue[i3]),
                            static_cast<float>(2 * args.p[2]), static_cast<float>(args.p[3] / 64.0)};
    if (vector_dispatch::HasAvx512())
        AdjustWidest(work.Below(), work.Output(), work.LayerBytes(), setup);
    else if (vector_dispatch::HasAvx2())
        AdjustWide(work.Below(), work.Output(), work.LayerBytes(), setup);
    else
        AdjustNarrow(work.Below(), work.Output(), work.LayerBytes(), setup);
}
