// "Mixer" and "CrossFade" on whole pixels in vector lanes.
#include <immintrin.h>

#include <cstring>

#include "texture/fast/fast_dispatch.h"
#include "texture/fast/fast_filter_kernels.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

using namespace pixel_rules;

namespace {

// One mixing rule on eight 16-bit lanes: u and v hold the bytes of the first
// and second source times 256 (a byte in the high half of each lane), so the
// high half of u * brightness is (byte * brightness) / 256 and the low-half
// product byte * brightness stays below 2^16, read as unsigned. The result is
// packed to bytes with the 0..255 limit.
template <int Type>
__m128i MixLanes(__m128i u, __m128i v, __m128i bright1, __m128i bright2) {
    if constexpr (Type <= 2) {
        const __m128i a = _mm_mulhi_epu16(u, bright1);  // a / 256
        const __m128i b = _mm_mulhi_epu16(v, bright2);
        if constexpr (Type == 0) return _mm_add_epi16(a, b);
        if constexpr (Type == 1) return _mm_sub_epi16(a, b);
        return _mm_sub_epi16(b, a);
    }
    const __m128i a = _mm_mullo_epi16(_mm_srli_epi16(u, 8), bright1);
    const __m128i b = _mm_mullo_epi16(_mm_srli_epi16(v, 8), bright2);
    if constexpr (Type == 3) {
        // (4a/256) * v * bright2 / 256: 32-bit products from low and high halves;
        // once a product reaches 2^16 the result is past the limit of 255 (or 0
        // when bright2 is 0), so the first product is held at 65535.
        const __m128i zero = _mm_setzero_si128();
        const __m128i ones = _mm_cmpeq_epi16(zero, zero);
        const __m128i x = _mm_srli_epi16(a, 6);
        const __m128i byte = _mm_srli_epi16(v, 8);
        const __m128i t = _mm_or_si128(_mm_mullo_epi16(x, byte),
                                       _mm_andnot_si128(_mm_cmpeq_epi16(_mm_mulhi_epu16(x, byte), zero), ones));
        const __m128i low = _mm_mullo_epi16(t, bright2);
        const __m128i high = _mm_mulhi_epu16(t, bright2);
        return _mm_or_si128(_mm_srli_epi16(low, 8), _mm_andnot_si128(_mm_cmpeq_epi16(high, zero), _mm_set1_epi16(255)));
    }
    if constexpr (Type == 4) return _mm_max_epi16(_mm_srli_epi16(a, 7), _mm_srli_epi16(b, 7));
    return _mm_min_epi16(_mm_srli_epi16(a, 7), _mm_srli_epi16(b, 7));
}

// Mixes 16 bytes: colour from the rule, alpha kept from the output layer.
template <int Type>
__m128i MixPixels(const uint8_t* first, const uint8_t* second, const uint8_t* out, __m128i bright1, __m128i bright2) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second));
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i mixed =
        _mm_packus_epi16(MixLanes<Type>(_mm_unpacklo_epi8(zero, u), _mm_unpacklo_epi8(zero, v), bright1, bright2),
                         MixLanes<Type>(_mm_unpackhi_epi8(zero, u), _mm_unpackhi_epi8(zero, v), bright1, bright2));
    const __m128i alpha = fast::AlphaBytes();
    return _mm_or_si128(_mm_andnot_si128(alpha, mixed), _mm_and_si128(alpha, o));
}


// The same rules on 32 bytes at a time (AVX2), the rest by the 16-byte form.
// Each function carries its own target attribute: clang does not apply GCC's
// target pragma to template instantiations.
#define AVX2 __attribute__((target("avx2")))

template <int Type>
AVX2 __m256i MixLanes256(__m256i u, __m256i v, __m256i bright1, __m256i bright2) {
    if constexpr (Type <= 2) {
        const __m256i a = _mm256_mulhi_epu16(u, bright1);
        const __m256i b = _mm256_mulhi_epu16(v, bright2);
        if constexpr (Type == 0) return _mm256_add_epi16(a, b);
        if constexpr (Type == 1) return _mm256_sub_epi16(a, b);
        return _mm256_sub_epi16(b, a);
    }
    const __m256i a = _mm256_mullo_epi16(_mm256_srli_epi16(u, 8), bright1);
    const __m256i b = _mm256_mullo_epi16(_mm256_srli_epi16(v, 8), bright2);
    if constexpr (Type == 3) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i ones = _mm256_cmpeq_epi16(zero, zero);
        const __m256i x = _mm256_srli_epi16(a, 6);
        const __m256i byte = _mm256_srli_epi16(v, 8);
        const __m256i t = _mm256_or_si256(_mm256_mullo_epi16(x, byte),
                                          _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_mulhi_epu16(x, byte), zero), ones));
        const __m256i low = _mm256_mullo_epi16(t, bright2);
        const __m256i high = _mm256_mulhi_epu16(t, bright2);
        return _mm256_or_si256(_mm256_srli_epi16(low, 8),
                               _mm256_andnot_si256(_mm256_cmpeq_epi16(high, zero), _mm256_set1_epi16(255)));
    }
    if constexpr (Type == 4) return _mm256_max_epi16(_mm256_srli_epi16(a, 7), _mm256_srli_epi16(b, 7));
    return _mm256_min_epi16(_mm256_srli_epi16(a, 7), _mm256_srli_epi16(b, 7));
}

template <int Type>
AVX2 size_t MixLayers256(const uint8_t* first, const uint8_t* second, uint8_t* out, size_t bytes, int bright1, int bright2) {
    const __m256i b1 = _mm256_set1_epi16(static_cast<int16_t>(bright1));
    const __m256i b2 = _mm256_set1_epi16(static_cast<int16_t>(bright2));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + i));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + i));
        const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        // Unpacking and packing work within each 128-bit half, so the bytes come back in place.
        const __m256i mixed = _mm256_packus_epi16(
            MixLanes256<Type>(_mm256_unpacklo_epi8(zero, u), _mm256_unpacklo_epi8(zero, v), b1, b2),
            MixLanes256<Type>(_mm256_unpackhi_epi8(zero, u), _mm256_unpackhi_epi8(zero, v), b1, b2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_andnot_si256(alpha, mixed), _mm256_and_si256(alpha, o)));
    }
    return i;
}

#undef AVX2

template <int Type>
void MixLayers(const uint8_t* first, const uint8_t* second, uint8_t* out, size_t bytes, int bright1, int bright2) {
    const __m128i b1 = _mm_set1_epi16(static_cast<int16_t>(bright1));
    const __m128i b2 = _mm_set1_epi16(static_cast<int16_t>(bright2));
    const size_t i = vector_dispatch::HasAvx2() ? MixLayers256<Type>(first, second, out, bytes, bright1, bright2) : 0;
    fast::ForEachGroup(
        out, bytes, i,
        [&](size_t, const uint8_t* f, const uint8_t* s, const uint8_t* o) { return MixPixels<Type>(f, s, o, b1, b2); },
        first, second, out);
}

// Every colour byte set to `value`, alpha left alone.
void FillColour(uint8_t* out, size_t bytes, int value) {
    for (size_t i = 0; i < bytes; i += 4) out[i] = out[i + 1] = out[i + 2] = static_cast<uint8_t>(value);
}

}  // namespace

void FastMixer(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const uint8_t* first = work.Layer(SourceStage(work, args.p[1]));
    const uint8_t* second = work.Layer(SourceStage(work, args.p[2]));
    const int bright1 = args.p[3], bright2 = args.p[4];
    uint8_t* out = work.Output();
    const size_t bytes = work.LayerBytes();
    switch (args.p[5]) {
        case 0: return MixLayers<0>(first, second, out, bytes, bright1, bright2);
        case 1: return MixLayers<1>(first, second, out, bytes, bright1, bright2);
        case 2: return MixLayers<2>(first, second, out, bytes, bright1, bright2);
        case 3: return MixLayers<3>(first, second, out, bytes, bright1, bright2);
        case 4: return MixLayers<4>(first, second, out, bytes, bright1, bright2);
        case 5: return MixLayers<5>(first, second, out, bytes, bright1, bright2);
        default: return FillColour(out, bytes, Limit(args.p[1], 0, 255));
    }
}

namespace {

// Stores the colour bytes of `lanes` (each 0..255) at p; alpha stays.
inline void StoreColour(uint8_t* p, __m128i lanes) {
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lanes, lanes), lanes);
    uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    uint32_t old;
    std::memcpy(&old, p, 4);
    word = (word & 0x00FFFFFFu) | (old & 0xFF000000u);
    std::memcpy(p, &word, 4);
}

// Truncated x / w for integers x below 2^17 and w below 2^9: the single
// precision quotient is off by far less than 1/w, so it truncates to the
// integer quotient.
inline __m128i Quotient(__m128 x, __m128 w) { return _mm_cvttps_epi32(_mm_div_ps(x, w)); }

// The scalar blend of pixel A (distance i from the edge) and its mirror B.
inline void Blend(uint8_t* pa, uint8_t* pb, __m128 i, __m128 w, __m128 rest) {
    const __m128i a = fast::Widen32(pa), b = fast::Widen32(pb);
    const __m128 half = _mm_cvtepi32_ps(_mm_srli_epi32(_mm_add_epi32(a, b), 1));
    const __m128i m = Quotient(_mm_mul_ps(half, rest), w);
    StoreColour(pa, _mm_add_epi32(Quotient(_mm_mul_ps(_mm_cvtepi32_ps(a), i), w), m));
    StoreColour(pb, _mm_add_epi32(Quotient(_mm_mul_ps(_mm_cvtepi32_ps(b), i), w), m));
}

}  // namespace

void FastCrossFade(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int w = (n * args.p[1] / 256) / 2;
    const int direction = args.p[2];
    if (w == 0 || direction < 0 || direction > 1) return;
    uint8_t* out = work.Output();
    const size_t un = static_cast<size_t>(n);
    const __m128 wv = _mm_set1_ps(static_cast<float>(w));
    for (int i = 0; i < w; ++i) {
        const __m128 iv = _mm_set1_ps(static_cast<float>(i));
        const __m128 rest = _mm_set1_ps(static_cast<float>(w - i));
        for (int j = 0; j < n; ++j) {
            const size_t a = direction == 0 ? j * un + i : i * un + j;
            const size_t b = direction == 0 ? j * un + (n - 1 - i) : (n - 1 - i) * un + j;
            Blend(out + a * 4, out + b * 4, iv, wv, rest);
        }
    }
}
