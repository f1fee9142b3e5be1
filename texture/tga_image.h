#pragma once
// Reading an uncompressed 32-bit TGA file into an embedded image for "LoadTGA".
#include <cstdint>
#include <string>
#include <vector>

#include "texture/texture_work.h"

// Accepts image type 2 with 32 bits per pixel. The pixel bytes are kept in
// file order (for the usual bottom-left origin, the bottom row first), which is
// the order "LoadTGA" copies them into a layer.
bool ParseTgaImage(const std::vector<uint8_t>& file, EmbeddedImage& image, std::string& error);
