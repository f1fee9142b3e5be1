/*
 * Turns the glyph source strings into parsed polylines on first use and measures how far a point
 * lies from a character's strokes, which is how the font bitmap and the smooth lettering in
 * images.cpp decide coverage. AllGlyphs parses every entry of kGlyphSource once into a
 * function-local static table. GlyphStrokes maps a character through GlyphIndex to one entry of
 * that table. GlyphDistance scales and offsets each segment and keeps the smallest
 * point-to-segment distance. Nothing is parsed before the first call, and the table never changes
 * afterwards.
 */
#include "assets/content/glyphs.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Font order: ! ? . , 0..9 A..Z. Each entry holds polylines separated by "|",
// points "x,y" separated by spaces.
constexpr const char* kGlyphSource[40] = {
    "2,0 2,4.2|2,5.7 2,6",                                          // !
    "0,1 1,0 3,0 4,1 4,2 2,3.5 2,4.2|2,5.7 2,6",                    // ?
    "2,5.7 2,6",                                                    // .
    "2.2,5.2 2.2,6 1.4,6.8",                                        // ,
    "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|0.7,4.7 3.3,1.3",          // 0
    "1,1.2 2.2,0 2.2,6|1,6 3.4,6",                                  // 1
    "0,1 1,0 3,0 4,1 4,2.2 0,6 4,6",                                // 2
    "0,0 4,0 2,2.5 3,2.5 4,3.5 4,5 3,6 1,6 0,5",                    // 3
    "3,6 3,0 0,4.2 4,4.2",                                          // 4
    "4,0 0,0 0,2.6 3,2.6 4,3.6 4,5 3,6 0,6",                        // 5
    "3.4,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.6 3,2.6 0,2.6",              // 6
    "0,0 4,0 4,1 1.6,6",                                            // 7
    "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3", // 8
    "4,3.4 1,3.4 0,2.4 0,1 1,0 3,0 4,1 4,5 3,6 0.6,6",              // 9
    "0,6 0,1.5 1.5,0 2.5,0 4,1.5 4,6|0,3.6 4,3.6",                  // A
    "0,0 3,0 4,1 4,2 3,3 0,3|3,3 4,4 4,5 3,6 0,6 0,0",              // B
    "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5",                              // C
    "0,0 2.5,0 4,1.5 4,4.5 2.5,6 0,6 0,0",                          // D
    "4,0 0,0 0,6 4,6|0,3 3,3",                                      // E
    "4,0 0,0 0,6|0,3 3,3",                                          // F
    "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.4 2.4,3.4",                // G
    "0,0 0,6|4,0 4,6|0,3 4,3",                                      // H
    "1,0 3,0|2,0 2,6|1,6 3,6",                                      // I
    "4,0 4,5 3,6 1,6 0,5",                                          // J
    "0,0 0,6|4,0 0,4|1.4,2.6 4,6",                                  // K
    "0,0 0,6 4,6",                                                  // L
    "0,6 0,0 2,3 4,0 4,6",                                          // M
    "0,6 0,0 4,6 4,0",                                              // N
    "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0",                          // O
    "0,6 0,0 3,0 4,1 4,2.5 3,3.5 0,3.5",                            // P
    "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.6,4.6 4,6.2",            // Q
    "0,6 0,0 3,0 4,1 4,2.5 3,3.5 0,3.5|2,3.5 4,6",                  // R
    "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5",              // S
    "0,0 4,0|2,0 2,6",                                              // T
    "0,0 0,5 1,6 3,6 4,5 4,0",                                      // U
    "0,0 2,6 4,0",                                                  // V
    "0,0 1,6 2,2.4 3,6 4,0",                                        // W
    "0,0 4,6|4,0 0,6",                                              // X
    "0,0 2,3 4,0|2,3 2,6",                                          // Y
    "0,0 4,0 0,6 4,6",                                              // Z
};

// Reads one source entry into strokes. The list starts with one empty stroke and each '|' opens
// another, so an entry with k separators gives k+1 strokes and an empty entry gives one empty
// stroke. Spaces are skipped. Anything else is read as x, then y from the character after the one
// that ended x, so each point must be written exactly as "x,y" with a single comma.
std::vector<Stroke> Parse(const char* source) {
    std::vector<Stroke> strokes(1);
    const std::string text = source;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '|') {
            strokes.emplace_back();
            ++i;
        } else if (text[i] == ' ') {
            ++i;
        } else {
            char* end = nullptr;
            const float x = std::strtof(text.c_str() + i, &end);
            const float y = std::strtof(end + 1, &end);
            strokes.back().push_back({x, y});
            // Scanning resumes where strtof stopped after y, which is the following space, '|' or
            // the end of the text.
            i = static_cast<size_t>(end - text.c_str());
        }
    }
    return strokes;
}

const std::array<std::vector<Stroke>, 40>& AllGlyphs() {
    // The lambda runs only on the first call, and C++ guarantees it runs once even if several
    // threads arrive together. Index i here is the same position as in kGlyphSource.
    static const std::array<std::vector<Stroke>, 40> glyphs = [] {
        std::array<std::vector<Stroke>, 40> g;
        for (int i = 0; i < 40; ++i) g[i] = Parse(kGlyphSource[i]);
        return g;
    }();
    return glyphs;
}

// Distance from P to segment AB. t is P's projection onto AB as a fraction of its length, clamped
// to 0..1 so the nearest point stays on the segment. A zero-length segment uses t = 0, which is
// the distance to A. Example: P (2,3), A (0,0) and B (4,0) give len2 16, t 0.5, nearest point
// (2,0) and distance 3.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

const std::vector<Stroke>& GlyphStrokes(char c) {
    static const std::vector<Stroke> none;
    // A negative index yields a shared empty list. Any other value reads the parsed table, so it
    // must lie in 0..39.
    const int g = GlyphIndex(c);
    return g < 0 ? none : AllGlyphs()[g];
}

float GlyphDistance(char c, float ox, float oy, float scale, float px, float py) {
    // Stays 1e9 when the character has no strokes, so callers see the point as far outside any pen
    // radius.
    float best = 1e9f;
    for (const Stroke& s : GlyphStrokes(c)) {
        for (size_t k = 0; k < s.size(); ++k) {
            const StrokePoint a = s[k];
            // The last point pairs with itself, which adds a zero-length segment. That segment
            // covers one-point strokes. For longer strokes it only repeats the end point that the
            // previous segment already reached.
            const StrokePoint b = s[k + 1 < s.size() ? k + 1 : k];
            // Grid points become pixels as origin + coordinate * scale; for example, grid (4,6) at
            // origin (12,10) with scale 3.2 lands at (24.8, 29.2).
            const float d = SegmentDistance(px, py, ox + a.x * scale, oy + a.y * scale, ox + b.x * scale,
                                            oy + b.y * scale);
            if (d < best) best = d;
        }
    }
    return best;
}
