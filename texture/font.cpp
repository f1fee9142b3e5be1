/*
 * Reads the bitmap font from disk and maps characters to glyph numbers. The bytes are read into a
 * local array, and the buffer is replaced and marked loaded only after a full read, so a failed
 * load keeps any earlier font.
 */
#include "texture/font.h"

#include <fstream>

#include "common/utf8_path.h"

bool LoadFontFile(const std::string& path, FontBuffer& font, std::string& error) {
    std::ifstream file(Utf8Path(path), std::ios::binary);
    if (!file) {
        error = "cannot open font file " + path;
        return false;
    }
    std::array<uint8_t, kFontBytes> bytes{};
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const size_t got = static_cast<size_t>(file.gcount());
    if (got != bytes.size()) {
        error = "font file " + path + " holds " + std::to_string(got) + " bytes, expected " +
                std::to_string(kFontBytes);
        return false;
    }
    font.bytes = bytes;
    font.loaded = true;
    return true;
}

int GlyphIndex(char c) {
    switch (c) {
        case '!': return 0;
        case '?': return 1;
        case '.': return 2;
        case ',': return 3;
        default: break;
    }
    // Digits take glyphs 4..13 and capitals 14..39, so 'C' gives 14 + 2 = 16.
    if (c >= '0' && c <= '9') return 4 + (c - '0');
    if (c >= 'A' && c <= 'Z') return 14 + (c - 'A');
    return -1;
}
