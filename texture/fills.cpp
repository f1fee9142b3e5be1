// "SolidFill", "AddNoise" and "AddStars": commands that add content on top of
// a copy of the layer below.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/single.h"
#include "texture/generator_rules.h"
#include "texture/stamps.h"

namespace {

// Brightness used by the fill test: (blue + green + red) / 3, truncated.
int Average(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

}  // namespace

// Paints the seed and every pixel 4-connected to it through pixels whose
// average lies strictly between ref - range and ref + range. A pixel is tested
// when first reached and before it is painted, so painted pixels never stop
// the fill; the region does not depend on the order, so an explicit stack
// replaces recursion.
void CmdSolidFill(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    const int n = work.size;
    const int sx = n * args.p[1] / 256;
    const int sy = n * args.p[2] / 256;
    const int range = args.p[6];
    uint8_t* out = work.Output();
    const int ref = Average(out + (sy * n + sx) * 4);

    work.scratch.assign(static_cast<size_t>(n) * n, 0);
    uint8_t* visited = work.scratch.data();
    std::vector<int> reached;
    auto paint = [&](int x, int y) {
        visited[y * n + x] = 1;
        SetColour(out + (y * n + x) * 4, args.p[3], args.p[4], args.p[5]);
        // Left, up, down, right, each coordinate limited to 0..N-1; pushed in
        // reverse so the left neighbour is taken first.
        reached.push_back(y * n + std::min(x + 1, n - 1));
        reached.push_back(std::min(y + 1, n - 1) * n + x);
        reached.push_back(std::max(y - 1, 0) * n + x);
        reached.push_back(y * n + std::max(x - 1, 0));
    };
    paint(sx, sy);
    while (!reached.empty()) {
        const int i = reached.back();
        reached.pop_back();
        if (visited[i]) continue;
        const int a = Average(out + i * 4);
        if (a <= ref - range || a >= ref + range) continue;
        paint(i % n, i / n);
    }
}

void CmdAddNoise(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    uint8_t* out = work.Output();
    const int pixels = work.size * work.size;
    for (int i = 0; i < pixels; ++i) {
        const double wave = Sgl(Sgl(Sgl(std::sin(97.0 * i) * std::sin(47.0 * i)) * std::sin(22.0 * i)) * 32768);
        const int grey = LowByte(Truncate(wave)) * args.p[1] / 255;
        for (int ch = 0; ch < 3; ++ch) out[i * 4 + ch] = AddSaturated(out[i * 4 + ch], grey);
    }
}

void CmdAddStars(TextureWork& work, const CommandArgs& args) {
    CopyLayerBelow(work);
    const int n = work.size;
    uint8_t* out = work.Output();
    for (int i = 0; i < args.p[1]; ++i) {
        const int column = LowByte(Truncate(Sgl(std::sin(static_cast<double>(i)) * 32768))) * n / 256;
        const int row = LowByte(Truncate(Sgl(std::cos(static_cast<double>(i)) * 32768))) * n / 256;
        SetGrey(out + (row * n + column) * 4, args.p[2]);
    }
}
