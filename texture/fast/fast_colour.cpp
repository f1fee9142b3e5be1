// Fast forms of the per-pixel colour and alpha commands: each reads the layer
// below and writes the output layer in one pass, 16 bytes (four pixels) at a time.
#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "common/single.h"
#include "texture/catalogue.h"
#include "texture/colour.h"
#include "texture/fast/fast_kernels.h"
#include "texture/pixel_rules.h"

namespace {

// Runs `step` over the layer below into the output layer, four pixels at a time;
// the last pixels of a layer whose pixel count is not a multiple of four go
// through a small buffer. Falls back to the scalar kernel when the layers are
// not in place, so nothing changes for an odd work area.
template <typename Step>
void MapPixels(TextureWork& work, const CommandArgs& args, CommandKernel scalar, Step step) {
    if (!pixel_rules::LayersReady(work)) return scalar(work, args);
    const uint8_t* from = work.Below();
    uint8_t* to = work.Output();
    const size_t bytes = work.LayerBytes();
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i))));
    if (i < bytes) {
        uint8_t last[16] = {};
        std::memcpy(last, from + i, bytes - i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last),
                         step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last))));
        std::memcpy(to + i, last, bytes - i);
    }
}

__m128i AlphaBytes() { return _mm_set1_epi32(static_cast<int>(0xFF000000u)); }

void FastInvert(TextureWork& work, const CommandArgs& args) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    MapPixels(work, args, CmdInvert, [&](__m128i p) { return _mm_xor_si128(p, colour); });
}

void FastClearRGB(TextureWork& work, const CommandArgs& args) {
    const __m128i alpha = AlphaBytes();
    MapPixels(work, args, CmdClearRGB, [&](__m128i p) { return _mm_and_si128(p, alpha); });
}

void FastClearAlfa(TextureWork& work, const CommandArgs& args) {
    const __m128i alpha = AlphaBytes();
    MapPixels(work, args, CmdClearAlfa, [&](__m128i p) { return _mm_or_si128(p, alpha); });
}

void FastInvertAlfa(TextureWork& work, const CommandArgs& args) {
    const __m128i alpha = AlphaBytes();
    MapPixels(work, args, CmdInvertAlfa, [&](__m128i p) { return _mm_xor_si128(p, alpha); });
}

void FastCopyBlueToAlfa(TextureWork& work, const CommandArgs& args) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    MapPixels(work, args, CmdCopyBlueToAlfa,
              [&](__m128i p) { return _mm_or_si128(_mm_and_si128(p, colour), _mm_slli_epi32(p, 24)); });
}

// min(v * scale / 128, 255) in 16-bit lanes: v * scale stays below 2^16, and
// alpha is multiplied by 128, which gives it back unchanged.
void FastScaleColor(TextureWork& work, const CommandArgs& args) {
    const __m128i scale = _mm_setr_epi16(static_cast<int16_t>(args.p[3]), static_cast<int16_t>(args.p[2]),
                                         static_cast<int16_t>(args.p[1]), 128, static_cast<int16_t>(args.p[3]),
                                         static_cast<int16_t>(args.p[2]), static_cast<int16_t>(args.p[1]), 128);
    const __m128i zero = _mm_setzero_si128();
    if (args.p[1] < 0 || args.p[1] > 255 || args.p[2] < 0 || args.p[2] > 255 || args.p[3] < 0 || args.p[3] > 255)
        return CmdScaleColor(work, args);
    MapPixels(work, args, CmdScaleColor, [&](__m128i p) {
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), scale), 7);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), scale), 7);
        return _mm_packus_epi16(low, high);
    });
}

// The same tables as the scalar kernel, looked up a pixel word at a time.
void FastSinColor(TextureWork& work, const CommandArgs& args) {
    if (!pixel_rules::LayersReady(work)) return CmdSinColor(work, args);
    const int scale[3] = {args.p[3], args.p[2], args.p[1]};  // blue, green, red
    const int all = args.p[4];
    uint32_t table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int product = v * scale[c] * all;
            const double angle = Sgl(product / 524288.0);
            const uint32_t byte = static_cast<uint8_t>(static_cast<int>(Sgl(Sgl(std::sin(angle) * 127) + 128)));
            table[c][v] = byte << (8 * c);
        }
    const uint8_t* from = work.Below();
    uint8_t* to = work.Output();
    const size_t pixels = static_cast<size_t>(work.size) * work.size;
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, from + 4 * i, 4);
        const uint32_t q = (p & 0xFF000000u) | table[0][p & 255] | table[1][(p >> 8) & 255] | table[2][(p >> 16) & 255];
        std::memcpy(to + 4 * i, &q, 4);
    }
}

// The hue mix of one output channel: integer weights times bytes, summed. Every
// product and sum is an integer below 2^18, exact in single precision.
inline __m128 Mix(__m128 a, __m128 wa, __m128 b, __m128 wb, __m128 c, __m128 wc) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, wa), _mm_mul_ps(b, wb)), _mm_mul_ps(c, wc));
}

// s * (1/252) rounded to single precision equals s / 252 in single precision for
// every integer s the mix can give (the reference test checks the whole range),
// so the chain runs in single-precision lanes and rounds at each step as Sgl does.
struct AdjustConstants {
    __m128 d252, half, brightness, bias, contrast, d256, zero, top;
};

inline __m128i Adjust(__m128 s, const AdjustConstants& k) {
    __m128 v = _mm_mul_ps(_mm_div_ps(s, k.d252), k.half);
    v = _mm_sub_ps(_mm_add_ps(v, k.brightness), k.bias);
    v = _mm_div_ps(_mm_mul_ps(v, k.contrast), k.d256);
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, k.zero), k.top));
}

void FastAdjustColor(TextureWork& work, const CommandArgs& args) {
    if (args.p[2] < 0 || args.p[2] > 255 || args.p[3] < 0 || args.p[3] > 255 || args.p[1] < 0 || args.p[1] > 255)
        return CmdAdjustColor(work, args);
    const std::array<double, 256>& hue = AdjustColorHueTable();
    const int x = 255 - args.p[1];
    int i2 = static_cast<int>(Sgl(x + 85.33333333333333));
    if (i2 > 255) i2 -= 255;
    int i3 = static_cast<int>(Sgl(x + 170.66666666666666));
    if (i3 > 255) i3 -= 255;
    const __m128 w1 = _mm_set1_ps(static_cast<float>(hue[x]));
    const __m128 w2 = _mm_set1_ps(static_cast<float>(hue[i2]));
    const __m128 w3 = _mm_set1_ps(static_cast<float>(hue[i3]));
    const AdjustConstants k{_mm_set1_ps(252.0f),
                            _mm_set1_ps(0.5f),
                            _mm_set1_ps(static_cast<float>(2 * args.p[2])),
                            _mm_set1_ps(256.0f),
                            _mm_set1_ps(static_cast<float>(4 * args.p[3])),
                            _mm_set1_ps(256.0f),
                            _mm_setzero_ps(),
                            _mm_set1_ps(255.0f)};
    const __m128i byte = _mm_set1_epi32(255);
    MapPixels(work, args, CmdAdjustColor, [&](__m128i p) {
        const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(p, byte));
        const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), byte));
        const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), byte));
        const __m128i red = Adjust(Mix(b, w3, g, w2, r, w1), k);
        const __m128i green = Adjust(Mix(r, w3, b, w2, g, w1), k);
        const __m128i blue = Adjust(Mix(g, w3, r, w2, b, w1), k);
        const __m128i alpha = _mm_and_si128(p, AlphaBytes());
        return _mm_or_si128(_mm_or_si128(alpha, blue),
                            _mm_or_si128(_mm_slli_epi32(green, 8), _mm_slli_epi32(red, 16)));
    });
}

}  // namespace

CommandKernel FastColourKernel(int command) {
    const CommandKernel scalar = KernelFor(command);
    if (!scalar) return nullptr;
    const struct {
        CommandKernel scalar, fast;
    } pairs[] = {
        {CmdInvert, FastInvert},         {CmdClearRGB, FastClearRGB},
        {CmdClearAlfa, FastClearAlfa},   {CmdInvertAlfa, FastInvertAlfa},
        {CmdCopyBlueToAlfa, FastCopyBlueToAlfa}, {CmdScaleColor, FastScaleColor},
        {CmdSinColor, FastSinColor},     {CmdAdjustColor, FastAdjustColor},
    };
    for (const auto& pair : pairs)
        if (pair.scalar == scalar) return pair.fast;
    return nullptr;
}
