// "RadialBlur" with the zoomed coordinates hoisted out of the pixel loop: x1
// depends on x alone and y1 on y alone, so each is computed once per column and
// row with the scalar kernel's rounding, and each pixel sums its five source
// pixels as whole words in 16-bit lanes.
#include <emmintrin.h>

#include <cstring>
#include <vector>

#include "common/single.h"
#include "texture/fast/fast_filter_kernels.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

using namespace pixel_rules;

namespace {

// The zoomed coordinate of v, or -1 when it falls outside 1..N-1.
int Zoomed(int v, int h, int zoom, int n) {
    const int z = Trunc(Sgl(Sgl(Sgl((v - h) * zoom) / 255) + h));
    return z < 1 || z >= n ? -1 : z;
}

}  // namespace

void FastRadialBlur(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int h = n / 2;
    const size_t total = static_cast<size_t>(n) * n;
    std::vector<int> zoomed(n);
    for (int v = 0; v < n; ++v) zoomed[v] = Zoomed(v, h, args.p[2], n);
    uint8_t* out = work.Output();
    // Pixel (a, b) of the snapshot along the linear order; past the last pixel it
    // takes the last row instead.
    auto at = [&](size_t a, size_t b) {
        size_t i = a * n + b;
        if (i >= total) i -= n;
        return work.scratch.data() + i * 4;
    };
    for (int iteration = 0; iteration < args.p[1]; ++iteration) {
        work.scratch.assign(out, out + work.LayerBytes());
        for (int y = 0; y < n; ++y) {
            const int y1 = zoomed[y];
            if (y1 < 0) continue;
            for (int x = 0; x < n; ++x) {
                const int x1 = zoomed[x];
                if (x1 < 0) continue;
                uint8_t* to = out + (static_cast<size_t>(y) * n + x) * 4;
                __m128i sum = _mm_slli_epi16(fast::Widen(at(y, x)), 2);
                sum = _mm_add_epi16(sum, _mm_add_epi16(fast::Widen(at(y1 - 1, x1)), fast::Widen(at(y1 + 1, x1))));
                sum = _mm_add_epi16(sum, _mm_add_epi16(fast::Widen(at(y1, x1 - 1)), fast::Widen(at(y1, x1 + 1))));
                const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(sum, 3), sum);
                uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
                uint32_t old;
                std::memcpy(&old, to, 4);
                word = (word & 0x00FFFFFFu) | (old & 0xFF000000u);
                std::memcpy(to, &word, 4);
            }
        }
    }
}
