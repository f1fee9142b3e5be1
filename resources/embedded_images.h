#pragma once
// The images the player carries inside its executable, found by name by the
// texture command "LoadTGA".
#include <cstddef>
#include <cstdint>
#include <string>

#include "texture/texture_work.h"

// Adds every embedded image to `registry` under its name.
void RegisterEmbeddedImages(ImageRegistry& registry);

// Reads images out of a blob made by the content build ("TVIMAGES", a count,
// then per image a 32-byte name, a byte count and a TGA file). Images that do
// not parse are skipped; returns how many were added.
int RegisterImageBlob(const uint8_t* blob, size_t size, ImageRegistry& registry);

// Adds the images of a blob file (a disk's own notes pages), replacing embedded
// ones of the same name. True when the file is not there; false with `error`
// naming the file when it is there but holds no image.
bool RegisterImageFile(const std::string& path, ImageRegistry& registry, std::string& error);
