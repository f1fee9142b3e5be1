/*
 * Draws the embedded images as white pixels whose alpha carries the content, and packs the images
 * and the WBMP font into byte files for the player. Every drawing step goes through SetAlpha,
 * which only ever raises a pixel's alpha. So strokes, symbols, frames and shades can be drawn in
 * any order, and overlapping shapes combine by maximum instead of adding up. Lettering takes its
 * coverage from stroke distances, while the transport symbols are sampled 16 times per pixel
 * through inside tests in hover units. MakeEmbeddedImages fixes the order of the images, EncodeTga
 * turns each one into a TGA file, and MakeImageBlob strings those files together behind their
 * names.
 */
#include "assets/content/images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "assets/content/glyphs.h"
#include "assets/content/notes_text.h"
#include "assets/music/track_titles.h"

namespace {

// Writes only the alpha byte (offset 3 of each BGRA pixel) and ignores positions outside the
// image. The new value is clamped to 0..1 and rounded to 0..255, so 0.5 becomes 128. It replaces
// the old value only if it is larger.
void SetAlpha(Image& image, int x, int y, float alpha) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t& a = image.bgra[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
    const int v = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    a = static_cast<uint8_t>(std::max<int>(a, v));
}

Image WhiteImage(const std::string& name, int width, int height) {
    // All four channels start at 255, then the loop clears every alpha byte, which leaves a fully
    // transparent white image.
    Image image{name, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255)};
    for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 0;
    return image;
}

// Smooth lettering: `unit` pixels per grid unit, pen radius `weight` units.
void DrawText(Image& image, const std::string& text, float x, float y, float unit, float weight, float advance) {
    // The pen radius in pixels; with unit 3.2 and weight 0.34 it is about 1.09.
    const float radius = weight * unit;
    for (char c : text) {
        if (GlyphIndex(c) >= 0) {
            // Only a box around the glyph is visited. The box is 4 grid units wide and 7 tall, so
            // strokes that reach below row 6 (the comma, Q) are kept, plus the pen radius and two
            // pixels of margin on each side.
            const int x0 = static_cast<int>(x - radius - 2), x1 = static_cast<int>(x + 4 * unit + radius + 2);
            const int y0 = static_cast<int>(y - radius - 2), y1 = static_cast<int>(y + 7 * unit + radius + 2);
            for (int py = y0; py <= y1; ++py)
                for (int px = x0; px <= x1; ++px) {
                    const float d = GlyphDistance(c, x, y, unit, px + 0.5f, py + 0.5f);
                    // Alpha = radius - distance + 0.5 gives a one-pixel soft edge: full at radius
                    // - 0.5 or closer, half exactly on the pen outline, and none beyond radius +
                    // 0.5.
                    SetAlpha(image, px, py, radius - d + 0.5f);
                }
        }
        // Every character moves the pen by the same advance, including one without a glyph such as
        // a space.
        x += advance * unit;
    }
}

float TextWidth(const std::string& text, float unit, float advance) {
    return text.empty() ? 0 : ((text.size() - 1) * advance + 4) * unit;
}

// Coverage of a shape given as an inside test in the image's own units, with
// 4 x 4 samples per pixel. `toUnits` maps a pixel position to those units.
void FillShape(Image& image, const std::function<bool(float, float)>& inside,
               const std::function<void(float, float, float&, float&)>& toUnits, float strength) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Counts how many of the 4 x 4 sample points fall inside; a pixel with 8 hits gets
            // half of `strength`. Every pixel of the whole image is tested, with 16 calls of
            // `inside` each.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float ux, uy;
                    toUnits(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4, ux, uy);
                    hits += inside(ux, uy) ? 1 : 0;
                }
            if (hits) SetAlpha(image, x, y, strength * hits / 16.0f);
        }
}

bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Signed area of triangle P Q R; its sign tells which side of line PQ the point R lies on.
    auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // The point is inside when no two edges give opposite signs. So either winding order works,
    // and points on an edge count as inside.
    return !(neg && pos);
}

bool InBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// The symbol of button b at (x, y) relative to its centre, in hover units.
bool InSymbol(int b, float x, float y) {
    switch (b) {
        case 0:  // playlist: three bulleted lines
            // Each row has a short bullet from -8 to -5.8 and a line from -3.8 to 8, both 2.2
            // units tall.
            for (float row : {-5.0f, 0.0f, 5.0f})
                if (InBox(x, y, -8, row - 1.1f, -5.8f, row + 1.1f) || InBox(x, y, -3.8f, row - 1.1f, 8, row + 1.1f))
                    return true;
            return false;
        case 1:  // previous: bar and two triangles pointing left
            return InBox(x, y, -8.5f, -6, -6.5f, 6) || InTriangle(x, y, -6.5f, 0, 0.5f, -6, 0.5f, 6) ||
                   InTriangle(x, y, 0.5f, 0, 7.5f, -6, 7.5f, 6);
        case 2:  // pause: two bars
            return InBox(x, y, -5.5f, -6, -1.8f, 6) || InBox(x, y, 1.8f, -6, 5.5f, 6);
        default:  // next: the mirror of previous
            // Any b above 2 lands here and reuses the previous-button test with x negated.
            return InSymbol(1, -x, y);
    }
}

// Signed distance to a rounded box with half extents hw and hh and corner radius r, negative
// inside. The point is kept when it lies inside and no deeper than `width`. At the centre of an 11
// x 11 box with r 3.5 the distance is -11, so a width of 11 fills the whole plate while a width of
// 1 keeps only the rim.
bool InRoundedFrame(float x, float y, float hw, float hh, float r, float width) {
    auto dist = [&](float w, float h) {
        const float qx = std::fabs(x) - (w - r), qy = std::fabs(y) - (h - r);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
    const float d = dist(hw, hh);
    return d <= 0 && d >= -width;
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    // Least significant byte first: 12 becomes 0C 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::string NotesImageName(int track) {
    char name[16];
    // The zero-based track becomes a one-based two-digit suffix: track 0 gives "notes01".
    std::snprintf(name, sizeof name, "notes%02d", track + 1);
    return name;
}

std::vector<uint8_t> MakeFontFile() {
    // The size is 5 header bytes plus 40 glyphs of 16 rows x 2 bytes, which makes 1285. Bytes 0
    // and 1 stay zero.
    std::vector<uint8_t> font(1285, 0);
    font[2] = 0x10;  // width 16
    font[3] = 0x85;  // height 640 as a multi-byte integer: 0x85 0x00
    font[4] = 0x00;
    for (int g = 0; g < 40; ++g) {
        // Rebuilds the characters in the same order as the glyph table: indices 0..3 are the
        // punctuation, 4..13 the digits and 14..39 the letters.
        const char c = g < 4 ? "!?.,"[g] : (g < 14 ? char('0' + g - 4) : char('A' + g - 14));
        for (int r = 0; r < 16; ++r)
            for (int j = 0; j < 16; ++j) {
                // The 4 x 6 grid spans columns 2.4..13.6 and rows 1.2..14.4 of the cell.
                const float d = GlyphDistance(c, 2.4f, 1.3f, 2.2f, j + 0.5f, r + 0.5f);
                // Sets pixels within 1.2 of a stroke. Glyph g occupies 32 bytes from offset 5 + 32
                // g, and row r its two bytes from there. Column j is bit 0x80 >> (j % 8) of the
                // first or second byte, with the most significant bit leftmost.
                if (d <= 1.2f) font[5 + 32 * g + 2 * r + j / 8] |= static_cast<uint8_t>(0x80 >> (j % 8));
            }
    }
    return font;
}

// Reads kTrackTitles[track] without a bound check, so track must be 0..11 here.
Image MakeNotesImage(int track) { return MakeNotesImage(track, kTrackTitles[track], NotesLines(track)); }

Image MakeNotesImage(int track, const std::string& title, const std::vector<std::string>& lines) {
    Image image = WhiteImage(NotesImageName(track), kNotesSize, kNotesSize);
    char header[16];
    std::snprintf(header, sizeof header, "TRACK %02d", track + 1);
    DrawText(image, header, 12, 10, 3.2f, 0.34f, 6.0f);
    // Shrinks the title unit so that characters at 5.8 units each fit in 490 pixels, never going
    // above 6.2. A 20-character title gets 490 / 116, about 4.22. An empty title divides by zero,
    // gives infinity and so takes 6.2.
    const float titleUnit = std::min(6.2f, 490.0f / (title.size() * 5.8f));
    DrawText(image, title, 12, 42, titleUnit, 0.33f, 5.8f);
    // Draws a 4-pixel rule across x 12..499 in rows 92..95, with its top and bottom rows at half
    // alpha.
    for (int x = 12; x < 500; ++x)
        for (int y = 92; y < 96; ++y) SetAlpha(image, x, y, y == 92 || y == 95 ? 0.5f : 1.0f);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawText(image, lines[i], 12, 116 + 46.0f * i, 4.4f, 0.3f, 6.0f);
    return image;
}

Image MakeTransportImage() {
    Image image = WhiteImage(kTransportImageName, kTransportSize, kTransportSize);
    // The image spans the buttons' rectangle on the screen; shapes are given in
    // hover units relative to each button's centre.
    auto toUnits = [](float px, float py, float& ux, float& uy) {
        // Pixels 0..256 span hover x -196..-100 (0.375 units per pixel) and y -12..12 around the
        // buttons' row. So the square image stands for a 96 x 24 unit strip, and each pixel is
        // four times wider than tall in those units.
        ux = kButtonsCentreX - kButtonsHalfWidth + px * (2.0f * kButtonsHalfWidth / kTransportSize);
        uy = -kButtonsHalfHeight + py * (2.0f * kButtonsHalfHeight / kTransportSize);
    };
    for (int b = 0; b < 4; ++b) {
        const float cx = kButtonCentres[b];
        // The symbol is drawn at full alpha, a 1-unit rim at 0.55 and a filled plate at 0.16.
        // Since alpha only rises, the order of these three fills does not matter.
        FillShape(image, [&](float x, float y) { return InSymbol(b, x - cx, y); }, toUnits, 1.0f);
        FillShape(image, [&](float x, float y) { return InRoundedFrame(x - cx, y, 11, 11, 3.5f, 1.0f); }, toUnits,
                  0.55f);
        FillShape(image, [&](float x, float y) { return InRoundedFrame(x - cx, y, 11, 11, 3.5f, 11.0f); }, toUnits,
                  0.16f);
    }
    return image;
}

Image MakeStripImage() {
    Image image = WhiteImage(kStripImageName, kStripWidth, kStripHeight);
    for (int y = 0; y < kStripHeight; ++y) {
        // A Gaussian across the height, centred on the middle. The two middle rows get about 0.99
        // and the top and bottom rows about 0.06, and every column of a row is equal.
        const float t = (y + 0.5f - kStripHeight / 2.0f) / 4.5f;
        const float a = std::exp(-t * t);
        for (int x = 0; x < kStripWidth; ++x) SetAlpha(image, x, y, a);
    }
    return image;
}

std::vector<Image> MakeEmbeddedImages() {
    std::vector<Image> images;
    // Fourteen images: the notes pages of tracks 0..11, then the transport symbols, then the
    // marker strip.
    for (int t = 0; t < 12; ++t) images.push_back(MakeNotesImage(t));
    images.push_back(MakeTransportImage());
    images.push_back(MakeStripImage());
    return images;
}

std::vector<uint8_t> EncodeTga(const Image& image) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Width and height are stored as 16-bit little-endian fields, so only their low 16 bits are
    // kept.
    out[12] = static_cast<uint8_t>(image.width & 255);
    out[13] = static_cast<uint8_t>(image.width >> 8);
    out[14] = static_cast<uint8_t>(image.height & 255);
    out[15] = static_cast<uint8_t>(image.height >> 8);
    out[16] = 32;
    out[17] = 8;  // eight alpha bits, origin at the bottom left
    const size_t row = static_cast<size_t>(image.width) * 4;
    // Rows go in bottom first, because the image stores its top row first while the header
    // declares a bottom-left origin.
    for (int y = image.height - 1; y >= 0; --y)
        out.insert(out.end(), image.bgra.begin() + y * row, image.bgra.begin() + (y + 1) * row);
    for (int i = 0; i < 8; ++i) out.push_back(0);  // no extension area, no developer directory
    const char signature[] = "TRUEVISION-XFILE.";
    // sizeof includes the terminating zero, so the signature takes 18 bytes and the footer 26. A
    // 512 x 512 page therefore encodes to 18 + 1,048,576 + 26 bytes.
    out.insert(out.end(), signature, signature + sizeof signature);  // with its terminating zero
    return out;
}

std::vector<uint8_t> MakeImageBlob(const std::vector<Image>& images) {
    std::vector<uint8_t> blob = {'T', 'V', 'I', 'M', 'A', 'G', 'E', 'S'};
    PutLe32(blob, static_cast<uint32_t>(images.size()));
    for (const Image& image : images) {
        std::string name = image.name;
        // Names shorter than 32 bytes are padded with zeros, and longer ones are cut to 32.
        name.resize(32, '\0');
        blob.insert(blob.end(), name.begin(), name.end());
        const std::vector<uint8_t> tga = EncodeTga(image);
        PutLe32(blob, static_cast<uint32_t>(tga.size()));
        blob.insert(blob.end(), tga.begin(), tga.end());
    }
    return blob;
}
