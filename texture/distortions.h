#pragma once
// Commands that move pixels: distortions, rolls, tilings and channel shifts.
#include "texture/texture_work.h"

void CmdSinDistort(TextureWork& work, const CommandArgs& args);
void CmdTwirl(TextureWork& work, const CommandArgs& args);
void CmdLenz(TextureWork& work, const CommandArgs& args);
void CmdRotorZoom(TextureWork& work, const CommandArgs& args);
void CmdRoll(TextureWork& work, const CommandArgs& args);
void CmdTiling(TextureWork& work, const CommandArgs& args);
void CmdMozaic(TextureWork& work, const CommandArgs& args);
void CmdPShift(TextureWork& work, const CommandArgs& args);
void CmdRadialPShift(TextureWork& work, const CommandArgs& args);
void CmdMap2dPShift(TextureWork& work, const CommandArgs& args);
void CmdMap2dPShift2(TextureWork& work, const CommandArgs& args);

// The RotorZoom resampling from `source` into `target` (both N x N, 4 bytes a
// pixel); also used by "AddSprite" on scratch images.
void RotorZoomTransform(const uint8_t* source, uint8_t* target, int size, int x, int y, int rotation, int zoom,
                        int xDeform, int yDeform);
