// "SinColor": each colour byte goes through its channel's 256-entry table, built
// with the scalar kernel's sine and rounding. Processors with AVX-512 VBMI look
// the bytes up 64 at a time with byte permutes; others a pixel word at a time.
#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "common/single.h"
#include "texture/colour.h"
#include "texture/fast/fast_colour_kernels.h"
#include "texture/fast/fast_dispatch.h"
#include "texture/pixel_rules.h"

namespace {

using ChannelTables = uint8_t[3][256];  // blue, green, red

void MakeTables(const CommandArgs& args, ChannelTables& table) {
    const int scale[3] = {args.p[3], args.p[2], args.p[1]};
    const int all = args.p[4];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int product = v * scale[c] * all;  // below 2^24: exact in single precision
            const double angle = Sgl(product / 524288.0);
            table[c][v] = static_cast<uint8_t>(static_cast<int>(Sgl(Sgl(std::sin(angle) * 127) + 128)));
        }
}

void LookUpWords(const uint8_t* from, uint8_t* to, size_t pixels, const ChannelTables& table) {
    uint32_t shifted[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) shifted[c][v] = static_cast<uint32_t>(table[c][v]) << (8 * c);
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, from + 4 * i, 4);
        const uint32_t q =
            (p & 0xFF000000u) | shifted[0][p & 255] | shifted[1][(p >> 8) & 255] | shifted[2][(p >> 16) & 255];
        std::memcpy(to + 4 * i, &q, 4);
    }
}

// Two 128-entry permutes per table and the byte's top bit choose the entry; the
// channel masks keep each table's result in its own byte of every pixel.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void LookUpBytes(const uint8_t* from, uint8_t* to,
                                                                        size_t bytes, const ChannelTables& table) {
    __m512i quarter[3][4];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) quarter[c][k] = _mm512_loadu_si512(table[c] + 64 * k);
    const __mmask64 channel[3] = {0x1111111111111111ull, 0x2222222222222222ull, 0x4444444444444444ull};
    for (size_t i = 0; i < bytes; i += 64) {
        const __mmask64 live = bytes - i >= 64 ? ~0ull : (1ull << (bytes - i)) - 1;
        const __m512i p = _mm512_maskz_loadu_epi8(live, from + i);
        const __mmask64 upper = _mm512_movepi8_mask(p);
        __m512i q = p;
        for (int c = 0; c < 3; ++c) {
            const __m512i low = _mm512_permutex2var_epi8(quarter[c][0], p, quarter[c][1]);
            const __m512i high = _mm512_permutex2var_epi8(quarter[c][2], p, quarter[c][3]);
            q = _mm512_mask_mov_epi8(q, channel[c], _mm512_mask_blend_epi8(upper, low, high));
        }
        _mm512_mask_storeu_epi8(to + i, live, q);
    }
}

}  // namespace

void FastSinColor(TextureWork& work, const CommandArgs& args) {
    if (!pixel_rules::LayersReady(work)) return CmdSinColor(work, args);
    ChannelTables table;
    MakeTables(args, table);
    if (vector_dispatch::HasAvx512Vbmi())
        LookUpBytes(work.Below(), work.Output(), work.LayerBytes(), table);
    else
        LookUpWords(work.Below(), work.Output(), static_cast<size_t>(work.size) * work.size, table);
}
