/*
 * Renders the program's icon from a short list of convex polygons in a 256-unit square: a rounded
 * dark tile and three cube faces pulled apart by a seam. DrawIcon rasterises them at any pixel
 * size with 8x8 supersampling, painting each sample with the last listed shape that covers it.
 * IconSvg writes the same polygons out as SVG, so both outputs depend on IconShapes alone. Inside
 * only works because every outline is convex.
 */
#include "app/window_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct Point {
    double x, y;
};

struct Shape {
    std::vector<Point> outline;  // a convex polygon in 256-unit coordinates
    uint32_t rgb;
};

constexpr double kUnits = 256;
constexpr double kTileInset = 8, kTileRadius = 48;
constexpr uint32_t kTileColour = 0x15112b;

// The rounded tile as a polygon: each corner a quarter circle of 16 segments.
std::vector<Point> TileOutline() {
    // lo and hi are the corner-circle centres: 8 + 48 = 56 and 256 - 8 - 48 = 200.
    const double lo = kTileInset + kTileRadius, hi = kUnits - kTileInset - kTileRadius;
    const Point centres[4] = {{hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    std::vector<Point> outline;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= 16; ++i) {
            // Corner k sweeps from (k-1)·90° to k·90° with y pointing down, so corner 0 at
            // (200,56) runs from straight up to straight right; the gap to the next corner closes
            // as a straight side.
            const double a = (corner - 1 + i / 16.0) * M_PI / 2;
            outline.push_back({centres[corner].x + kTileRadius * std::cos(a),
                               centres[corner].y + kTileRadius * std::sin(a)});
        }
    return outline;
}

// Each face pulled toward its middle a little, so thin dark seams part the faces.
std::vector<Point> Face(std::vector<Point> corners) {
    constexpr double kSeam = 5;
    Point mid{0, 0};
    for (const Point& p : corners) mid.x += p.x / corners.size(), mid.y += p.y / corners.size();
    for (Point& p : corners) {
        const double dx = p.x - mid.x, dy = p.y - mid.y, d = std::hypot(dx, dy);
        // Each corner moves 5 units toward the face's centroid; a corner lying on the centroid
        // would divide by zero.
        p = {p.x - dx / d * kSeam, p.y - dy / d * kSeam};
    }
    return corners;
}

std::vector<Shape> IconShapes() {
    // h is the half-width of a regular hexagon of radius r, 100·√3/2 ≈ 86.6; cy 134 sits the cube
    // 6 units below the square's middle.
    const double cx = 128, cy = 134, r = 100, h = r * std::sqrt(3.0) / 2;
    const Point top{cx, cy - r}, upRight{cx + h, cy - r / 2}, downRight{cx + h, cy + r / 2};
    const Point bottom{cx, cy + r}, downLeft{cx - h, cy + r / 2}, upLeft{cx - h, cy - r / 2}, centre{cx, cy};
    // List order is draw order: the tile comes first so the faces cover it.
    return {
        {TileOutline(), kTileColour},
        {Face({top, upRight, centre, upLeft}), 0xffd166},      // top face: light amber
        {Face({upLeft, centre, bottom, downLeft}), 0xef476f},  // left face: coral
        {Face({centre, upRight, downRight, bottom}), 0x1b9bd1}, // right face: blue
    };
}

bool Inside(const std::vector<Point>& outline, double x, double y) {
    // Convex and wound the same way throughout: inside when on one side of every edge.
    bool positive = false, negative = false;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point& a = outline[i];
        const Point& b = outline[(i + 1) % outline.size()];
        // The sign of this cross product tells which side of edge a→b the point lies on.
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        positive |= cross > 0;
        negative |= cross < 0;
    }
    // Points exactly on an edge give 0 and count as inside; either winding works as long as it
    // never changes.
    return !(positive && negative);
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size) {
    constexpr int kSamples = 8;  // per axis, for smooth edges
    const std::vector<Shape> shapes = IconShapes();
    // Four bytes per pixel in R, G, B, A order, all starting transparent black.
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample centres sit at (s + 0.5)/8 of a pixel, scaled into units: at size 16,
                    // pixel 0's first sample is 0.0625 × 16 = 1 unit in.
                    const double ux = (x + (sx + 0.5) / kSamples) * kUnits / size;
                    const double uy = (y + (sy + 0.5) / kSamples) * kUnits / size;
                    const Shape* hit = nullptr;
                    for (const Shape& s : shapes)
                        if (Inside(s.outline, ux, uy)) hit = &s;  // the last shape drawn wins
                    if (!hit) continue;
                    ++covered;
                    // Shifts of 16, 8 and 0 pick red, green and blue out of 0xRRGGBB.
                    for (int c = 0; c < 3; ++c) sum[c] += (hit->rgb >> (16 - 8 * c)) & 0xff;
                }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Colour is averaged over covered samples only, so edge pixels keep full colour and
            // fade through alpha alone.
            for (int c = 0; c < 3; ++c) out[c] = covered ? static_cast<uint8_t>(sum[c] / covered + 0.5) : 0;
            // Coverage becomes alpha: 32 of 64 samples gives 32·255/64 = 127.
            out[3] = static_cast<uint8_t>(covered * 255 / (kSamples * kSamples));
        }
    return pixels;
}

std::string IconSvg() {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const Shape& s : IconShapes()) {
        svg += "  <polygon fill=\"#";
        char colour[8];
        // %06x keeps leading zeros so every colour is six hex digits.
        std::snprintf(colour, sizeof colour, "%06x", s.rgb);
        svg += colour;
        svg += "\" points=\"";
        for (size_t i = 0; i < s.outline.size(); ++i) {
            char point[48];
            // Points are space-separated with none before the first, at two decimals.
            std::snprintf(point, sizeof point, "%s%.2f,%.2f", i ? " " : "", s.outline[i].x, s.outline[i].y);
            svg += point;
        }
        svg += "\"/>\n";
    }
    return svg + "</svg>\n";
}
