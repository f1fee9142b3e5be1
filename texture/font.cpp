#include "texture/font.h"

#include <cstdio>
#include <memory>

bool LoadFontFile(const std::string& path, FontBuffer& font, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot open font file " + path;
        return false;
    }
    std::array<uint8_t, kFontBytes> bytes{};
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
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
    if (c >= '0' && c <= '9') return 4 + (c - '0');
    if (c >= 'A' && c <= 'Z') return 14 + (c - 'A');
    return -1;
}
