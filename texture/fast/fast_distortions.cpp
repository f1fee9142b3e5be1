// Fast forms of the pixel-moving commands. "SinDistort", "Lenz", "RotorZoom"
// and "Tiling" compute four source positions per pass in SSE2 float lanes (the
// sines and cosines hoisted into per-row and per-column tables) and fetch the four
// source pixels; "PShift", "RadialPShift", "Map2dPShift", "Roll" and "Mozaic"
// replace their per-pixel divisions and remainders by small tables; "Twirl" keeps
// its three libm calls per pixel and only skips the rows and columns outside its
// circle. Each gives exactly the bytes of its scalar kernel.
#include "texture/fast/fast_kernels.h"

#if defined(__SSE2__)

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/single.h"
#include "texture/catalogue.h"
#include "texture/distortions.h"
#include "texture/fast/fast_distortions.h"
#include "texture/fast/fast_pixels.h"
#include "texture/pixel_rules.h"

namespace {

using namespace fast;
using namespace pixel_rules;

// This converts degrees to radians using 3.14 in place of pi, for the RotorZoom angles. Tiling
// uses kDegreesExact instead, with the full pi.
constexpr double kDegrees314 = 3.14 / 180.0;
// Twirl turns each pixel by turn * 3.14 / 128 radians.
constexpr double kTwirlStep = 3.14 / 128.0;
// SinDistort's phase is y * fy * 3.14 / 5760 radians for a row, and the same with x for a column.
constexpr double kSinStep = 3.14 / 5760.0;
// RotorZoom clamps x, y and zoom to this bound before they enter any product.
constexpr int kRotorLimit = 4096;
constexpr double kDegreesExact = 3.14159265358979323846 / 180.0;

// Rounds n up to a multiple of four, so that float and column tables can be read four entries at a
// time past the row end; for example, n = 5 gives 8.
int PaddedTo4(int n) { return (n + 3) / 4 * 4; }

// The size_t cast makes y * n * 4 be computed without int overflow on large layers.
uint8_t* Row(uint8_t* layer, int n, int y) { return layer + static_cast<size_t>(y) * n * 4; }
const uint8_t* Row(const uint8_t* layer, int n, int y) { return layer + static_cast<size_t>(y) * n * 4; }

// The memcpy reads four bytes at any address, with no alignment needed.
uint32_t LoadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Colour bytes of `from` into the pixel at `to`, its alpha kept.
void CopyColourWord(uint8_t* to, uint32_t from) {
    const uint32_t v = (from & 0x00FFFFFFu) | (LoadPixel(to) & 0xFF000000u);
    std::memcpy(to, &v, 4);
}

// Lanes holding v in -n..2n-1 brought into 0..n-1.
__m128i WrapOnce(__m128i v, int n) {
    const __m128i size = _mm_set1_epi32(n);
    // Adds n to negative lanes, then subtracts n from lanes not below n. For n = 8, -3 becomes 5,
    // 11 becomes 3, and 4 stays 4. Values outside -n..2n-1 come out still outside 0..n-1.
    v = _mm_add_epi32(v, _mm_and_si128(_mm_cmplt_epi32(v, _mm_setzero_si128()), size));
    return _mm_sub_epi32(v, _mm_andnot_si128(_mm_cmplt_epi32(v, size), size));
}

// Lanes where lo <= v < hi (lo <= v for `closedLow`, lo < v otherwise).
__m128 InRange(__m128 v, float lo, float hi, bool closedLow) {
    // Compared lanes become all ones or all zeros; a NaN fails every comparison and so counts as
    // outside.
    const __m128 low = closedLow ? _mm_cmpge_ps(v, _mm_set1_ps(lo)) : _mm_cmpgt_ps(v, _mm_set1_ps(lo));
    return _mm_and_ps(low, _mm_cmplt_ps(v, _mm_set1_ps(hi)));
}

// The source pixels at the truncated positions (sx, sy) where `valid`, zero elsewhere.
__m128i GatherValid(const uint8_t* layer, int n, __m128 sx, __m128 sy, __m128 valid) {
    // Invalid lanes have their coordinates zeroed before indexing, so the gather reads pixel (0,
    // 0) inside the layer rather than a truncated out-of-range position; those lanes are then
    // cleared to zero.
    const __m128i mask = _mm_castps_si128(valid);
    const __m128i x = _mm_and_si128(_mm_cvttps_epi32(sx), mask);
    const __m128i y = _mm_and_si128(_mm_cvttps_epi32(sy), mask);
    return _mm_and_si128(GatherPixels(layer, PixelIndex(x, y, n)), mask);
}

// ---- SinDistort: one sine per row and one per column.

void FastSinDistort(TextureWork& work, const CommandArgs& given) {
    // Without the layers in place the command returns at once, leaving the output untouched.
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    // Amplitudes and frequencies are scaled from parameter units to the layer. For n = 256, p1 =
    // 64 and p2 = 10 give ax = 64 and fx = 10; for n = 128 they give ax = 32 and fx = 20, so the
    // wave keeps its shape across sizes.
    const int ax = n * args.p[1] / 256;
    const int fx = args.p[2] * 256 / n;
    const int ay = n * args.p[3] / 256;
    const int fy = args.p[4] * 256 / n;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    // Extra lanes past the row repeat its last column, so their positions stay inside.
    const int padded = PaddedTo4(n);
    std::vector<float> waveX(padded);
    std::vector<int32_t> column(padded);
    for (int x = 0; x < padded; ++x) {
        column[x] = std::min(x, n - 1);
        // waveX[x] is the row offset that column x adds to y, rounded to single precision. Padding
        // columns repeat column n - 1, so their values are ordinary ones.
        waveX[x] = static_cast<float>(Sgl(ax * std::sin(Sgl(column[x] * fx * kSinStep))));
    }
    // |ax|, |ay| < n: every position before wrapping lies in -n..2n-1.
    for (int y = 0; y < n; ++y) {
        // The row's own sine shifts the source column for the whole row, while the column's sine
        // in waveX shifts the source row. The two waves cross their axes.
        const int shift = Trunc(Sgl(ay * std::sin(Sgl(y * fy * kSinStep))));
        const __m128 row = _mm_set1_ps(static_cast<float>(y));
        ForEachQuad(Row(out, n, y), n, [&](int x, __m128i pixels) {
            const __m128i cols = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&column[x]));
            const __m128i srcX = WrapOnce(_mm_add_epi32(cols, _mm_set1_epi32(shift)), n);
            // The sum is truncated toward zero before wrapping. For example, waveX = -2.5 at y = 1
            // gives -1.5, which truncates to -1 and then wraps to n - 1.
            const __m128i srcY = WrapOnce(_mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(&waveX[x]), row)), n);
            return ColourWithAlphaOf(GatherPixels(below, PixelIndex(srcX, srcY, n)), pixels);
        });
    }
}

// ---- Twirl: the angle, its cosine and its sine stay per pixel; only pixels of
// the circle are visited (for integers k and r <= 1024, sqrt(k) rounded to single
// precision exceeds r exactly when k > r * r).

void FastTwirl(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // CopyLayerBelow runs first. Afterwards, only pixels of the circle whose source lies inside
    // the layer are written.
    CopyLayerBelow(work);
    const int n = work.size;
    // Centre and radius are scaled from 0..255 parameters to pixels; for example, n = 256 and p5 =
    // 64 give a radius of 64. Rotation and force are centred on 128.
    const int cx = n * args.p[1] / 256;
    const int cy = n * args.p[2] / 256;
    const int radius = n * args.p[5] / 256;
    const int rotation = args.p[3] - 128;
    const int force = args.p[4] - 128;
    // A zero radius leaves only the copy, and it keeps the later division by radius from dividing
    // by zero.
    if (radius == 0) return;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    const int r2 = radius * radius;
    for (int y = std::max(0, cy - radius); y < std::min(n, cy + radius + 1); ++y) {
        const int dy = y - cy;
        // reach is the circle's half-width on this row. The column range below adds one column on
        // the left and two on the right, and the test on d decides each pixel.
        const int reach = static_cast<int>(std::sqrt(static_cast<double>(r2 - dy * dy)));
        for (int x = std::max(0, cx - reach - 1); x < std::min(n, cx + reach + 2); ++x) {
            const int dx = x - cx;
            const double d = SglSqrt(dx * dx + dy * dy);
            if (d > radius) continue;
            // turn falls from rotation + force at the centre to rotation at the rim. For example,
            // rotation 0, force 64, radius 64 and d 32 give turn 32, which is 32 * 3.14 / 128
            // radians.
            const double turn = Sgl(rotation + Sgl(Sgl(force * Sgl(radius - d)) / radius));
            // The source is the pixel's own polar position about (cx, cy) turned by that angle,
            // with a Sgl rounding after each step.
            const double a = Sgl(std::atan2(dy, dx) + Sgl(turn * kTwirlStep));
            const double sx = Sgl(Sgl(std::cos(a) * d) + cx);
            const double sy = Sgl(Sgl(std::sin(a) * d) + cy);
            // A source outside 0..n leaves the copied pixel. A checked value below n truncates to
            // at most n - 1, so the read index stays in the layer.
            if (sx >= 0 && sx < n && sy >= 0 && sy < n)
                CopyColour(out + (static_cast<size_t>(y) * n + x) * 4,
                           below + (static_cast<size_t>(Trunc(sy)) * n + Trunc(sx)) * 4);
        }
    }
}

// ---- Lenz: four pixels per pass.

void FastLenz(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int cx = n * args.p[1] / 256;
    const int cy = n * args.p[2] / 256;
    int radius = n * args.p[4] / 256;
    // Raising a zero radius to 1 keeps the division by radiusLanes from dividing by zero.
    if (radius == 0) radius = 1;
    // The integer division truncates toward zero: p3 = 0 gives -4, p3 = 255 gives 3, and p3 = 140
    // gives 0.
    const int force = (args.p[3] - 128) / 32;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    const __m128 centreX = _mm_set1_ps(static_cast<float>(cx)), centreY = _mm_set1_ps(static_cast<float>(cy));
    const __m128 radiusLanes = _mm_set1_ps(static_cast<float>(radius));
    const __m128 forceLanes = _mm_set1_ps(static_cast<float>(force));
    const float size = static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        const int dy = y - cy;
        if (dy * dy > radius * radius) continue;  // no pixel of this row is inside
        const __m128 dyLanes = _mm_set1_ps(static_cast<float>(dy));
        const __m128 dy2 = _mm_set1_ps(static_cast<float>(dy * dy));
        ForEachQuad(Row(out, n, y), n, [&](int x, __m128i pixels) {
            const __m128 dx = _mm_sub_ps(ColumnLanes(x), centreX);
            const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2));
            // Pixels with d <= radius are inside. A quad with no inside lane returns its pixels
            // unchanged and skips the division.
            const __m128 inside = _mm_cmple_ps(d, radiusLanes);
            if (!_mm_movemask_ps(inside)) return pixels;
            // s scales the offset from the centre: s = 1 + force * (radius - d) / radius, which is
            // 1 + force at the centre and 1 at the rim. For example, force 2, radius 10 and d 5
            // give s = 2, a source twice as far out.
            const __m128 s = _mm_add_ps(
                _mm_set1_ps(1), _mm_div_ps(_mm_mul_ps(forceLanes, _mm_sub_ps(radiusLanes, d)), radiusLanes));
            const __m128 sx = _mm_add_ps(_mm_mul_ps(s, dx), centreX);
            const __m128 sy = _mm_add_ps(_mm_mul_ps(s, dyLanes), centreY);
            // A lane outside the circle, or with a source outside the layer, must keep its copied
            // pixel. valid therefore gates both the gather and the final Select.
            const __m128 valid = _mm_and_ps(inside, _mm_and_ps(InRange(sx, 0, size, true), InRange(sy, 0, size, true)));
            const __m128i sample = ColourWithAlphaOf(GatherValid(below, n, sx, sy, valid), pixels);
            return Select(_mm_castps_si128(valid), sample, pixels);
        });
    }
}

// The transform reads the layer below and writes the output, using the limited parameters in their
// given order.
void FastRotorZoom(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    FastRotorZoomTransform(work.Below(), work.Output(), work.size, args.p[1], args.p[2], args.p[3], args.p[4],
                           args.p[5], args.p[6]);
}

// ---- Roll and Mozaic: the source column of every output column from a table.

// Copies the colour of below(column[x], sourceRow) into out(x, y) for a whole row.
void CopyRowColours(uint8_t* to, const uint8_t* from, const int* column, int n) {
    for (int x = 0; x < n; ++x) CopyColourWord(to + x * 4, LoadPixel(from + column[x] * 4));
}

void FastRollOutput(TextureWork& work, int px, int py, int flip) {
    // The copy happens before the flip check, so a flip outside 0..3 leaves just the copy of the
    // layer below.
    CopyLayerBelow(work);
    const int n = work.size;
    const int h = n / 2;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    if (flip < 0 || flip > 3) return;
    // Shifts are turned from 0..255 parameters into pixels. For example, with n = 256, px = 63
    // gives sx = 64, and py = 63 gives sy = 256 - 128 - 64 = 64.
    const int sx = (px + 1) * n / 256;
    const int sy = n - h - (py + 1) * n / 256;
    std::vector<int> column(n);
    // Bit 0 of flip mirrors columns by filling the table in reverse. Output column n - 1 - x then
    // reads Wrap(x + sx, n).
    for (int x = 0; x < n; ++x) column[(flip & 1) ? n - 1 - x : x] = Wrap(x + sx, n);
    for (int y = 0; y < n; ++y) {
        // Bit 1 mirrors rows. The source row is Wrap(y + 2 * sy, n), twice the column shift in
        // rows.
        const int toY = (flip & 2) ? n - 1 - y : y;
        CopyRowColours(Row(out, n, toY), Row(below, n, Wrap(y + 2 * sy, n)), column.data(), n);
    }
}

void FastRoll(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    FastRollOutput(work, args.p[1], args.p[2], args.p[3]);
}

void FastMozaic(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    // Output column x reads x * m % n, and rows read likewise. For example, n = 8 and m = 3 give
    // columns 0 3 6 1 4 7 2 5, while m = 2 gives 0 2 4 6 0 2 4 6, two halved copies.
    const int m = args.p[1] + 1;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    std::vector<int> column(n);
    for (int x = 0; x < n; ++x) column[x] = x * m % n;
    for (int y = 0; y < n; ++y) CopyRowColours(Row(out, n, y), Row(below, n, y * m % n), column.data(), n);
}

// ---- Tiling: per angle, the four rotated products in row and column tables.

void FastTiling(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // The unflipped roll is built in the output, which the gathers then read as rolled. For that
    // reason the result is assembled in scratch and copied over only at the end.
    FastRollOutput(work, args.p[1], args.p[2], 0);
    const int n = work.size;
    const int h = n / 2;
    const int mixType = args.p[4];
    const uint8_t* rolled = work.Output();
    work.scratch.assign(work.LayerBytes(), 0);
    uint8_t* acc = work.scratch.data();
    // The accumulator starts with zero colour and the rolled layer's alpha bytes.
    for (size_t i = 0; i < static_cast<size_t>(n) * n; ++i) acc[i * 4 + 3] = rolled[i * 4 + 3];

    // The angle step in degrees has a floor of 15, so there are at most 24 angles. p3 = 128 gives
    // 180, which means angles 0 and 180 only.
    int step = args.p[3] * 360 / 256;
    if (step < 15) step = 15;
    // Other mix types leave the accumulator as it is.
    if (mixType == 0 || mixType == 1) {
        const int padded = PaddedTo4(n);
        std::vector<float> cosX(padded), sinX(padded), cosY(n), sinY(n);
        const float limit = static_cast<float>(n);
        const __m128 centre = _mm_set1_ps(static_cast<float>(h));
        for (int angle = 0; angle < 360; angle += step) {
            const double rad = Sgl(angle * kDegreesExact);
            const double c = std::cos(rad);
            const double s = std::sin(rad);
            // The column tables cover the padded width so that the last quad's loads stay inside;
            // the row tables need only n entries.
            for (int t = 0; t < padded; ++t) {
                cosX[t] = static_cast<float>(Sgl((t - h) * c));
                sinX[t] = static_cast<float>(Sgl((t - h) * s));
            }
            for (int t = 0; t < n; ++t) {
                cosY[t] = static_cast<float>(Sgl((t - h) * c));
                sinY[t] = static_cast<float>(Sgl((t - h) * s));
            }
            for (int y = 0; y < n; ++y) {
                const __m128 cy = _mm_set1_ps(cosY[y]), sy = _mm_set1_ps(sinY[y]);
                ForEachQuad(Row(acc, n, y), n, [&](int x, __m128i to) {
                    // The source point is the pixel rotated about (h, h): px = (x - h) * c - (y -
                    // h) * s + h and py = (y - h) * c + (x - h) * s + h, with each product rounded
                    // to single in the tables.
                    const __m128 px = _mm_add_ps(_mm_sub_ps(_mm_loadu_ps(&cosX[x]), sy), centre);
                    const __m128 py = _mm_add_ps(_mm_add_ps(cy, _mm_loadu_ps(&sinX[x])), centre);
                    // Both lower bounds are open here, so a source coordinate of exactly 0 counts
                    // as outside, unlike in Lenz and RotorZoom.
                    const __m128 valid = _mm_and_ps(InRange(px, 0, limit, false), InRange(py, 0, limit, false));
                    const __m128i sample = GatherValid(rolled, n, px, py, valid);
                    // Type 0 sums the rotated copies with byte saturation, alpha bytes included.
                    // Type 1 takes the byte maximum and passes it through ColourWithAlphaOf
                    // together with the accumulator pixels.
                    if (mixType == 0) return _mm_adds_epu8(to, sample);
                    return ColourWithAlphaOf(_mm_max_epu8(to, sample), to);
                });
            }
        }
    }
    // The output is overwritten only here, after every angle, because all the gathers read the
    // rolled layer from it.
    std::memcpy(work.Output(), acc, work.LayerBytes());
}

// ---- PShift, RadialPShift: channel shifts with table lookups.

// The grey blend of the shifted channels: s * saturation / 255 + grey(sum).
struct GreyBlend {
    // scaled[s] is the share of a shifted channel that is kept; saturation 255 gives s unchanged.
    int scaled[256];
    // grey[sum] spreads the three channels' sum back over them. For example, saturation 0 and
    // channels 30, 60 and 90 give grey[180] = 60 and scaled zero, so all three become 60.
    int grey[766];
    explicit GreyBlend(int saturation) {
        for (int s = 0; s < 256; ++s) scaled[s] = s * saturation / 255;
        for (int sum = 0; sum < 766; ++sum) grey[sum] = (sum * (255 - saturation)) / 765;
    }
    void Store(uint8_t* to, const int s[3]) const {
        const int g = grey[s[0] + s[1] + s[2]];
        // For saturation in 0..255 the sum is at most saturation + (255 - saturation), so the byte
        // cast cannot wrap. Only bytes 0..2 are written, and the fourth byte of the output pixel
        // keeps its value.
        for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(scaled[s[c]] + g);
    }
};

void FastPShift(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    const int total = n * n;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    int offset[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) offset[c][v] = v * (n * args.p[1 + c] / 256) / 64;
    const GreyBlend blend(args.p[4]);
    for (int i = 0; i < total; ++i) {
        const uint8_t* own = below + static_cast<size_t>(i) * 4;
        int s[3];
        for (int c = 0; c < 3; ++c) {
            int src = i + offset[c][own[c]];
            // Reads past the last pixel wrap to the start, and the remainder is taken only when it
            // is needed.
            if (src >= total) src %= total;
            // Each channel comes from its own shifted pixel, so the channels separate wherever
            // their values differ.
            s[c] = below[static_cast<size_t>(src) * 4 + c];
        }
        blend.Store(out + static_cast<size_t>(i) * 4, s);
    }
}

// Source coordinate of every coordinate t for every channel value: with
// z = v * k + 65536 >= 65536, q(m) = m * 65536 / z grows by at most one per
// step of m, so it is counted up instead of divided.
std::vector<uint16_t> RadialTable(int n, int k) {
    const int h = n / 2;
    std::vector<uint16_t> table(static_cast<size_t>(256) * n);
    // q[m] becomes m * 65536 / z rounded down, for m = 0..h.
    std::vector<int> q(h + 1);
    for (int v = 0; v < 256; ++v) {
        const int z = v * k + 65536;
        int quotient = 0, remainder = 0;
        q[0] = 0;
        // remainder holds m * 65536 - quotient * z. Since 65536 <= z, one subtraction per step
        // brings it back below z. For example, z = 131072 gives q = 0, 0, 1, 1, 2 for m = 0..4.
        for (int m = 1; m <= h; ++m) {
            remainder += 65536;
            if (remainder >= z) {
                remainder -= z;
                ++quotient;
            }
            q[m] = quotient;
        }
        uint16_t* row = &table[static_cast<size_t>(v) * n];
        // A coordinate t maps to h plus or minus q[|t - h|], clamped to 0..n-1. A larger channel
        // value makes z larger and so pulls the source nearer the centre.
        for (int t = 0; t < n; ++t) row[t] = static_cast<uint16_t>(Limit((t >= h ? q[t - h] : -q[h - t]) + h, 0, n - 1));
    }
    return table;
}

void FastRadialPShift(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    std::vector<uint16_t> tables[3];
    const uint16_t* source[3];
    for (int c = 0; c < 3; ++c) {
        // Channels with equal k share one table. A later channel points into an earlier entry of
        // tables, which stays unchanged for the rest of the function.
        const int k = n * args.p[1 + c] / 256;
        int same = -1;
        for (int e = 0; e < c; ++e)
            if (n * args.p[1 + e] / 256 == k) same = e;
        if (same < 0) tables[c] = RadialTable(n, k);
        source[c] = same < 0 ? tables[c].data() : source[same];
    }
    const GreyBlend blend(args.p[4]);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint8_t* own = below + (static_cast<size_t>(y) * n + x) * 4;
            int s[3];
            for (int c = 0; c < 3; ++c) {
                const uint16_t* t = source[c] + static_cast<size_t>(own[c]) * n;
                // Row and column both use the same table row, chosen by the pixel's own value of
                // that channel, so the shift runs along the line through (h, h).
                s[c] = below[(static_cast<size_t>(t[y]) * n + t[x]) * 4 + c];
            }
            blend.Store(out + (static_cast<size_t>(y) * n + x) * 4, s);
        }
    }
}

// ---- Map2dPShift, Map2dPShift2: the displacement of each map byte and the wrap
// of each reachable coordinate from tables.

struct ShiftAxis {
    int shift[256];         // (m - h) * amp / 128 + offset - lowest
    std::vector<int> wrap;  // wrap[v - lowest] = Wrap(v, n)
    ShiftAxis(int n, int amp, int offset) {
        const int h = n / 2;
        // lo and hi bound the shift over all 256 map bytes. After lo is subtracted, every shift is
        // a non-negative index into wrap.
        int lo = 0, hi = 0;
        for (int m = 0; m < 256; ++m) {
            // The zero shift sits at m = h. For example, n = 256, amp 64 and offset 0 give shift
            // -64 for m = 0 and 0 for m = 128.
            shift[m] = (m - h) * amp / 128 + offset;
            lo = m == 0 ? shift[m] : std::min(lo, shift[m]);
            hi = m == 0 ? shift[m] : std::max(hi, shift[m]);
        }
        for (int& s : shift) s -= lo;
        // The index shift[m] + x, with x in 0..n-1, reaches at most hi - lo + n - 1, hence the
        // size of this table.
        wrap.resize(static_cast<size_t>(hi - lo) + n);
        for (size_t i = 0; i < wrap.size(); ++i) wrap[i] = Wrap(static_cast<int>(i) + lo, n);
    }
};

void FastMapShift(TextureWork& work, int stage, int ampX, int offX, int ampY, int offY) {
    const int n = work.size;
    // The map layer is chosen by stage through SourceStage. Byte 0 of each map pixel drives x, and
    // byte 1 drives y.
    const uint8_t* map = work.Layer(SourceStage(work, stage));
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    const ShiftAxis axisX(n, ampX, offX), axisY(n, ampY, offY);
    for (int y = 0; y < n; ++y) {
        const uint8_t* m = Row(map, n, y);
        uint8_t* to = Row(out, n, y);
        for (int x = 0; x < n; ++x) {
            // Two lookups give Wrap((m - h) * amp / 128 + offset + x, n) with no division or wrap
            // per pixel.
            const int srcX = axisX.wrap[axisX.shift[m[x * 4]] + x];
            const int srcY = axisY.wrap[axisY.shift[m[x * 4 + 1]] + y];
            CopyColourWord(to + x * 4, LoadPixel(below + (static_cast<size_t>(srcY) * n + srcX) * 4));
        }
    }
}

void FastMap2dPShift(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // Map2dPShift is the offset-free form; Map2dPShift2 also passes p3 and p5 as offsets.
    FastMapShift(work, args.p[1], args.p[2], 0, args.p[3], 0);
}

void FastMap2dPShift2(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    FastMapShift(work, args.p[1], args.p[2], args.p[3], args.p[4], args.p[5]);
}

}  // namespace

// ---- RotorZoom: per-column and per-row parts of both coordinates in tables.

void FastRotorZoomTransform(const uint8_t* source, uint8_t* target, int size, int x, int y, int rotation, int zoom,
                            int xDeform, int yDeform) {
    using namespace fast;
    using namespace pixel_rules;
    // The deform factors go into float lanes, exact up to 2^24; pixel indices are
    // formed from 16-bit coordinates.
    constexpr int kExactFloat = 1 << 24;
    // Outside these bounds the float lanes and 16-bit coordinates could not reproduce the scalar
    // transform, so the whole call goes to it instead.
    if (xDeform < -kExactFloat || xDeform > kExactFloat || yDeform < -kExactFloat || yDeform > kExactFloat ||
        size > 32767) {
        RotorZoomTransform(source, target, size, x, y, rotation, zoom, xDeform, yDeform);
        return;
    }
    const int n = size;
    const int h = n / 2;
    // A size below 1 writes nothing.
    if (n < 1) return;
    x = Limit(x, -kRotorLimit, kRotorLimit);
    y = Limit(y, -kRotorLimit, kRotorLimit);
    zoom = Limit(zoom, -kRotorLimit, kRotorLimit);
    // Translation in pixels. For example, n = 256 with x = 255 gives 0, and x = 127 gives -(128 *
    // 256) / 256 = -128.
    const int tx = Trunc(Sgl(Sgl(-(255.0 - x) * n) / 256));
    const int ty = Trunc(Sgl(Sgl(-(255.0 - y) * n) / 256));
    // ox and oy are the corner's offset from the centre after translation, times zoom / 64. For
    // example, h = 128, tx = 0 and zoom = 64 give -128.
    const int ox = Trunc(Sgl(Sgl(static_cast<double>(-h - tx) * zoom) / 64));
    const int oy = Trunc(Sgl(Sgl(static_cast<double>(-h - ty) * zoom) / 64));

    // rotation counts 1.40625 degrees a step, so 256 steps make 360 degrees.
    const double degrees = Sgl(rotation * 1.40625);
    const double theta = Sgl(degrees * kDegrees314);
    const double phi = Sgl(Sgl(degrees - 45) * kDegrees314);
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    // dU and dV are the change of the source coordinates per column, and crossed per row: zoom /
    // 64 times the cosine and the sine.
    const double dU = Sgl(Sgl(zoom * cosT) / 64);
    const double dV = Sgl(Sgl(zoom * sinT) / 64);
    // a and b move the start along the angle phi = degrees - 45, by 0.0109375 * n * zoom.
    const double scale = Sgl(Sgl(0.0109375 * n) * zoom);
    const double a = Sgl(scale * std::sin(phi));
    const double b = Sgl(scale * std::cos(phi));
    const double u0 = Sgl(Sgl(Sgl(h + Sgl(ox * cosT)) - Sgl(oy * sinT)) + a);
    const double v0 = Sgl(Sgl(Sgl(h + Sgl(ox * sinT)) + Sgl(oy * cosT)) - b);

    const int padded = PaddedTo4(n);
    std::vector<float> uColumn(padded), vColumn(padded);
    // Each entry is rounded per column. The padded entries keep the last quad's loads inside the
    // table.
    for (int col = 0; col < padded; ++col) {
        uColumn[col] = static_cast<float>(Sgl(u0 + Sgl(col * dU)));
        vColumn[col] = static_cast<float>(Sgl(v0 + Sgl(col * dV)));
    }
    const __m128 xScale = _mm_set1_ps(static_cast<float>(xDeform)), yScale = _mm_set1_ps(static_cast<float>(yDeform));
    const __m128 sixtyFourth = _mm_set1_ps(1.0f / 64);  // exact: x / 64 and x * 2^-6 round alike
    const float limit = static_cast<float>(n);
    for (int row = 0; row < n; ++row) {
        // Across the layer, u = u0 + col * dU - row * dV and v = v0 + col * dV + row * dU.
        const __m128 rowV = _mm_set1_ps(static_cast<float>(Sgl(row * dV)));
        const __m128 rowU = _mm_set1_ps(static_cast<float>(Sgl(row * dU)));
        ForEachQuad(Row(target, n, row), n, [&](int col, __m128i pixels) {
            const __m128 u = _mm_sub_ps(_mm_loadu_ps(&uColumn[col]), rowV);
            const __m128 v = _mm_add_ps(_mm_loadu_ps(&vColumn[col]), rowU);
            // The deform scales after rotation: xDeform 64 leaves u as it is, and 128 doubles it.
            const __m128 su = _mm_mul_ps(_mm_mul_ps(xScale, u), sixtyFourth);
            const __m128 sv = _mm_mul_ps(_mm_mul_ps(yScale, v), sixtyFourth);
            // A lane whose source falls outside 0..n gathers zero colour rather than keeping the
            // target pixel as Lenz does.
            const __m128 valid = _mm_and_ps(InRange(su, 0, limit, true), InRange(sv, 0, limit, true));
            return ColourWithAlphaOf(GatherValid(source, n, su, sv, valid), pixels);
        });
    }
}

CommandKernel FastDistortionKernel(int command) {
    // The fast kernel is found by comparing the scalar kernel that KernelFor returns. Any other
    // command, including one with no scalar kernel, gives nullptr.
    const CommandKernel scalar = KernelFor(command);
    if (scalar == CmdSinDistort) return FastSinDistort;
    if (scalar == CmdTwirl) return FastTwirl;
    if (scalar == CmdLenz) return FastLenz;
    if (scalar == CmdRotorZoom) return FastRotorZoom;
    if (scalar == CmdRoll) return FastRoll;
    if (scalar == CmdTiling) return FastTiling;
    if (scalar == CmdMozaic) return FastMozaic;
    if (scalar == CmdPShift) return FastPShift;
    if (scalar == CmdRadialPShift) return FastRadialPShift;
    if (scalar == CmdMap2dPShift) return FastMap2dPShift;
    if (scalar == CmdMap2dPShift2) return FastMap2dPShift2;
    return nullptr;
}

#else

// Without SSE2 every command gives nullptr, so no fast distortion kernel is offered.
CommandKernel FastDistortionKernel(int) { return nullptr; }

#endif
