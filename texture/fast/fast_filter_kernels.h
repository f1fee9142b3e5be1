#pragma once
// The fast filter kernels, one group per file, gathered by FastFilterKernel.
#include "texture/texture_work.h"

// 3 x 3 neighbourhood filters (fast_neighbourhood.cpp).
void FastMedian(TextureWork& work, const CommandArgs& args);
void FastDilate(TextureWork& work, const CommandArgs& args);
void FastErode(TextureWork& work, const CommandArgs& args);
void FastSharpen(TextureWork& work, const CommandArgs& args);
void FastEdge(TextureWork& work, const CommandArgs& args);
void FastEmboss(TextureWork& work, const CommandArgs& args);

// Blur passes (fast_blur.cpp).
void FastBlur(TextureWork& work, const CommandArgs& args);
void FastMotionBlur(TextureWork& work, const CommandArgs& args);

// Radial blur (fast_radial_blur.cpp).
void FastRadialBlur(TextureWork& work, const CommandArgs& args);

// Two-layer mixes (fast_mix.cpp).
void FastMixer(TextureWork& work, const CommandArgs& args);
void FastCrossFade(TextureWork& work, const CommandArgs& args);
