/*
 * Implements the commands that rebuild the output layer by reading the layer below at moved
 * positions: waves, twirl, lens, rotation and zoom, rolling, tiling, mosaic and per-channel
 * shifts. Each command first checks LayersReady and then works on a copy of its parameters from
 * LimitParameters, read from p[1] upward. Most commands turn a 0..255 position into pixels as
 * n*p/256. Twirl, Lenz, Mozaic and the roll start from CopyLayerBelow, so pixels they skip keep
 * the layer below. RotorZoomTransform works on bare buffers and a size rather than on a
 * TextureWork.
 */
#include "texture/distortions.h"

#include <cmath>
#include <cstring>

#include "common/single.h"
#include "texture/pixel_rules.h"

using namespace pixel_rules;

namespace {

// Degrees to radians the way the textures were designed: 3.14/180, not pi/180.
constexpr double kDegrees314 = 3.14 / 180.0;
// "Twirl" angle step per unit of rotation and force: 3.14/128.
constexpr double kTwirlStep = 3.14 / 128.0;
// "SinDistort" phase step: 3.14/5760.
constexpr double kSinStep = 3.14 / 5760.0;
// Bound for the transform's integer parameters when called outside the 0..255 range.
constexpr int kRotorLimit = 4096;
// "Tiling" rotates with the true factor pi/180.
constexpr double kDegreesExact = 3.14159265358979323846 / 180.0;

const uint8_t* Pixel(const uint8_t* layer, int size, int x, int y) {
    // The offset is formed in size_t so y*size cannot overflow int on large layers; each pixel is
    // four bytes.
    return layer + (static_cast<size_t>(y) * size + x) * 4;
}

uint8_t* Pixel(uint8_t* layer, int size, int x, int y) {
    return layer + (static_cast<size_t>(y) * size + x) * 4;
}

// Roll of the output layer: a copy of the layer below moved by (sx, 2*sy) and
// mirrored by `flip`; flips other than 0..3 leave the copy as it is.
void RollOutput(TextureWork& work, int px, int py, int flip) {
    CopyLayerBelow(work);
    const int n = work.size;
    const int h = n / 2;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    // The copy is made before this test, so a flip outside 0..3 leaves the output as an unshifted
    // copy.
    if (flip < 0 || flip > 3) return;
    // For n = 256, px 0 shifts by 1 and px 255 by 256, a full layer width; py 127 gives sy = 256 -
    // 128 - 128 = 0, and the vertical shift is twice sy.
    const int sx = (px + 1) * n / 256;
    const int sy = n - h - (py + 1) * n / 256;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int srcX = Wrap(x + sx, n);
            const int srcY = Wrap(y + 2 * sy, n);
            // The mirroring is applied to the destination, so the source shift is taken before the
            // flip; bit 1 mirrors columns and bit 2 mirrors rows.
            const int toX = (flip & 1) ? n - 1 - x : x;
            const int toY = (flip & 2) ? n - 1 - y : y;
            CopyColour(Pixel(out, n, toX, toY), Pixel(below, n, srcX, srcY));
        }
    }
}

// Blends the shifted channels s[0..2] (blue, green, red) toward their grey
// average by `saturation` (255 keeps them, 0 gives the grey) and stores them.
void StoreGreyBlend(uint8_t* to, const int s[3], int saturation) {
    // Example: s = 30, 60, 90 with saturation 128 gives grey 180*127/765 = 29 and stores 44, 59
    // and 74; the fourth byte is not written.
    const int grey = ((s[0] + s[1] + s[2]) * (255 - saturation)) / 765;
    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(s[c] * saturation / 255 + grey);
}

// Displacement by a map layer: each pixel reads the layer below at its own
// position moved by the map's blue and green bytes (neutral value h).
void MapShift(TextureWork& work, int stage, int ampX, int offX, int ampY, int offY) {
    const int n = work.size;
    const int h = n / 2;
    const uint8_t* map = work.Layer(SourceStage(work, stage));
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint8_t* m = Pixel(map, n, x, y);
            // A map byte equal to h leaves the pixel in place; with n = 256 and amp 128, a blue
            // byte of 192 reads 64 pixels to the right.
            const int srcX = Wrap((m[0] - h) * ampX / 128 + x + offX, n);
            const int srcY = Wrap((m[1] - h) * ampY / 128 + y + offY, n);
            CopyColour(Pixel(out, n, x, y), Pixel(below, n, srcX, srcY));
        }
    }
}

}  // namespace

void CmdSinDistort(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    // Amplitudes are in pixels and frequencies are scaled by 256/n, so on a 256-pixel layer the
    // frequency parameter is used as given.
    const int ax = n * args.p[1] / 256;
    const int fx = args.p[2] * 256 / n;
    const int ay = n * args.p[3] / 256;
    const int fy = args.p[4] * 256 / n;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The horizontal shift follows the row through ay and fy, and the vertical shift
            // follows the column through ax and fx. With fx 64 on a 256-pixel layer, column 90
            // reaches 90*64*3.14/5760 = 3.14 radians.
            const int srcX = Wrap(x + Trunc(Sgl(ay * std::sin(Sgl(y * fy * kSinStep)))), n);
            const int srcY = Wrap(Trunc(Sgl(Sgl(ax * std::sin(Sgl(x * fx * kSinStep))) + y)), n);
            CopyColour(Pixel(out, n, x, y), Pixel(below, n, srcX, srcY));
        }
    }
}

void CmdTwirl(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int cx = n * args.p[1] / 256;
    const int cy = n * args.p[2] / 256;
    const int radius = n * args.p[5] / 256;
    const int rotation = args.p[3] - 128;
    const int force = args.p[4] - 128;
    // With no radius only the centre qualifies, and its angle is undefined: it keeps its colour.
    if (radius == 0) return;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int dx = x - cx;
            const int dy = y - cy;
            const double d = SglSqrt(dx * dx + dy * dy);
            // Pixels lying exactly on the radius still qualify.
            if (d > radius) continue;
            // The turn equals rotation at the rim and rotation plus force at the centre; one unit
            // turns by 3.14/128 radians, so rotation 64 at the rim is about a quarter turn.
            const double turn = Sgl(rotation + Sgl(Sgl(force * Sgl(radius - d)) / radius));
            const double a = Sgl(std::atan2(dy, dx) + Sgl(turn * kTwirlStep));
            const double sx = Sgl(Sgl(std::cos(a) * d) + cx);
            const double sy = Sgl(Sgl(std::sin(a) * d) + cy);
            // A source position outside the layer leaves the copied pixel from below in place.
            if (sx >= 0 && sx < n && sy >= 0 && sy < n)
                CopyColour(Pixel(out, n, x, y), Pixel(below, n, Trunc(sx), Trunc(sy)));
        }
    }
}

void CmdLenz(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int cx = n * args.p[1] / 256;
    const int cy = n * args.p[2] / 256;
    int radius = n * args.p[4] / 256;
    // Raising a zero radius to 1 keeps the divisions below away from zero.
    if (radius == 0) radius = 1;
    const int force = (args.p[3] - 128) / 32;  // integer quotient: -4..3
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int dx = x - cx;
            const int dy = y - cy;
            const double d = SglSqrt(dx * dx + dy * dy);
            if (d > radius) continue;
            // The scale is 1 at the rim and 1 + force at the centre. Parameter 128 gives force 0
            // and no change; 192 gives 3, reading three times farther from the centre; 0 gives -3,
            // reading through the opposite side.
            const double s = Sgl(1 + Sgl(Sgl(force * Sgl(radius - d)) / radius));
            const double sx = Sgl(Sgl(s * dx) + cx);
            const double sy = Sgl(Sgl(s * dy) + cy);
            if (sx >= 0 && sx < n && sy >= 0 && sy < n)
                CopyColour(Pixel(out, n, x, y), Pixel(below, n, Trunc(sx), Trunc(sy)));
        }
    }
}

void RotorZoomTransform(const uint8_t* source, uint8_t* target, int size, int x, int y, int rotation, int zoom,
                        int xDeform, int yDeform) {
    const int n = size;
    const int h = n / 2;
    if (n < 1) return;
    // Callers pass 0..255; wider values are limited so that no integer step can overflow.
    x = Limit(x, -kRotorLimit, kRotorLimit);
    y = Limit(y, -kRotorLimit, kRotorLimit);
    zoom = Limit(zoom, -kRotorLimit, kRotorLimit);
    // x = 255 gives tx 0, and a smaller x makes tx more negative by about (255 - x)*n/256 pixels;
    // rotation and the deforms are not limited, since they enter only floating-point products.
    const int tx = Trunc(Sgl(Sgl(-(255.0 - x) * n) / 256));
    const int ty = Trunc(Sgl(Sgl(-(255.0 - y) * n) / 256));
    const int ox = Trunc(Sgl(Sgl(static_cast<double>(-h - tx) * zoom) / 64));
    const int oy = Trunc(Sgl(Sgl(static_cast<double>(-h - ty) * zoom) / 64));

    // One rotation unit is 1.40625 degrees, so 256 units make 360 degrees.
    const double degrees = Sgl(rotation * 1.40625);
    const double theta = Sgl(degrees * kDegrees314);
    const double phi = Sgl(Sgl(degrees - 45) * kDegrees314);
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    // dU and dV are the source step per output column and row: zoom 64 gives a unit step, and a
    // larger zoom steps farther through the source for each pixel.
    const double dU = Sgl(Sgl(zoom * cosT) / 64);
    const double dV = Sgl(Sgl(zoom * sinT) / 64);
    const double scale = Sgl(Sgl(0.0109375 * n) * zoom);
    const double a = Sgl(scale * std::sin(phi));
    const double b = Sgl(scale * std::cos(phi));
    const double u0 = Sgl(Sgl(Sgl(h + Sgl(ox * cosT)) - Sgl(oy * sinT)) + a);
    const double v0 = Sgl(Sgl(Sgl(h + Sgl(ox * sinT)) + Sgl(oy * cosT)) - b);

    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const double u = Sgl(Sgl(u0 + Sgl(col * dU)) - Sgl(row * dV));
            const double v = Sgl(Sgl(v0 + Sgl(col * dV)) + Sgl(row * dU));
            // A deform of 64 leaves a coordinate as it is; other values scale u or v about the
            // source origin.
            const double su = Sgl(Sgl(xDeform * u) / 64);
            const double sv = Sgl(Sgl(yDeform * v) / 64);
            uint8_t* to = Pixel(target, n, col, row);
            if (su >= 0 && su < n && sv >= 0 && sv < n) {
                CopyColour(to, Pixel(source, n, Trunc(su), Trunc(sv)));
            } else {
                // Samples outside the layer clear the first three bytes and leave the fourth as
                // the target held it.
                to[0] = to[1] = to[2] = 0;
            }
        }
    }
}

void CmdRotorZoom(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // There is no CopyLayerBelow here, since every output pixel is either sampled or has its
    // colour bytes cleared.
    RotorZoomTransform(work.Below(), work.Output(), work.size, args.p[1], args.p[2], args.p[3], args.p[4],
                       args.p[5], args.p[6]);
}

void CmdRoll(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    RollOutput(work, args.p[1], args.p[2], args.p[3]);
}

void CmdTiling(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // The output first receives the rolled copy and is then read as the source for every angle, so
    // the sums go into work.scratch and reach the output only at the end.
    RollOutput(work, args.p[1], args.p[2], 0);
    const int n = work.size;
    const int h = n / 2;
    const int mixType = args.p[4];
    const uint8_t* rolled = work.Output();
    work.scratch.assign(work.LayerBytes(), 0);
    uint8_t* acc = work.scratch.data();
    // The accumulator starts black and carries the rolled alpha.
    for (size_t i = 0; i < static_cast<size_t>(n) * n; ++i) acc[i * 4 + 3] = rolled[i * 4 + 3];

    // The step is at least 15 degrees, so there are at most 24 rotated copies; the default 128
    // gives 180, so the angles are 0 and 180.
    int step = args.p[3] * 360 / 256;
    if (step < 15) step = 15;
    for (int angle = 0; angle < 360; angle += step) {
        const double rad = Sgl(angle * kDegreesExact);
        const double c = std::cos(rad);
        const double s = std::sin(rad);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const double sx = Sgl(Sgl(Sgl((x - h) * c) - Sgl((y - h) * s)) + h);
                const double sy = Sgl(Sgl(Sgl((y - h) * c) + Sgl((x - h) * s)) + h);
                uint8_t sample[4] = {0, 0, 0, 0};
                if (sx > 0 && sx < n && sy > 0 && sy < n)
                    std::memcpy(sample, Pixel(rolled, n, Trunc(sx), Trunc(sy)), 4);
                uint8_t* to = Pixel(acc, n, x, y);
                // Mix 0 adds all four bytes with saturation, alpha included; mix 1 keeps the
                // brightest of each colour byte and the rolled alpha; any other value leaves the
                // colour black.
                if (mixType == 0) {
                    for (int b = 0; b < 4; ++b) to[b] = static_cast<uint8_t>(AddSat(to[b], sample[b]));
                } else if (mixType == 1) {
                    for (int b = 0; b < 3; ++b) to[b] = to[b] > sample[b] ? to[b] : sample[b];
                }
            }
        }
    }
    std::memcpy(work.Output(), acc, work.LayerBytes());
}

void CmdMozaic(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    // Each axis is sampled at x*m, taken modulo n, which gives m squeezed copies per axis when m
    // divides n: order 1 on a 256-pixel layer reads column 200 from column 144.
    const int m = args.p[1] + 1;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) CopyColour(Pixel(out, n, x, y), Pixel(below, n, x * m % n, y * m % n));
}

void CmdPShift(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    const int total = n * n;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int i = 0; i < total; ++i) {
        int s[3];
        for (int c = 0; c < 3; ++c) {
            const int v = below[static_cast<size_t>(i) * 4 + c];
            // The shift runs forward in row-major order by v*(n*p/256)/64 pixels: on a 256-pixel
            // layer with p 128, a byte of 200 reads 400 pixels ahead, one row and 144 columns on.
            const int off = v * (n * args.p[1 + c] / 256) / 64;
            // A source index past the last pixel continues from the first pixel of the layer.
            const int src = (i + off) % total;
            s[c] = below[static_cast<size_t>(src) * 4 + c];
        }
        // The catalogue default saturation of 0 gives the plain grey average.
        StoreGreyBlend(out + static_cast<size_t>(i) * 4, s, args.p[4]);
    }
}

void CmdRadialPShift(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    const int h = n / 2;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint8_t* own = Pixel(below, n, x, y);
            int s[3];
            for (int c = 0; c < 3; ++c) {
                // The sample is pulled toward the centre by 65536/z, which is at most 1. A byte of
                // 0 reads its own pixel; on a 256-pixel layer with p 255, a byte of 255 gives z =
                // 130561 and about halves the distance.
                const int z = own[c] * (n * args.p[1 + c] / 256) + 65536;
                const int sx = Limit((x - h) * 65536 / z + h, 0, n - 1);
                const int sy = Limit((y - h) * 65536 / z + h, 0, n - 1);
                s[c] = Pixel(below, n, sx, sy)[c];
            }
            StoreGreyBlend(Pixel(out, n, x, y), s, args.p[4]);
        }
    }
}

void CmdMap2dPShift(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // This is the two-amplitude case with both offsets 0.
    MapShift(work, args.p[1], args.p[2], 0, args.p[3], 0);
}

void CmdMap2dPShift2(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    // The offsets are added in pixels after the map shift, before Wrap.
    MapShift(work, args.p[1], args.p[2], args.p[3], args.p[4], args.p[5]);
}
