// Fast form of "AddNoise". Its grey level depends only on the pixel index, through
// three sine calls per pixel; the low bytes of those waves are computed once per
// process with the same calls and rounding as the scalar kernel, kept for the
// largest layer seen so far, and shared by every build (and thread) after that.
#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "common/single.h"
#include "texture/catalogue.h"
#include "texture/fast/fast_kernels.h"
#include "texture/generator_rules.h"
#include "texture/pixel_rules.h"
#include "texture/stamps.h"

namespace {

using NoiseBytes = std::vector<uint8_t>;

int WaveByte(int i) {
    const double wave = Sgl(Sgl(Sgl(std::sin(97.0 * i) * std::sin(47.0 * i)) * std::sin(22.0 * i)) * 32768);
    return LowByte(Truncate(wave));
}

// The wave bytes of pixels 0..count-1 (at least).
std::shared_ptr<const NoiseBytes> WaveBytes(size_t count) {
    static std::mutex mutex;
    static std::shared_ptr<const NoiseBytes> known;
    std::lock_guard<std::mutex> lock(mutex);
    if (known && known->size() >= count) return known;
    auto grown = std::make_shared<NoiseBytes>(known ? *known : NoiseBytes{});
    grown->reserve(count);
    for (size_t i = grown->size(); i < count; ++i) grown->push_back(static_cast<uint8_t>(WaveByte(static_cast<int>(i))));
    known = grown;
    return known;
}

void FastAddNoise(TextureWork& work, const CommandArgs& args) {
    if (!pixel_rules::LayersReady(work) || args.p[1] < 0 || args.p[1] > 255) return CmdAddNoise(work, args);
    const size_t pixels = static_cast<size_t>(work.size) * work.size;
    const std::shared_ptr<const NoiseBytes> waves = WaveBytes(pixels);
    const uint8_t* wave = waves->data();
    // The grey added to blue, green and red for each wave byte, as a pixel word.
    uint32_t grey[256];
    for (int v = 0; v < 256; ++v) grey[v] = static_cast<uint32_t>(v * args.p[1] / 255) * 0x00010101u;
    const uint8_t* from = work.Below();
    uint8_t* to = work.Output();
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128i add = _mm_setr_epi32(static_cast<int>(grey[wave[i]]), static_cast<int>(grey[wave[i + 1]]),
                                           static_cast<int>(grey[wave[i + 2]]), static_cast<int>(grey[wave[i + 3]]));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * i), _mm_adds_epu8(p, add));
    }
    for (; i < pixels; ++i) {
        const int g = static_cast<int>(grey[wave[i]] & 255);
        for (int ch = 0; ch < 3; ++ch) to[4 * i + ch] = AddSaturated(from[4 * i + ch], g);
        to[4 * i + 3] = from[4 * i + 3];
    }
}

}  // namespace

CommandKernel FastStampKernel(int command) {
    if (KernelFor(command) == CmdAddNoise) return FastAddNoise;
    return nullptr;
}
