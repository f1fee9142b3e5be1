#include "texture/filters.h"

#include <algorithm>
#include <cstring>

#include "common/single.h"
#include "texture/pixel_rules.h"

using namespace pixel_rules;

namespace {

// The blur working area: the image with zero rows above and below, deep enough
// that every neighbour a pass can reach lies inside it (rows further out than
// the prepared ones count as zero, and stay zero since no pass writes them).
struct BlurArea {
    std::vector<uint8_t>& bytes;
    size_t imageStart;  // pixel index of image row 0
};

// Farthest reach of a blur pass, in pixels: at most 255 rows up plus 254
// places left, or 32 + 1 rows down plus 254 places right, from rows -1 and N.
size_t BlurPadAbove(int n) { return static_cast<size_t>(n) * 257 + 256; }
size_t BlurPadBelow(int n) { return static_cast<size_t>(n) * 35 + 256; }

BlurArea SetUpBlurArea(TextureWork& work) {
    const int n = work.size;
    const size_t above = BlurPadAbove(n);
    const size_t total = above + static_cast<size_t>(n) * n + BlurPadBelow(n);
    work.scratch.assign(total * 4, 0);
    std::memcpy(work.scratch.data() + above * 4, work.Below(), work.LayerBytes());
    return BlurArea{work.scratch, above};
}

// One blur pass over rows -1..N, in place, two pixels at a time: both pixels of a
// pair are computed from the values before the pair is stored. `motion` takes the
// vertical neighbours as the pixel itself.
void BlurPass(BlurArea& area, int n, int t, int add, bool motion) {
    uint8_t* px = area.bytes.data();
    const size_t first = area.imageStart - n;                    // row -1
    const size_t end = area.imageStart + static_cast<size_t>(n) * n + n;  // after row N
    const size_t upReach = static_cast<size_t>(t + 1) * n;
    const size_t downReach = static_cast<size_t>(((t + 1) >> 3) + 1) * n;
    for (size_t q = first; q < end; q += 2) {
        const size_t count = std::min<size_t>(2, end - q);
        uint8_t result[2][4];
        for (size_t k = 0; k < count; ++k) {
            const size_t i = q + k;
            const uint8_t* self = px + i * 4;
            const uint8_t* below = motion ? self : px + (i + downReach) * 4;
            const uint8_t* above = motion ? self : px + (i - upReach) * 4;
            const uint8_t* right = px + (i + t) * 4;
            const uint8_t* left = px + (i - t) * 4;
            for (int c = 0; c < 3; ++c) {
                int v = below[c] >> 1;
                v = AddSat(v, right[c] >> 3);
                v = AddSat(v, left[c] >> 3);
                v = AddSat(v, above[c] >> 3);
                v = AddSat(v, add);
                v = AddSat(v, self[c] >> 3);
                result[k][c] = static_cast<uint8_t>(v);
            }
            result[k][3] = static_cast<uint8_t>(self[3] | add);
        }
        std::memcpy(px + q * 4, result, count * 4);
    }
}

void BlurCommand(TextureWork& work, const CommandArgs& given, bool motion) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);  // the working area's depth relies on p1 <= 255
    const int n = work.size;
    BlurArea area = SetUpBlurArea(work);
    for (int t = 0; t < args.p[1]; ++t) BlurPass(area, n, t, args.p[2], motion);
    std::memcpy(work.Output(), area.bytes.data() + area.imageStart * 4, work.LayerBytes());
}

// The 3 x 3 neighbourhood of one channel around (x, y), edges repeating the border pixel.
struct Neighbourhood {
    int v[3][3];  // v[row][column], rows up/y/down, columns left/x/right
};

Neighbourhood Gather(const uint8_t* layer, int n, int x, int y, int c) {
    const int rows[3] = {Limit(y - 1, 0, n - 1), y, Limit(y + 1, 0, n - 1)};
    const int cols[3] = {Limit(x - 1, 0, n - 1), x, Limit(x + 1, 0, n - 1)};
    Neighbourhood nb;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) nb.v[r][k] = layer[(static_cast<size_t>(rows[r]) * n + cols[k]) * 4 + c];
    return nb;
}

// Runs a 3 x 3 filter on blue, green and red; alpha is copied from the layer below.
template <typename Filter>
void NeighbourhoodCommand(TextureWork& work, Filter filter) {
    if (!LayersReady(work)) return;
    const int n = work.size;
    const uint8_t* below = work.Below();
    uint8_t* out = work.Output();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const size_t i = (static_cast<size_t>(y) * n + x) * 4;
            for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(filter(Gather(below, n, x, y, c)));
            out[i + 3] = below[i + 3];
        }
    }
}

enum { kUp = 0, kMid = 1, kDown = 2, kLeft = 0, kRight = 2 };

int Abs(int v) { return v < 0 ? -v : v; }

}  // namespace

void CmdBlur(TextureWork& work, const CommandArgs& args) { BlurCommand(work, args, false); }

void CmdMotionBlur(TextureWork& work, const CommandArgs& args) { BlurCommand(work, args, true); }

void CmdRadialBlur(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int h = n / 2;
    const size_t total = static_cast<size_t>(n) * n;
    uint8_t* out = work.Output();
    // S(a, b) along the linear order; a read past the last pixel takes the last row instead.
    auto s = [&](int a, int b, int c) {
        size_t i = static_cast<size_t>(a) * n + b;
        if (i >= total) i -= n;
        return static_cast<int>(work.scratch[i * 4 + c]);
    };
    for (int iteration = 0; iteration < args.p[1]; ++iteration) {
        work.scratch.assign(out, out + work.LayerBytes());
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const int x1 = Trunc(Sgl(Sgl(Sgl((x - h) * args.p[2]) / 255) + h));
                const int y1 = Trunc(Sgl(Sgl(Sgl((y - h) * args.p[2]) / 255) + h));
                if (x1 < 1 || x1 >= n || y1 < 1 || y1 >= n) continue;
                uint8_t* to = out + (static_cast<size_t>(y) * n + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    const int sum = s(y1 - 1, x1, c) + s(y1 + 1, x1, c) + 4 * s(y, x, c) + s(y1, x1 - 1, c) +
                                    s(y1, x1 + 1, c);
                    to[c] = static_cast<uint8_t>(sum >> 3);
                }
            }
        }
    }
}

void CmdSharpen(TextureWork& work, const CommandArgs&) {
    NeighbourhoodCommand(work, [](const Neighbourhood& p) {
        const auto& v = p.v;
        const int cross = v[kDown][kMid] + v[kUp][kMid] + v[kMid][kRight] + v[kMid][kLeft];
        const int corners = v[kDown][kRight] + v[kUp][kRight] + v[kDown][kLeft] + v[kUp][kLeft];
        return Limit(((5 * v[kMid][kMid]) >> 1) - (cross >> 2) - (corners >> 3), 0, 255);
    });
}

void CmdMedian(TextureWork& work, const CommandArgs&) {
    NeighbourhoodCommand(work, [](const Neighbourhood& p) {
        int all[9];
        std::memcpy(all, p.v, sizeof all);
        std::nth_element(all, all + 4, all + 9);
        return all[4];
    });
}

void CmdDilate(TextureWork& work, const CommandArgs&) {
    NeighbourhoodCommand(work, [](const Neighbourhood& p) { return *std::max_element(&p.v[0][0], &p.v[0][0] + 9); });
}

void CmdErode(TextureWork& work, const CommandArgs&) {
    NeighbourhoodCommand(work, [](const Neighbourhood& p) { return *std::min_element(&p.v[0][0], &p.v[0][0] + 9); });
}

void CmdEdge(TextureWork& work, const CommandArgs&) {
    NeighbourhoodCommand(work, [](const Neighbourhood& p) {
        const auto& v = p.v;
        const int e = 2 * (v[kUp][kMid] - v[kDown][kMid]) - v[kDown][kRight] - v[kDown][kLeft] + v[kUp][kRight] +
                      v[kUp][kLeft];
        return std::min(2 * Abs(e), 255);
    });
}

void CmdEmboss(TextureWork& work, const CommandArgs&) {
    NeighbourhoodCommand(work, [](const Neighbourhood& p) {
        const auto& v = p.v;
        const int gx = v[kUp][kRight] + v[kMid][kRight] + v[kDown][kRight] - v[kUp][kLeft] - v[kMid][kLeft] -
                       v[kDown][kLeft] + 128;
        const int gy = v[kDown][kLeft] + v[kDown][kMid] + v[kDown][kRight] - v[kUp][kLeft] - v[kUp][kMid] -
                       v[kUp][kRight] + 128;
        return std::min(Trunc(SglSqrt(gx * gx + gy * gy)), 255);
    });
}

void CmdMixer(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    const int n = work.size;
    const uint8_t* first = work.Layer(SourceStage(work, args.p[1]));
    const uint8_t* second = work.Layer(SourceStage(work, args.p[2]));
    const int bright1 = args.p[3];
    const int bright2 = args.p[4];
    const int type = args.p[5];
    uint8_t* out = work.Output();
    for (size_t i = 0; i < static_cast<size_t>(n) * n * 4; i += 4) {
        for (int c = 0; c < 3; ++c) {
            const int u = first[i + c];
            const int v = second[i + c];
            const int a = u * bright1;
            const int b = v * bright2;
            int r;
            switch (type) {
                case 0: r = a / 256 + b / 256; break;
                case 1: r = a / 256 - b / 256; break;
                case 2: r = b / 256 - a / 256; break;
                case 3: r = (4 * a / 256) * v * bright2 / 256; break;
                case 4: r = 2 * std::max(a, b) / 256; break;
                case 5: r = 2 * std::min(a, b) / 256; break;
                default: r = args.p[1]; break;
            }
            out[i + c] = static_cast<uint8_t>(Limit(r, 0, 255));
        }
    }
}

void CmdCrossFade(TextureWork& work, const CommandArgs& given) {
    if (!LayersReady(work)) return;
    const CommandArgs args = LimitParameters(given);
    CopyLayerBelow(work);
    const int n = work.size;
    const int w = (n * args.p[1] / 256) / 2;
    const int direction = args.p[2];
    if (w == 0 || direction < 0 || direction > 1) return;
    uint8_t* out = work.Output();
    // Blends pixel A (at the edge side, distance i) with its mirror B.
    auto blend = [&](size_t ia, size_t ib, int i) {
        for (int c = 0; c < 3; ++c) {
            const int a = out[ia * 4 + c];
            const int b = out[ib * 4 + c];
            const int m = ((a + b) / 2) * (w - i) / w;
            out[ia * 4 + c] = static_cast<uint8_t>(a * i / w + m);
            out[ib * 4 + c] = static_cast<uint8_t>(b * i / w + m);
        }
    };
    // Direction 0 pairs columns i and N-1-i of each row j; direction 1 pairs rows i and N-1-i of each column j.
    const size_t un = static_cast<size_t>(n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < w; ++i) {
            if (direction == 0)
                blend(j * un + i, j * un + (n - 1 - i), i);
            else
                blend(i * un + j, (n - 1 - i) * un + j, i);
        }
    }
}
