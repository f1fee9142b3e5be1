/*
 * Holds the window-free logic of the view: the animation clock, the wrapping steps through scenes,
 * texture slots and cameras, the screenshot file name, and the overlay's text. Text is drawn glyph
 * by glyph from the pack's font bytes into A8R8G8B8 words, and slot pixels stored as B, G, R, A
 * bytes are repacked into the same word form. The helpers share no state; each reads only its
 * arguments.
 */
#include "tools/msc_view_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "texture/font.h"

namespace {

constexpr int kGlyph = 16;
constexpr int kFontHeader = 5;
constexpr int kMargin = 4;
constexpr int kLineGap = 2;  // so that the lines of the overlay do not touch
constexpr uint32_t kInk = 0xFFFFFFFF;
constexpr uint32_t kBox = 0xA0000000;  // black, partly transparent

// Glyph bytes follow a 5-byte header, 32 per glyph: two per row, the leftmost column in the high
// bit. Glyph 1, row 3, column 9 reads byte 5 + 32 + 6 + 1 = 44, bit 6.
bool GlyphInk(const FontBuffer& font, int glyph, int row, int column) {
    const uint8_t byte = font.bytes[kFontHeader + 32 * glyph + 2 * row + column / 8];
    return (byte >> (7 - column % 8)) & 1;
}

}  // namespace

void AdvanceClock(ViewClock& clock, double elapsedMs) {
    if (!clock.paused && elapsedMs > 0) clock.ms += elapsedMs;
}

void ScrubClock(ViewClock& clock, int direction, bool fine) {
    clock.ms = std::max(0.0, clock.ms + direction * (fine ? 100.0 : 1000.0));
}

uint32_t ClockTick(const ViewClock& clock) {
    // Clamped so that a clock past the largest 32-bit value gives that value instead of wrapping
    // to a small tick.
    return static_cast<uint32_t>(std::min(std::floor(clock.ms), 4294967295.0));
}

int StepScene(const SceneTable& scenes, int from, int step) {
    // Clamped so that a bad scene count cannot index past the table's kSceneCount entries.
    const int count = std::clamp(static_cast<int>(scenes.sceneCount), 0, kSceneCount);
    if (count == 0) return -1;
    for (int i = 1; i <= count; ++i) {
        // The double modulo keeps backward steps in range: with 5 scenes, from 0 and step -1, (-1
        // % 5 + 5) % 5 = 4. The last try, i = count, lands on `from` itself.
        const int s = ((from + step * i) % count + count) % count;
        if (scenes.objectCount[s] > 0) return s;
    }
    return -1;
}

bool SlotIsBuilt(const Texture& slot) {
    return slot.programLength > 1 && slot.size > 0 &&
           slot.pixels.size() == static_cast<size_t>(slot.size) * slot.size * 4;
}

int StepSlot(const TextureState& textures, int from, int step) {
    for (int i = 1; i <= kTextureSlotCount; ++i) {
        const int t = ((from + step * i) % kTextureSlotCount + kTextureSlotCount) % kTextureSlotCount;
        if (SlotIsBuilt(textures.slots[t])) return t;
    }
    return -1;
}

int StepCamera(int from, int step) {
    constexpr int kCameras = 255;
    // Wraps over 0 to 254, so stepping forward from 254 gives 0.
    return ((from + step) % kCameras + kCameras) % kCameras;
}

std::string ScreenshotPath(const std::string& pack, const std::string& what, uint32_t tick) {
    const std::filesystem::path packPath(pack);
    const std::string stem = packPath.stem().string() + "-" + what + "-" + std::to_string(tick);
    std::filesystem::path path = packPath.parent_path() / (stem + ".png");
    // With the error_code overload, exists reports false on an error instead of throwing, so the
    // loop ends.
    std::error_code ec;  // a path that cannot be looked at is tried, and its write says why it fails
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = packPath.parent_path() / (stem + "-" + std::to_string(n) + ".png");
    return path.string();
}

int SlotForScene(const SceneTable& scenes, const MaterialTable& materials, const TextureState& textures, int scene,
                 int current) {
    if (scene < 0 || scene >= kSceneCount) return current;
    std::vector<int> used;
    for (int k = 0; k < scenes.objectCount[scene]; ++k) {
        const SceneObject& o = scenes.Object(scene, k);
        const Material& m = materials.materials[o.material];
        used.push_back(o.texture);
        if (m.stage1Blend) used.push_back(m.stage1Texture);
        if (m.stage2Blend) used.push_back(m.stage2Texture);
    }
    // `current` is kept when used even if it is not built; only the fallback asks for a built
    // slot.
    if (std::find(used.begin(), used.end(), current) != used.end()) return current;
    for (int t : used)
        if (SlotIsBuilt(textures.slots[t])) return t;
    return current;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TextImage DrawTextLines(const FontBuffer& font, const std::vector<std::string>& lines) {
    TextImage image;
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    image.width = static_cast<int>(longest) * kGlyph + 2 * kMargin;
    const int count = static_cast<int>(lines.size());
    // Three lines give a height of 3 * 16 + 2 * 2 + 2 * 4 = 60.
    image.height = count * kGlyph + std::max(count - 1, 0) * kLineGap + 2 * kMargin;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, kBox);
    // Without a font, the box still comes back at full size, with no text on it.
    if (!font.loaded) return image;
    for (size_t l = 0; l < lines.size(); ++l) {
        for (size_t c = 0; c < lines[l].size(); ++c) {
            const int glyph = GlyphIndex(static_cast<char>(std::toupper(static_cast<unsigned char>(lines[l][c]))));
            // Characters without a glyph leave the box showing, as a space.
            if (glyph < 0) continue;
            const int left = kMargin + static_cast<int>(c) * kGlyph;
            const int top = kMargin + static_cast<int>(l) * (kGlyph + kLineGap);
            for (int r = 0; r < kGlyph; ++r)
                for (int j = 0; j < kGlyph; ++j)
                    if (GlyphInk(font, glyph, r, j))
                        image.pixels[static_cast<size_t>(top + r) * image.width + left + j] = kInk;
        }
    }
    return image;
}

std::vector<uint32_t> OpaqueSlotImage(const Texture& slot) {
    std::vector<uint32_t> out;
    if (!SlotIsBuilt(slot)) return out;
    out.resize(static_cast<size_t>(slot.size) * slot.size);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &slot.pixels[i * 4];  // B, G, R, A
        // Red and blue swap places into A8R8G8B8, and alpha is forced to 0xFF.
        out[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    return out;
}

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, size_t columns) {
    std::vector<std::string> out;
    columns = std::max<size_t>(columns, 8);
    for (std::string rest : lines) {
        while (rest.size() > columns) {
            // Finds the last space at or before `columns`. "abc defgh ij" at 8 columns cuts at 3,
            // giving "abc" and then "defgh ij".
            size_t cut = rest.rfind(' ', columns);
            if (cut == std::string::npos || cut == 0) cut = columns;
            out.push_back(rest.substr(0, cut));
            // The space at the cut is dropped; a hard mid-word cut keeps every character.
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(rest);
    }
    return out;
}
