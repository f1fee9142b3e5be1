#pragma once
#include "texture/texture_work.h"

// Adds the images carried inside the program to the registry "LoadTGA" reads.
void RegisterEmbeddedImages(ImageRegistry& registry);
