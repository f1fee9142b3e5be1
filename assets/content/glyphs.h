#pragma once
// Our stroke alphabet: the 40 characters of the bitmap font drawn as polylines
// on a 4 x 6 grid (x to the right, y downwards). The same strokes make the
// 16 x 16 bitmap font and the smooth lettering of the embedded images.
#include <cstdint>
#include <vector>

#include "texture/font.h"  // GlyphIndex

struct StrokePoint {
    float x = 0, y = 0;
};
using Stroke = std::vector<StrokePoint>;

// The strokes of a character, or an empty list for characters without a glyph
// (space included).
const std::vector<Stroke>& GlyphStrokes(char c);

// Distance from (px, py) to the nearest stroke of `c` drawn with its grid
// origin at (ox, oy) and `scale` pixels per grid unit.
float GlyphDistance(char c, float ox, float oy, float scale, float px, float py);
