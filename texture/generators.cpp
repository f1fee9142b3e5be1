/*
 * Pattern commands that write new content into the output layer, mostly as grey, passing each
 * real-valued step through Sgl so that results follow single-precision rounding. SetColour and
 * SetGrey leave alpha alone. List and Clouds first copy the layer below and clear its colour; the
 * other commands keep whatever alpha the output already held. List and Clouds reseed the work's
 * random generator when one is attached and a local one otherwise, and Clouds keeps its noise map
 * in the scratch buffer.
 */
#include "texture/generators.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/single.h"
#include "texture/generator_rules.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sets blue, green and red of the output layer to 0 after copying the layer
// below, so the alpha of the layer below stays.
void ClearColour(TextureWork& work) {
    CopyLayerBelow(work);
    uint8_t* out = work.Output();
    const size_t pixels = static_cast<size_t>(work.size) * work.size;
    for (size_t i = 0; i < pixels; ++i) SetGrey(out + i * 4, 0);
}

// Shifts a cell centre back into 0..N-1 once, with period N - 1.
double WrapCentre(double c, int n) {
    // With N = 256 the period is 255, so 300 becomes 45 and -10 becomes 245; a centre more than
    // one period outside stays outside.
    if (c > n - 1) c = Sgl(c - (n - 1));
    if (c < 0) c = Sgl(c + (n - 1));
    return c;
}

// Distance shade of one "Cells" pixel: the low 16 bits of the scaled
// distance, shifted right by 5, low 8 bits.
int CellShade(double distance, int scale) {
    // Distance 10 at scale 100 gives 1000 and shade 31; 70000 keeps 4464 in its low 16 bits and
    // gives shade 139, so shades repeat with distance instead of saturating.
    const int q = Truncate(Sgl(distance * scale));
    return LowByte(static_cast<int>((static_cast<uint32_t>(q) & 0xFFFFu) >> 5));
}

// Darkens the pixel to the smaller of its blue byte and `t`, as grey.
void DarkenTo(uint8_t* p, int t) { SetGrey(p, std::min<int>(p[0], t)); }

}  // namespace

// With N = 256, p2 = 64 gives amplitude 64, p3 = 32 gives scale 32, and p4 = 40 gives five cells.
void CmdCells(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const int amplitude = n * args.p[2] / 256;
    const int scale = args.p[3] * 256 / n;
    const int cellCount = args.p[4] / 8;

    // Centres read table[c] and table[c + 4], so the table needs cellCount + 4 entries; with 3
    // cells it holds max(6, 7) = 7.
    std::vector<double> table(std::max(2 * cellCount, cellCount + 4));
    for (size_t j = 0; j < table.size(); ++j) {
        // Degrees are truncated to whole numbers before the sine: p1 = 0 and j = 1 give 1222 / 50
        // = 24.
        const int degrees = static_cast<int>(j) * (args.p[1] + 1222) / 50;
        table[j] = Sgl(std::sin(Sgl(Sgl(degrees * kPi) / 180)) * amplitude);
    }

    uint8_t* out = work.Output();
    // Cells starts white, and DarkenTo only lowers pixels, so where cells overlap the darkest
    // shade wins.
    for (int i = 0; i < n * n; ++i) SetGrey(out + i * 4, 255);

    // Scale 32 gives radius 8160 / 32 = 255; scales of 10 or less use N.
    const int radius = scale > 10 ? 8160 / scale : n;
    const int half = n / 2;
    for (int c = 0; c < cellCount; ++c) {
        const double u = WrapCentre(Sgl(half - table[c]), n);      // row of the centre
        const double v = WrapCentre(Sgl(half - table[c + 4]), n);  // column of the centre
        const int rowEnd = Limit(Truncate(Sgl(u + radius)), 0, n);
        for (int y = Limit(Truncate(Sgl(u - radius)), 0, n); y < rowEnd; ++y) {
            const double dy = Sgl(Sgl(y - u) + 1);
            const double dy2 = Sgl(dy * dy);
            const double span2 = Sgl(radius * radius - dy2);
            // The row offset is measured from y + 1; rows where it exceeds the radius have no
            // span.
            if (span2 < 0) continue;
            const int w = Truncate(SglSqrt(span2));
            auto shade = [&](int x) {
                // The loops limit x to 0..N, so only x = N, one past the row, needs rejecting.
                if (x >= n) return;
                const double dx = Sgl(x - v);
                DarkenTo(out + (y * n + x) * 4, CellShade(SglSqrt(Sgl(Sgl(dx * dx) + dy2)), scale));
            };
            // The left half ends at trunc(v) and the right starts at trunc(v + 1): v = 100.5 with
            // w = 10 draws 91..100 and 101..110.
            const int leftEnd = Limit(Truncate(v), 0, n);
            for (int x = Limit(Truncate(Sgl(v - w)) + 1, 0, n); x <= leftEnd; ++x) shade(x);
            const int rightEnd = Limit(Truncate(Sgl(v + w)), 0, n);
            for (int x = Limit(Truncate(Sgl(v + 1)), 0, n); x <= rightEnd; ++x) shade(x);
        }
    }
}

// Each wave spans 63.5 either side, so grey values run 0..254; frequency is p / 64, so p1 below 64
// makes each row a single grey.
void CmdPlasm(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const double k = Sgl(2 * kPi / n);
    const int freqX = args.p[1] / 64;
    const int freqY = args.p[3] / 64;
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        const double waveY = Sgl(63.5 * std::sin(Sgl((freqY * (n - y) + args.p[4]) * k)));
        for (int x = 0; x < n; ++x) {
            const double waveX = Sgl(63.5 * std::sin(Sgl((freqX * (n - x) + args.p[2]) * k)));
            // Nearest integer, ties to even, as the processor's default rounding.
            const int value = static_cast<int>(std::nearbyint(Sgl(Sgl(waveX + waveY) + 127)));
            SetGrey(out + (y * n + x) * 4, value);
        }
    }
}

void CmdChessField(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    // Square sizes scale with N and are at least one pixel: N = 256 with p1 = 31 gives 32-pixel
    // columns.
    const int w = Limit((args.p[1] + 1) * n / 256, 1, n);
    const int h = Limit((args.p[2] + 1) * n / 256, 1, n);
    uint8_t* out = work.Output();
    // White where the column and row square numbers add to an odd number, so the top-left square
    // is black.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) SetGrey(out + (y * n + x) * 4, (x / w + y / h) % 2 == 1 ? 255 : 0);
}

void CmdMandelbrot(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    // The window starts at p * 0.00125 - 0.777 on each axis and spans p2 * 0.00125 across and p4 *
    // 0.00125 down.
    const double x0 = Sgl(Sgl(args.p[1] * 0.00125) - 0.777);
    const double y0 = Sgl(Sgl(args.p[3] * 0.00125) - 0.777);
    const double stepX = Sgl(Sgl(args.p[2] * 0.00125) / n);
    const double stepY = Sgl(Sgl(args.p[4] * 0.00125) / n);
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double cr = Sgl(x0 + Sgl(x * stepX));
            const double ci = Sgl(y0 + Sgl(y * stepY));
            double zr = cr, zi = ci;
            int count = 0;
            int value = 255;
            // z starts at c and escapes once its squared size exceeds 16; the grey is the step
            // count at escape, and points still inside after 256 steps stay 255.
            for (;;) {
                if (Sgl(Sgl(zr * zr) + Sgl(zi * zi)) > 16) {
                    value = count;
                    break;
                }
                const double nr = Sgl(Sgl(Sgl(zr * zr) - Sgl(zi * zi)) + cr);
                zi = Sgl(Sgl(Sgl(2 * zr) * zi) + ci);
                zr = nr;
                if (++count == 256) break;
            }
            SetGrey(out + (y * n + x) * 4, LowByte(value));
        }
    }
}

void CmdJulia(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    // The constant is the negated parameters in steps of 0.0025, and z starts at (x / N, y / N),
    // covering 0..1 on both axes.
    const double cr = Sgl(-args.p[1] * 0.0025);
    const double ci = Sgl(-args.p[2] * 0.0025);
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double zr = Sgl(static_cast<double>(x) / n);
            double zi = Sgl(static_cast<double>(y) / n);
            double k = 120;
            double m = 1;
            // m comes from before the latest step, so one more step runs after z leaves radius 2;
            // k counts the steps down from 120.
            while (m < 4) {
                m = Sgl(Sgl(zr * zr) + Sgl(zi * zi));
                const double nr = Sgl(Sgl(Sgl(zr * zr) - Sgl(zi * zi)) + cr);
                zi = Sgl(Sgl(Sgl(2 * zr) * zi) + ci);
                zr = nr;
                k = Sgl(k - 1);
                if (k <= 0) break;
            }
            // Fast escapes keep k high and come out dark, points reaching k = 0 give 255, and k =
            // 60 gives 255 - 127 = 128.
            const int value = 255 - Truncate(Sgl(Sgl(k * (1.0 / 120)) * 255));
            SetGrey(out + (y * n + x) * 4, Limit(value, 0, 255));
        }
    }
}

namespace {

// One affine map of the iterated function system: u' = a4*u + a3*v + a5,
// v' = a2*u + a1*v. Coefficients are held in single precision.
struct FernMap {
    double a[6];  // a[1]..a[5]
};

FernMap MakeMap(double a1, double a2, double a3, double a4, double a5) {
    return FernMap{{0, Sgl(a1), Sgl(a2), Sgl(a3), Sgl(a4), Sgl(a5)}};
}

// Picks the map for the draw r (0 <= r < 1); `type` replaces one of the four
// default maps with coefficients built from q[1..5].
FernMap ChooseFernMap(double r, int type, const int* q) {
    auto centred = [&](int i) { return static_cast<double>(q[i] - 128) / 128; };
    // Draw bands: up to 0.1 picks the first map, up to 0.86 the second, up to 0.93 the third, and
    // the rest the fourth.
    if (r <= 0.1) {
        if (type == 2) return MakeMap(centred(1), centred(2), centred(3), centred(4), centred(5));
        return MakeMap(0, 0, 0, 0.16, 0);
    }
    if (r <= 0.86) {
        if (type == 0)
            return MakeMap(centred(1), centred(2), centred(3), centred(4), static_cast<double>(q[5] - 128) / 64);
        return MakeMap(0.85, 0.04, -0.04, 0.85, 1.6);
    }
    if (r <= 0.93) {
        if (type == 1) return MakeMap(centred(1), centred(2), centred(3), centred(4), centred(5));
        return MakeMap(0.2, -0.26, 0.23, 0.22, 1.6);
    }
    // Type 1 replaces both the third and fourth maps, the fourth with a1, a2 and a5 negated.
    if (type == 1) return MakeMap(-centred(1), -centred(2), centred(3), centred(4), -centred(5));
    return MakeMap(-0.15, 0.28, 0.26, 0.24, 0.44);
}

RandomState& WorkRandom(TextureWork& work, RandomState& fallback) {
    return work.random ? *work.random : fallback;
}

}  // namespace

void CmdList(TextureWork& work, const CommandArgs& args) {
    ClearColour(work);
    const int n = work.size;
    const int scaleX = 27 * n / 256, originX = 113 * n / 256;
    const int scaleY = 18 * n / 256, originY = 24 * n / 256;
    RandomState fallback;
    RandomState& random = WorkRandom(work, fallback);
    // Seeding with 0 on every run means equal parameters draw the same fern.
    SeedRandom(random, 0);
    uint8_t* out = work.Output();
    const int* q = &args.p[2];  // q[1..5] = p3..p7
    double u = 0, v = 0;
    // p2 = 10 gives 9999 steps; p2 of 0 or less draws nothing.
    const int steps = args.p[2] * 1000 - 1;
    for (int i = 0; i < steps; ++i) {
        const double r = Sgl(NextRandom(random) / 32768.0);
        const FernMap m = ChooseFernMap(r, args.p[1], q);
        const double nu = Sgl(Sgl(Sgl(m.a[4] * u) + Sgl(m.a[3] * v)) + m.a[5]);
        const double nv = Sgl(Sgl(m.a[2] * u) + Sgl(m.a[1] * v));
        u = nu;
        v = nv;
        const int column = Truncate(Sgl(Sgl(scaleX * v) + originX));
        const int row = Truncate(Sgl(Sgl(scaleY * u) + originY));
        // v picks the column and u the row; row 0 and column 0 are never plotted.
        if (column > 0 && column < n && row > 0 && row < n) SetGrey(out + (row * n + column) * 4, 255);
    }
}

namespace {

// Blends two noise bytes of one map row at fraction f; low 8 bits of the result.
int NoiseRow(const uint8_t* map, int n, int ix, int iy, double f, double rest) {
    const int left = map[static_cast<size_t>(iy) * n + ix];
    const int right = map[static_cast<size_t>(iy) * n + ix + 1];
    // Left 100, right 200 and f = 0.25 give 50 + 75 = 125.
    return LowByte(Truncate(Sgl(Sgl(right * f) + Sgl(left * rest))));
}

}  // namespace

void CmdClouds(TextureWork& work, const CommandArgs& args) {
    ClearColour(work);
    const int n = work.size;
    const int c = 2 * args.p[1] + 16;
    // Seeds 1 and 255 give the same noise.
    const int seed = args.p[2] == 1 ? 255 : args.p[2];
    RandomState fallback;
    RandomState& random = WorkRandom(work, fallback);
    SeedRandom(random, seed);
    const size_t mapBytes = static_cast<size_t>(n + 256) * (n + 256);
    work.scratch.resize(mapBytes);
    uint8_t* map = work.scratch.data();
    for (size_t i = 0; i < mapBytes; ++i) map[i] = static_cast<uint8_t>(LowByte(NextRandom(random) + 47));

    const double layers = args.p[3];
    if (layers <= 1) return;  // the colour is already grey 0
    const int half = n / 2;
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int dx = x - half, dy = y - half;
            double acc = 0;
            for (int i = 1; i < layers; i *= 2) {
                // Octaves i = 1, 2, 4 and onward below p3 zoom around the centre by i * c / p3, at
                // least 1: p1 = 0 and p3 = 8 give zooms 2, 4 and 8.
                const double z = std::max(Sgl((i * c) / layers), 1.0);
                const double sx = Sgl(Sgl(Sgl(dx / z) + half) + i);
                const double sy = Sgl(Sgl(Sgl(dy / z) + half) + i);
                const int ix = Truncate(sx), iy = Truncate(sy);
                const double fx = Sgl(sx - ix), fy = Sgl(sy - iy);
                const double restX = Sgl(1 - fx);
                const int top = NoiseRow(map, n, ix, iy, fx, restX);
                const int bottom = NoiseRow(map, n, ix, iy + 1, fx, restX);
                const int value = Truncate(Sgl(Sgl(top * Sgl(1 - fy)) + Sgl(bottom * fy)));
                // Weights are (i + 2) / p3, adding to 13 / 8 for p3 = 8, so bright noise can pass
                // 255 and is capped below.
                acc = Sgl(acc + Sgl((value * (i + 2)) / layers));
            }
            SetGrey(out + (y * n + x) * 4, std::min(Truncate(acc), 255));
        }
    }
}

void CmdLGradient(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    uint8_t* out = work.Output();
    auto mix = [](int from, int to, double t, double rest) { return Truncate(Sgl(Sgl(to * t) + Sgl(from * rest))); };
    // Each row is one colour, moving from (p1, p2, p3) toward (p4, p5, p6); with N = 256, 0 to 255
    // gives 127 at row 128.
    for (int y = 0; y < n; ++y) {
        const double t = Sgl(static_cast<double>(y) / n);
        const double rest = Sgl(1 - t);
        const int red = mix(args.p[1], args.p[4], t, rest);
        const int green = mix(args.p[2], args.p[5], t, rest);
        const int blue = mix(args.p[3], args.p[6], t, rest);
        for (int x = 0; x < n; ++x) SetColour(out + (y * n + x) * 4, red, green, blue);
    }
}

void CmdRenderScene(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    // Only the 64 scene tables exist, and the grab covers at most 1024 x 1024.
    if (args.p[1] >= 64 || !work.renderScene || n > 1024) return;
    std::vector<uint32_t> grab;
    if (!work.renderScene(args.p[1], args.p[2], n, grab)) return;
    // A short grab sets only its first pixels; the rest keep what the output held.
    const size_t pixels = std::min(grab.size(), static_cast<size_t>(n) * n);
    uint8_t* out = work.Output();
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t word = grab[i];  // A8R8G8B8, bottom row of the picture first
        // The word's top byte is dropped, so alpha is untouched.
        SetColour(out + i * 4, (word >> 16) & 255, (word >> 8) & 255, word & 255);
    }
}
