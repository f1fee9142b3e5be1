// Fast forms of the generators: the libm calls of "Plasm" go to per-row and
// per-column tables; "Cells", "Mandelbrot", "Julia" and "Clouds" run four (or
// eight) pixels in SSE2 float lanes; "ChessField" and "LGradient" store whole
// rows four pixels at a time. Every lane does exactly the single-precision
// operations of its scalar kernel: each + - * / sqrt of two floats rounded once to
// float is what Sgl() gives for the same operands.
#include "texture/fast/fast_kernels.h"

#if defined(__SSE2__)

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/single.h"
#include "texture/catalogue.h"
#include "texture/fast/fast_pixels.h"
#include "texture/generator_rules.h"
#include "texture/generators.h"

namespace {

using namespace fast;

constexpr double kPi = 3.14159265358979323846;

// ---- Plasm: the wave of a column and of a row each need one sine.

void FastPlasm(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const double k = Sgl(2 * kPi / n);
    const int freqX = args.p[1] / 64;
    const int freqY = args.p[3] / 64;
    std::vector<float> waveX(static_cast<size_t>(n) + 3);
    for (int x = 0; x < n + 3; ++x)
        waveX[x] = static_cast<float>(Sgl(63.5 * std::sin(Sgl((freqX * (n - x) + args.p[2]) * k))));
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        const __m128 waveY = _mm_set1_ps(static_cast<float>(Sgl(63.5 * std::sin(Sgl((freqY * (n - y) + args.p[4]) * k)))));
        // Nearest integer, ties to even: the conversion under the default rounding mode.
        ForEachQuad(out + static_cast<size_t>(y) * n * 4, n, [&](int x, __m128i pixels) {
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(&waveX[x]), waveY), _mm_set1_ps(127));
            const __m128i value = _mm_and_si128(_mm_cvtps_epi32(sum), _mm_set1_epi32(255));
            return GreyWithAlphaOf(value, pixels);
        });
    }
}

// ---- Cells: every pixel of a cell's spans, four at a time.

double WrapCentre(double c, int n) {
    if (c > n - 1) c = Sgl(c - (n - 1));
    if (c < 0) c = Sgl(c + (n - 1));
    return c;
}

int CellShade(double distance, int scale) {
    const int q = Truncate(Sgl(distance * scale));
    return LowByte(static_cast<int>((static_cast<uint32_t>(q) & 0xFFFFu) >> 5));
}

// Darkens columns from..to (inclusive) of one row by the cell at column v.
void ShadeSpan(uint8_t* row, int from, int to, double v, double dy2, int scale) {
    int x = from;
    const __m128 centre = _mm_set1_ps(static_cast<float>(v));
    const __m128 dy2Lanes = _mm_set1_ps(static_cast<float>(dy2));
    const __m128 scaleLanes = _mm_set1_ps(static_cast<float>(scale));
    for (; x + 3 <= to; x += 4) {
        const __m128 dx = _mm_sub_ps(ColumnLanes(x), centre);
        const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2Lanes));
        const __m128i q = _mm_cvttps_epi32(_mm_mul_ps(distance, scaleLanes));
        const __m128i shade = _mm_and_si128(_mm_srli_epi32(q, 5), _mm_set1_epi32(255));
        const __m128i pixels = LoadPixels(row + x * 4);
        const __m128i blue = _mm_and_si128(pixels, _mm_set1_epi32(255));
        StorePixels(row + x * 4, GreyWithAlphaOf(_mm_min_epi16(blue, shade), pixels));
    }
    for (; x <= to; ++x) {
        const double dx = Sgl(x - v);
        uint8_t* p = row + x * 4;
        SetGrey(p, std::min<int>(p[0], CellShade(SglSqrt(Sgl(Sgl(dx * dx) + dy2)), scale)));
    }
}

void FastCells(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const int amplitude = n * args.p[2] / 256;
    const int scale = args.p[3] * 256 / n;
    const int cellCount = args.p[4] / 8;

    std::vector<double> table(std::max(2 * cellCount, cellCount + 4));
    for (size_t j = 0; j < table.size(); ++j) {
        const int degrees = static_cast<int>(j) * (args.p[1] + 1222) / 50;
        table[j] = Sgl(std::sin(Sgl(Sgl(degrees * kPi) / 180)) * amplitude);
    }

    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y)
        ForEachQuad(out + static_cast<size_t>(y) * n * 4, n,
                    [](int, __m128i pixels) { return GreyWithAlphaOf(_mm_set1_epi32(255), pixels); });

    // Darkening takes the smaller shade, so overlapping spans and cells may run in any order.
    const int radius = scale > 10 ? 8160 / scale : n;
    const int half = n / 2;
    for (int c = 0; c < cellCount; ++c) {
        const double u = WrapCentre(Sgl(half - table[c]), n);
        const double v = WrapCentre(Sgl(half - table[c + 4]), n);
        const int rowEnd = Limit(Truncate(Sgl(u + radius)), 0, n);
        for (int y = Limit(Truncate(Sgl(u - radius)), 0, n); y < rowEnd; ++y) {
            const double dy = Sgl(Sgl(y - u) + 1);
            const double dy2 = Sgl(dy * dy);
            const double span2 = Sgl(radius * radius - dy2);
            if (span2 < 0) continue;
            const int w = Truncate(SglSqrt(span2));
            uint8_t* row = out + static_cast<size_t>(y) * n * 4;
            const int leftEnd = std::min(Limit(Truncate(v), 0, n), n - 1);
            ShadeSpan(row, Limit(Truncate(Sgl(v - w)) + 1, 0, n), leftEnd, v, dy2, scale);
            const int rightEnd = std::min(Limit(Truncate(Sgl(v + w)), 0, n), n - 1);
            ShadeSpan(row, Limit(Truncate(Sgl(v + 1)), 0, n), rightEnd, v, dy2, scale);
        }
    }
}

// ---- Mandelbrot and Julia: eight points per pass, two vectors interleaved so
// one vector's multiplications run while the other's wait. A lane that leaves
// stops counting; the pass ends when no lane is left or at the limit.

// Counts of one row: cr[0..count) (padded to a multiple of 8), the same ci.
void MandelbrotRow(const float* cr, float ci, int count, int* value) {
    const __m128 sixteen = _mm_set1_ps(16), one = _mm_set1_ps(1), two = _mm_set1_ps(2);
    const __m128 ciLanes = _mm_set1_ps(ci);
    for (int x = 0; x < count; x += 8) {
        const __m128 cr0 = _mm_loadu_ps(cr + x), cr1 = _mm_loadu_ps(cr + x + 4);
        __m128 zr0 = cr0, zr1 = cr1, zi0 = ciLanes, zi1 = ciLanes;
        __m128 live0 = _mm_castsi128_ps(_mm_set1_epi32(-1)), live1 = live0;
        __m128 n0 = _mm_setzero_ps(), n1 = _mm_setzero_ps();
        for (int i = 0; i < 256; ++i) {
            const __m128 rr0 = _mm_mul_ps(zr0, zr0), ii0 = _mm_mul_ps(zi0, zi0);
            const __m128 rr1 = _mm_mul_ps(zr1, zr1), ii1 = _mm_mul_ps(zi1, zi1);
            live0 = _mm_andnot_ps(_mm_cmpgt_ps(_mm_add_ps(rr0, ii0), sixteen), live0);
            live1 = _mm_andnot_ps(_mm_cmpgt_ps(_mm_add_ps(rr1, ii1), sixteen), live1);
            if (!_mm_movemask_ps(_mm_or_ps(live0, live1))) break;
            n0 = _mm_add_ps(n0, _mm_and_ps(live0, one));
            n1 = _mm_add_ps(n1, _mm_and_ps(live1, one));
            const __m128 nr0 = _mm_add_ps(_mm_sub_ps(rr0, ii0), cr0);
            const __m128 nr1 = _mm_add_ps(_mm_sub_ps(rr1, ii1), cr1);
            zi0 = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(two, zr0), zi0), ciLanes);
            zi1 = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(two, zr1), zi1), ciLanes);
            zr0 = nr0;
            zr1 = nr1;
        }
        // A point still inside after 256 steps counts 256, shown as 255.
        const __m128i limit = _mm_set1_epi32(255);
        __m128i v0 = _mm_cvttps_epi32(n0), v1 = _mm_cvttps_epi32(n1);
        v0 = Select(_mm_cmpgt_epi32(v0, limit), limit, v0);
        v1 = Select(_mm_cmpgt_epi32(v1, limit), limit, v1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(value + x), v0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(value + x + 4), v1);
    }
}

// Writes value[x] as grey into one row, alpha kept.
void StoreGreyRow(uint8_t* row, int n, const int* value) {
    ForEachQuad(row, n, [&](int x, __m128i pixels) {
        return GreyWithAlphaOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(value + x)), pixels);
    });
}

int PaddedTo8(int n) { return (n + 7) / 8 * 8; }

void FastMandelbrot(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const double x0 = Sgl(Sgl(args.p[1] * 0.00125) - 0.777);
    const double y0 = Sgl(Sgl(args.p[3] * 0.00125) - 0.777);
    const double stepX = Sgl(Sgl(args.p[2] * 0.00125) / n);
    const double stepY = Sgl(Sgl(args.p[4] * 0.00125) / n);
    const int padded = PaddedTo8(n);
    std::vector<float> cr(padded);
    std::vector<int> value(padded);
    for (int x = 0; x < padded; ++x) cr[x] = static_cast<float>(Sgl(x0 + Sgl(std::min(x, n - 1) * stepX)));
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        MandelbrotRow(cr.data(), static_cast<float>(Sgl(y0 + Sgl(y * stepY))), padded, value.data());
        StoreGreyRow(out + static_cast<size_t>(y) * n * 4, n, value.data());
    }
}

// Remaining steps k (120 down to 0) of one row's points, start zr[x], zi.
void JuliaRow(const float* zrStart, float ziStart, float cr, float ci, int count, int* steps) {
    const __m128 four = _mm_set1_ps(4), one = _mm_set1_ps(1), two = _mm_set1_ps(2), zero = _mm_setzero_ps();
    const __m128 crLanes = _mm_set1_ps(cr), ciLanes = _mm_set1_ps(ci);
    for (int x = 0; x < count; x += 8) {
        __m128 zr0 = _mm_loadu_ps(zrStart + x), zr1 = _mm_loadu_ps(zrStart + x + 4);
        __m128 zi0 = _mm_set1_ps(ziStart), zi1 = zi0;
        __m128 k0 = _mm_set1_ps(120), k1 = k0;
        __m128 live0 = _mm_castsi128_ps(_mm_set1_epi32(-1)), live1 = live0;
        for (int i = 0; i < 120; ++i) {
            const __m128 rr0 = _mm_mul_ps(zr0, zr0), ii0 = _mm_mul_ps(zi0, zi0);
            const __m128 rr1 = _mm_mul_ps(zr1, zr1), ii1 = _mm_mul_ps(zi1, zi1);
            const __m128 m0 = _mm_add_ps(rr0, ii0), m1 = _mm_add_ps(rr1, ii1);
            const __m128 nr0 = _mm_add_ps(_mm_sub_ps(rr0, ii0), crLanes);
            const __m128 nr1 = _mm_add_ps(_mm_sub_ps(rr1, ii1), crLanes);
            zi0 = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(two, zr0), zi0), ciLanes);
            zi1 = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(two, zr1), zi1), ciLanes);
            zr0 = nr0;
            zr1 = nr1;
            k0 = _mm_sub_ps(k0, _mm_and_ps(live0, one));
            k1 = _mm_sub_ps(k1, _mm_and_ps(live1, one));
            live0 = _mm_and_ps(live0, _mm_and_ps(_mm_cmplt_ps(m0, four), _mm_cmpgt_ps(k0, zero)));
            live1 = _mm_and_ps(live1, _mm_and_ps(_mm_cmplt_ps(m1, four), _mm_cmpgt_ps(k1, zero)));
            if (!_mm_movemask_ps(_mm_or_ps(live0, live1))) break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(steps + x), _mm_cvttps_epi32(k0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(steps + x + 4), _mm_cvttps_epi32(k1));
    }
}

void FastJulia(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const double cr = Sgl(-args.p[1] * 0.0025);
    const double ci = Sgl(-args.p[2] * 0.0025);
    int shade[121];  // grey of each remaining step count
    for (int k = 0; k <= 120; ++k) {
        const int value = 255 - Truncate(Sgl(Sgl(static_cast<double>(k) * (1.0 / 120)) * 255));
        shade[k] = Limit(value, 0, 255);
    }
    const int padded = PaddedTo8(n);
    std::vector<float> zr(padded);
    std::vector<int> steps(padded), value(padded);
    for (int x = 0; x < padded; ++x) zr[x] = static_cast<float>(Sgl(static_cast<double>(std::min(x, n - 1)) / n));
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        const float zi = static_cast<float>(Sgl(static_cast<double>(y) / n));
        JuliaRow(zr.data(), zi, static_cast<float>(cr), static_cast<float>(ci), padded, steps.data());
        for (int x = 0; x < padded; ++x) value[x] = shade[steps[x]];
        StoreGreyRow(out + static_cast<size_t>(y) * n * 4, n, value.data());
    }
}

// ---- Clouds: the noise map sixteen draws at a time, then four pixels per pass
// with the per-column and per-row parts of each octave taken from tables. The map
// holds (N + 256)^2 bytes but is read with rows N bytes apart.

// The draw state = state * mul + add applied `steps` times, as one such step.
struct RandomJump {
    uint32_t mul = 1, add = 0;
};

RandomJump JumpOf(int steps) {
    RandomJump jump;
    for (int i = 0; i < steps; ++i) jump = {jump.mul * 214013u, jump.add * 214013u + 2531011u};
    return jump;
}

// Low 32 bits of each lane's product.
__m128i MultiplyLow(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Fills `bytes` map bytes with (draw + 47) & 255, leaving `random` after the last draw.
void FillNoiseMap(RandomState& random, uint8_t* map, size_t bytes) {
    size_t i = 0;
    if (bytes >= 16) {
        alignas(16) uint32_t first[16];
        RandomState lane = random;
        for (uint32_t& s : first) {
            NextRandom(lane);
            s = lane.state;
        }
        __m128i s[4];
        for (int k = 0; k < 4; ++k) s[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(first + 4 * k));
        const RandomJump jump = JumpOf(16);
        const __m128i mul = _mm_set1_epi32(static_cast<int>(jump.mul));
        const __m128i add = _mm_set1_epi32(static_cast<int>(jump.add));
        const __m128i offset = _mm_set1_epi32(47), low = _mm_set1_epi32(255);
        __m128i last = s[3];
        for (; i + 16 <= bytes; i += 16) {
            __m128i b[4];
            for (int k = 0; k < 4; ++k) b[k] = _mm_and_si128(_mm_add_epi32(_mm_srli_epi32(s[k], 16), offset), low);
            StorePixels(map + i, _mm_packus_epi16(_mm_packs_epi32(b[0], b[1]), _mm_packs_epi32(b[2], b[3])));
            last = s[3];
            for (int k = 0; k < 4; ++k) s[k] = _mm_add_epi32(MultiplyLow(s[k], mul), add);
        }
        random.state = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(last, _MM_SHUFFLE(3, 3, 3, 3))));
    }
    for (; i < bytes; ++i) map[i] = static_cast<uint8_t>(LowByte(NextRandom(random) + 47));
}

// One octave's sample position along an axis: whole part and fraction.
struct OctaveAxis {
    std::vector<int> whole;
    std::vector<float> fraction, rest;  // f and 1 - f
};

OctaveAxis MakeOctaveAxis(int n, int count, int half, int i, double z) {
    OctaveAxis axis;
    axis.whole.resize(count);
    axis.fraction.resize(count);
    axis.rest.resize(count);
    for (int t = 0; t < count; ++t) {
        const int d = std::min(t, n - 1) - half;
        const double s = Sgl(Sgl(Sgl(d / z) + half) + i);
        const int whole = Truncate(s);
        const double f = Sgl(s - whole);
        axis.whole[t] = whole;
        axis.fraction[t] = static_cast<float>(f);
        axis.rest[t] = static_cast<float>(Sgl(1 - f));
    }
    return axis;
}

// The four pairs map[row + ix], map[row + ix + 1] of the top and bottom rows:
// lane k holds top left, top right, bottom left, bottom right in bytes 0..3.
__m128i NoisePairs(const uint8_t* top, const uint8_t* bottom, const int* ix) {
    auto pair = [](const uint8_t* p) { return static_cast<int>(p[0] | (p[1] << 8)); };
    __m128i v = _mm_cvtsi32_si128(pair(top + ix[0]));
    v = _mm_insert_epi16(v, pair(bottom + ix[0]), 1);
    v = _mm_insert_epi16(v, pair(top + ix[1]), 2);
    v = _mm_insert_epi16(v, pair(bottom + ix[1]), 3);
    v = _mm_insert_epi16(v, pair(top + ix[2]), 4);
    v = _mm_insert_epi16(v, pair(bottom + ix[2]), 5);
    v = _mm_insert_epi16(v, pair(top + ix[3]), 6);
    v = _mm_insert_epi16(v, pair(bottom + ix[3]), 7);
    return v;
}

__m128 ByteLane(__m128i v, int shift) {
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, shift), _mm_set1_epi32(255)));
}

// The blends along x of map rows `top` and `top + n` (low 8 bits, as floats)
// for columns 0..count-1.
void BlendNoiseRows(const uint8_t* top, int n, const OctaveAxis& column, int count, float* upper, float* lower) {
    const __m128i low = _mm_set1_epi32(255);
    for (int x = 0; x < count; x += 4) {
        const __m128i pairs = NoisePairs(top, top + n, &column.whole[x]);
        const __m128 fx = _mm_loadu_ps(&column.fraction[x]), restX = _mm_loadu_ps(&column.rest[x]);
        const __m128 up = _mm_add_ps(_mm_mul_ps(ByteLane(pairs, 8), fx), _mm_mul_ps(ByteLane(pairs, 0), restX));
        const __m128 down = _mm_add_ps(_mm_mul_ps(ByteLane(pairs, 24), fx), _mm_mul_ps(ByteLane(pairs, 16), restX));
        _mm_storeu_ps(upper + x, _mm_cvtepi32_ps(_mm_and_si128(_mm_cvttps_epi32(up), low)));
        _mm_storeu_ps(lower + x, _mm_cvtepi32_ps(_mm_and_si128(_mm_cvttps_epi32(down), low)));
    }
}

void FastClouds(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    const int n = work.size;
    const int c = 2 * args.p[1] + 16;
    const int seed = args.p[2] == 1 ? 255 : args.p[2];
    RandomState fallback;
    RandomState& random = work.random ? *work.random : fallback;
    SeedRandom(random, seed);
    const int width = n + 256;
    const size_t mapBytes = static_cast<size_t>(width) * width;
    work.scratch.resize(mapBytes);
    uint8_t* map = work.scratch.data();
    FillNoiseMap(random, map, mapBytes);

    uint8_t* out = work.Output();
    const double layers = args.p[3];
    if (layers <= 1) {  // grey 0 over the alpha of the layer below
        for (int y = 0; y < n; ++y)
            ForEachQuad(out + static_cast<size_t>(y) * n * 4, n,
                        [](int, __m128i pixels) { return _mm_and_si128(pixels, AlphaBytes()); });
        return;
    }
    const int half = n / 2;
    const int padded = (n + 3) / 4 * 4;
    // Neighbouring output rows often sample the same map rows (the same whole part
    // iy): the blends along x of map rows iy and iy + 1 are kept per octave.
    struct Octave {
        OctaveAxis column, row;
        float weight;  // i + 2
        int blendedRow = -1;
        std::vector<float> upper, lower;
    };
    std::vector<Octave> octaves;
    for (int i = 1; i < layers; i *= 2) {
        const double z = std::max(Sgl((i * c) / layers), 1.0);
        octaves.push_back({MakeOctaveAxis(n, padded, half, i, z), MakeOctaveAxis(n, n, half, i, z),
                           static_cast<float>(i + 2), -1, std::vector<float>(padded), std::vector<float>(padded)});
    }
    const __m128 layerLanes = _mm_set1_ps(static_cast<float>(layers));
    for (int y = 0; y < n; ++y) {
        for (Octave& o : octaves)
            if (o.blendedRow != o.row.whole[y]) {
                o.blendedRow = o.row.whole[y];
                BlendNoiseRows(map + static_cast<size_t>(o.blendedRow) * n, n, o.column, padded, o.upper.data(),
                               o.lower.data());
            }
        ForEachQuad(out + static_cast<size_t>(y) * n * 4, n, [&](int x, __m128i pixels) {
            __m128 acc = _mm_setzero_ps();
            for (const Octave& o : octaves) {
                const __m128 fy = _mm_set1_ps(o.row.fraction[y]), restY = _mm_set1_ps(o.row.rest[y]);
                const __m128 upper = _mm_loadu_ps(&o.upper[x]), lower = _mm_loadu_ps(&o.lower[x]);
                const __m128i value = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(upper, restY), _mm_mul_ps(lower, fy)));
                const __m128 weighted = _mm_mul_ps(_mm_cvtepi32_ps(value), _mm_set1_ps(o.weight));
                acc = _mm_add_ps(acc, _mm_div_ps(weighted, layerLanes));
            }
            const __m128i limit = _mm_set1_epi32(255);
            __m128i grey = _mm_cvttps_epi32(acc);
            grey = Select(_mm_cmpgt_epi32(grey, limit), limit, grey);
            return GreyWithAlphaOf(grey, pixels);
        });
    }
}

// ---- ChessField and LGradient: whole rows from a column pattern or one colour.

void FastChessField(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    const int w = Limit((args.p[1] + 1) * n / 256, 1, n);
    const int h = Limit((args.p[2] + 1) * n / 256, 1, n);
    // A square is white where the column and row square numbers differ in parity.
    std::vector<int32_t> oddColumn((n + 3) / 4 * 4);
    for (size_t x = 0; x < oddColumn.size(); ++x) oddColumn[x] = (static_cast<int>(x) / w) % 2 ? -1 : 0;
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        const __m128i oddRow = _mm_set1_epi32((y / h) % 2 ? -1 : 0);
        ForEachQuad(out + static_cast<size_t>(y) * n * 4, n, [&](int x, __m128i pixels) {
            const __m128i white = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&oddColumn[x])), oddRow);
            return ColourWithAlphaOf(white, pixels);
        });
    }
}

void FastLGradient(TextureWork& work, const CommandArgs& args) {
    const int n = work.size;
    uint8_t* out = work.Output();
    auto mix = [](int from, int to, double t, double rest) { return Truncate(Sgl(Sgl(to * t) + Sgl(from * rest))); };
    for (int y = 0; y < n; ++y) {
        const double t = Sgl(static_cast<double>(y) / n);
        const double rest = Sgl(1 - t);
        const int red = mix(args.p[1], args.p[4], t, rest);
        const int green = mix(args.p[2], args.p[5], t, rest);
        const int blue = mix(args.p[3], args.p[6], t, rest);
        const __m128i colour = _mm_set1_epi32((blue & 255) | (green & 255) << 8 | (red & 255) << 16);
        ForEachQuad(out + static_cast<size_t>(y) * n * 4, n,
                    [&](int, __m128i pixels) { return ColourWithAlphaOf(colour, pixels); });
    }
}

}  // namespace

CommandKernel FastGeneratorKernel(int command) {
    const CommandKernel scalar = KernelFor(command);
    if (scalar == CmdPlasm) return FastPlasm;
    if (scalar == CmdCells) return FastCells;
    if (scalar == CmdMandelbrot) return FastMandelbrot;
    if (scalar == CmdJulia) return FastJulia;
    if (scalar == CmdClouds) return FastClouds;
    if (scalar == CmdChessField) return FastChessField;
    if (scalar == CmdLGradient) return FastLGradient;
    return nullptr;
}

#else

CommandKernel FastGeneratorKernel(int) { return nullptr; }

#endif
