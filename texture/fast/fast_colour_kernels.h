#pragma once
// The colour kernels that need tables or wider vectors, gathered by FastColourKernel.
#include "texture/texture_work.h"

void FastSinColor(TextureWork& work, const CommandArgs& args);     // fast_sin_colour.cpp
void FastAdjustColor(TextureWork& work, const CommandArgs& args);  // fast_adjust_colour.cpp
