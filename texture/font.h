#pragma once
// Loading the 1285-byte bitmap font used by "DrwTxt".
#include <string>

#include "texture/texture_work.h"

// Reads the first 1285 bytes of `path` into `font`. A missing, unreadable or
// shorter file leaves `font` unchanged and returns false with a message that
// names the file.
bool LoadFontFile(const std::string& path, FontBuffer& font, std::string& error);

// Glyph number of a character in the font ("!", "?", ".", ",", digits, capital
// letters), or -1 when the font has none.
int GlyphIndex(char c);
