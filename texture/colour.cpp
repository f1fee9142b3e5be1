/*
 * Implements the per-pixel colour and alpha commands on a square layer of four-byte pixels,
 * ordered blue, green, red, alpha. Most kernels first call CopyLayerBelow and then rewrite the
 * output layer in place. Clear writes zeros without that copy, and LoadTGA overwrites the output
 * only when it finds an image. AdjustColor and SinColor pass every intermediate value through Sgl.
 */
#include "texture/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/single.h"

namespace {

// Byte offsets of a pixel's channels.
constexpr int kB = 0, kG = 1, kR = 2, kA = 3;

// Casts before multiplying so the pixel count is formed in size_t rather than int.
size_t PixelCount(const TextureWork& work) { return static_cast<size_t>(work.size) * work.size; }

// The AdjustColor hue table: six segments of 42 entries (the last one 46).
constexpr std::array<double, 256> MakeHueTable() {
    std::array<double, 256> h{};
    for (int i = 0; i < 256; ++i) {
        // The rising ramp 42..83 climbs by 6 to 246, the flat top covers 84..167, the falling ramp
        // 168..209 drops from 252 to 6, and 210..255 stay zero; for example h[50] is 48 and h[170]
        // is 240.
        if (i < 42) h[i] = 0;
        else if (i < 84) h[i] = 6 * (i - 42);
        else if (i < 168) h[i] = 255;
        else if (i < 210) h[i] = 252 - 6 * (i - 168);
        else h[i] = 0;
    }
    return h;
}

constexpr std::array<double, 256> kHue = MakeHueTable();

// Clamp to 0..255, then truncate toward zero.
uint8_t LimitByte(double v) {
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    // Examples: -3 gives 0, 300.7 gives 255, 12.9 gives 12.
    return static_cast<uint8_t>(static_cast<int>(v));
}

}  // namespace

const std::array<double, 256>& AdjustColorHueTable() { return kHue; }

void CmdClear(TextureWork& work, const CommandArgs&) {
    std::memset(work.Output(), 0, work.LayerBytes());
}

void CmdClearRGB(TextureWork& work, const CommandArgs&) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    for (size_t i = 0, n = PixelCount(work); i < n; ++i) px[4 * i + kB] = px[4 * i + kG] = px[4 * i + kR] = 0;
}

void CmdCopyBlueToAlfa(TextureWork& work, const CommandArgs&) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    for (size_t i = 0, n = PixelCount(work); i < n; ++i) px[4 * i + kA] = px[4 * i + kB];
}

void CmdClearAlfa(TextureWork& work, const CommandArgs&) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    for (size_t i = 0, n = PixelCount(work); i < n; ++i) px[4 * i + kA] = 255;
}

void CmdInvertAlfa(TextureWork& work, const CommandArgs&) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    for (size_t i = 0, n = PixelCount(work); i < n; ++i) px[4 * i + kA] = static_cast<uint8_t>(255 - px[4 * i + kA]);
}

void CmdInvert(TextureWork& work, const CommandArgs&) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    for (size_t i = 0, n = PixelCount(work); i < n; ++i)
        for (int c : {kB, kG, kR}) px[4 * i + c] = static_cast<uint8_t>(255 - px[4 * i + c]);
}

void CmdScaleColor(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    // Parameter 128 keeps a channel as it is; a byte of 200 scaled by 192 gives 300, which the min
    // caps at 255.
    const int scale[3] = {args.p[3], args.p[2], args.p[1]};  // blue, green, red
    for (size_t i = 0, n = PixelCount(work); i < n; ++i)
        for (int c = 0; c < 3; ++c) px[4 * i + c] = static_cast<uint8_t>(std::min(px[4 * i + c] * scale[c] / 128, 255));
}

void CmdSinColor(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    uint8_t* px = work.Output();
    const int scale[3] = {args.p[3], args.p[2], args.p[1]};  // blue, green, red
    const int all = args.p[4];
    // One table per channel: the result depends on the byte value only.
    uint8_t table[3][256];
    // Builds 768 entries once instead of calling sin per pixel. Example: v, scale and all at 128
    // give 2097152/524288 = 4.0 radians, sin about -0.757, so 128 - 96.1 = 31.9, which truncates
    // to 31.
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int product = v * scale[c] * all;  // below 2^24: exact in single precision
            const double angle = Sgl(product / 524288.0);
            table[c][v] = static_cast<uint8_t>(static_cast<int>(Sgl(Sgl(std::sin(angle) * 127) + 128)));
        }
    for (size_t i = 0, n = PixelCount(work); i < n; ++i)
        for (int c = 0; c < 3; ++c) px[4 * i + c] = table[c][px[4 * i + c]];
}

void CmdAdjustColor(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    const int x = 255 - args.p[1];
    // The three weights are read from the hue table a third of the way apart, and wrapping
    // subtracts 255, not 256. For hue 128, x is 127, i2 is 212 and i3 is 297 - 255 = 42, giving
    // weights 255, 0 and 0.
    int i2 = static_cast<int>(Sgl(x + 85.33333333333333));
    if (i2 > 255) i2 -= 255;
    int i3 = static_cast<int>(Sgl(x + 170.66666666666666));
    if (i3 > 255) i3 -= 255;
    const double w1 = kHue[x], w2 = kHue[i2], w3 = kHue[i3];
    const int brightness = args.p[2], contrast = args.p[3];

    // f(s) = (s/504 + 2*brightness - 256) * contrast/64, with s/504 as s*(1/252)*0.5
    // and contrast/64 as 4*contrast/256.
    auto f = [&](double s) {
        double v = Sgl(Sgl(s * (1.0 / 252.0)) * 0.5);
        // With brightness 128 the doubled term cancels the 256, and contrast 128 doubles the
        // value. Under the hue-128 weights a red of 100 gives 25500/504 = 50.6, doubled to 101.2
        // and stored as 101.
        v = Sgl(Sgl(v + 2 * brightness) - 256);
        v = Sgl(Sgl(v * (4 * contrast)) / 256);
        return LimitByte(v);
    };
    auto mix = [](int a, double wa, int b, double wb, int c, double wc) {
        return Sgl(Sgl(Sgl(a * wa) + Sgl(b * wb)) + Sgl(c * wc));
    };

    uint8_t* px = work.Output();
    for (size_t i = 0, n = PixelCount(work); i < n; ++i) {
        uint8_t* p = px + 4 * i;
        // All three channels are read before any is written, so each new channel mixes old values
        // only; w1 weights the channel itself and w2 and w3 the other two in rotation.
        const int b = p[kB], g = p[kG], r = p[kR];
        p[kR] = f(mix(b, w3, g, w2, r, w1));
        p[kG] = f(mix(r, w3, b, w2, g, w1));
        p[kB] = f(mix(g, w3, r, w2, b, w1));
    }
}

void CmdEmpty(TextureWork& work, const CommandArgs&) { CopyLayerBelow(work); }

void CmdLoadTGA(TextureWork& work, const CommandArgs& args) {
    // With no image set, no name or no matching entry, the output layer keeps whatever it held;
    // nothing is copied from the layer below first.
    if (!work.images || !args.name) return;
    auto it = work.images->images.find(args.name);
    if (it == work.images->images.end()) return;
    // The pixel stream is taken as it stands, whatever the image's width; an
    // image holding fewer than N*N pixels fills only the start of the layer.
    const std::vector<uint8_t>& src = it->second.bgra;
    // An image larger than the layer is cut off at the layer's size.
    const size_t bytes = std::min(src.size(), work.LayerBytes());
    std::memcpy(work.Output(), src.data(), bytes);
}
