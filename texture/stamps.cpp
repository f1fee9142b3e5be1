/*
 * Commands that draw into the running command's output layer: boxes, discs, additive particles,
 * rotated and zoomed copies of earlier stages, and bitmap-font text. Most first copy the layer
 * below into the output with CopyLayerBelow and then overwrite or add to pixels there. The
 * particle command skips that copy and computes colour channels 0..2 of every output pixel from
 * the layer below. Parameters p[1..7] arrive as 0..255 and are scaled to the layer size N by n/255
 * or n/256.
 */
#include "texture/stamps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/single.h"
#include "texture/distortions.h"
#include "texture/font.h"
#include "texture/generator_rules.h"

void CmdBox(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    const int n = work.size;
    // Left edge is the centre p[1] minus half the width p[3], scaled to N. For example, N=256,
    // p[1]=128 and p[3]=64 give (128-32)*256/255 = 96, with width 64*256/255 = 64.
    const int x0 = (args.p[1] - args.p[3] / 2) * n / 255;
    const int y0 = (args.p[2] - args.p[4] / 2) * n / 255;
    const int width = args.p[3] * n / 255;
    const int height = args.p[4] * n / 255;
    uint8_t* out = work.Output();
    // The loop bounds clip the box to the layer, so a box partly off the edge draws only its
    // visible part, and a zero width or height draws nothing.
    for (int y = std::max(y0, 0); y < std::min(y0 + height, n); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + width, n); ++x)
            SetColour(out + (y * n + x) * 4, args.p[5], args.p[6], args.p[7]);
}

void CmdCircle(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    const int n = work.size;
    const int cx = args.p[1] * n / 255;
    const int cy = args.p[2] * n / 255;
    const int r = args.p[3] * n / 255;
    uint8_t* out = work.Output();
    // The whole layer is scanned, and the inside test is strict, so r=0 draws nothing.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                SetColour(out + (y * n + x) * 4, args.p[4], args.p[5], args.p[6]);
}

void CmdAddParticle(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    // Every intermediate result passes through Sgl, including the scaled centre and radius.
    const double cx = Sgl(n * args.p[1] / 256.0);
    const double cy = Sgl(n * args.p[2] / 256.0);
    const double r = Sgl(n * args.p[6] / 256.0);
    // Signed offsets per byte: blue, green, red.
    const double offset[3] = {Sgl((args.p[5] - 128) * 1.984375), Sgl((args.p[4] - 128) * 1.984375),
                              Sgl((args.p[3] - 128) * 1.984375)};
    // For example, p[3]=255 gives an offset of 127*1.984375 = 252.02 and p[3]=0 gives -254, while
    // 128 adds nothing.
    const double fade = args.p[7];
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    // Only channels 0..2 are written, and they are computed from the layer below, so the output
    // needs no prior copy; the output's alpha byte keeps whatever it held.
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double dx = Sgl(x - cx), dy = Sgl(y - cy);
            const double d = std::min(SglSqrt(Sgl(Sgl(dx * dx) + Sgl(dy * dy))), r);
            // The falloff is (r-d)*r*fade/1024/(r+1), capped at 1, and d is clamped to r, so f is
            // 0 at and beyond the rim. For example, at the centre with r=32 and fade=255 it is
            // 1024*255/1024/33 = 7.7, so it is capped to 1.
            const double f = std::min(Sgl(Sgl(Sgl(Sgl(Sgl(r - d) * r) * fade) / 1024) / Sgl(r + 1)), 1.0);
            const size_t i = (static_cast<size_t>(y) * n + x) * 4;
            for (int ch = 0; ch < 3; ++ch)
                out[i + ch] = static_cast<uint8_t>(Limit(Truncate(Sgl(below[i + ch] + Sgl(f * offset[ch]))), 0, 255));
        }
    }
}

void CmdAddSprite(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    // Only stages already built are read: at least 1, at most the one below.
    const int stage = std::min(std::max(args.p[3], 1), work.stageCount - 1);
    if (stage < 0 || stage >= work.layerCount) return;
    const size_t bytes = work.LayerBytes();
    // Scratch is split into two layer-sized halves: a copy of the source stage, then the
    // transform's result.
    work.scratch.resize(2 * bytes);
    uint8_t* source = work.scratch.data();
    uint8_t* sprite = source + bytes;
    std::memcpy(source, work.Layer(stage), bytes);
    RotorZoomTransform(source, sprite, work.size, args.p[1], args.p[2], args.p[5], args.p[4], 64, 64);
    uint8_t* out = work.Output();
    // The sprite is added per channel with saturation onto the copied layer below; alpha bytes are
    // not touched.
    for (size_t i = 0; i < bytes; i += 4)
        for (int ch = 0; ch < 3; ++ch) out[i + ch] = AddSaturated(out[i + ch], sprite[i + ch]);
}

namespace {

constexpr int kGlyphSize = 16;
constexpr int kFontHeader = 5;
// At most 31 characters are read, which matches a 32-byte stage text that leaves room for its
// terminator.
constexpr int kTextCapacity = 31;

bool GlyphInk(const FontBuffer& font, int glyph, int row, int column) {
    // Each glyph takes 32 bytes, 2 per row, with the high bit first. For example, column 9 reads
    // the second byte of the row at bit 6.
    const uint8_t byte = font.bytes[kFontHeader + 32 * glyph + 2 * row + column / 8];
    return (byte >> (7 - column % 8)) & 1;
}

// Draws a glyph with its file rows bottom-up: file row r lands on layer row
// py + 16 - r, pixel j on column px + 1 + j. Ink becomes grey 255.
void DrawGlyph(uint8_t* out, int n, const FontBuffer& font, int glyph, int px, int py) {
    for (int r = 0; r < kGlyphSize; ++r) {
        const int y = py + kGlyphSize - r;
        if (y < 0 || y >= n) continue;
        for (int j = 0; j < kGlyphSize; ++j) {
            const int x = px + 1 + j;
            if (x < 0 || x >= n || !GlyphInk(font, glyph, r, j)) continue;
            SetGrey(out + (y * n + x) * 4, 255);
        }
    }
}

}  // namespace

void CmdDrwTxt(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    if (!work.font || !work.font->loaded || !args.text) return;
    const int n = work.size;
    int px = args.p[1] * n / 256;
    // The top-left is scaled from p[1] and p[2], and the vertical position is limited to n-16.
    const int py = std::min(args.p[2] * n / 256, n - kGlyphSize);
    uint8_t* out = work.Output();
    // Drawing stops at the terminator or after 31 characters, whichever comes first.
    for (int i = 0; i < kTextCapacity && args.text[i] != '\0'; ++i) {
        const int glyph = GlyphIndex(args.text[i]);
        // Characters without a glyph, and glyphs past the right limit, are skipped, but px still
        // advances by p[3] for each of them.
        if (glyph >= 0 && px <= n - kGlyphSize) DrawGlyph(out, n, *work.font, glyph, px, py);
        px += args.p[3];
    }
}
