// Fast forms of the per-pixel colour and alpha commands: each reads the layer
// below and writes the output layer in one pass, 16 bytes (four pixels) at a time.
#include <emmintrin.h>

#include "texture/catalogue.h"
#include "texture/colour.h"
#include "texture/fast/fast_colour_kernels.h"
#include "texture/fast/fast_kernels.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

namespace {

using namespace fast;

// Runs `step` over the layer below into the output layer, four pixels at a time;
// the last pixels of a layer whose pixel count is not a multiple of four go
// through a small buffer. Falls back to the scalar kernel when the layers are
// not in place, so nothing changes for an odd work area.
template <typename Step>
void MapPixels(TextureWork& work, const CommandArgs& args, CommandKernel scalar, Step step) {
    if (!pixel_rules::LayersReady(work)) return scalar(work, args);
    ForEachGroup(work.Output(), work.LayerBytes(), 0, [&](size_t, const uint8_t* p) { return step(LoadPixels(p)); },
                 work.Below());
}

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
    // Outside 0..255 (a caller that skips the interpreter) the products leave 16 bits.
    if (args.p[1] < 0 || args.p[1] > 255 || args.p[2] < 0 || args.p[2] > 255 || args.p[3] < 0 || args.p[3] > 255)
        return CmdScaleColor(work, args);
    MapPixels(work, args, CmdScaleColor, [&](__m128i p) {
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), scale), 7);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), scale), 7);
        return _mm_packus_epi16(low, high);
    });
}

}  // namespace

CommandKernel FastColourKernel(int command) {
    const CommandKernel scalar = KernelFor(command);
    if (!scalar) return nullptr;
    const struct {
        CommandKernel scalar, fast;
    } pairs[] = {
        {CmdInvert, FastInvert},
        {CmdClearRGB, FastClearRGB},
        {CmdClearAlfa, FastClearAlfa},
        {CmdInvertAlfa, FastInvertAlfa},
        {CmdCopyBlueToAlfa, FastCopyBlueToAlfa},
        {CmdScaleColor, FastScaleColor},
        {CmdSinColor, FastSinColor},
        {CmdAdjustColor, FastAdjustColor},
    };
    for (const auto& pair : pairs)
        if (pair.scalar == scalar) return pair.fast;
    return nullptr;
}
