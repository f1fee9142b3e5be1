#pragma once
// Colour and alpha commands, the pass-through command and the image import.
#include "texture/texture_work.h"

void CmdClear(TextureWork& work, const CommandArgs& args);
void CmdClearRGB(TextureWork& work, const CommandArgs& args);
void CmdCopyBlueToAlfa(TextureWork& work, const CommandArgs& args);
void CmdClearAlfa(TextureWork& work, const CommandArgs& args);
void CmdInvertAlfa(TextureWork& work, const CommandArgs& args);
void CmdInvert(TextureWork& work, const CommandArgs& args);
void CmdScaleColor(TextureWork& work, const CommandArgs& args);
void CmdAdjustColor(TextureWork& work, const CommandArgs& args);
void CmdSinColor(TextureWork& work, const CommandArgs& args);
void CmdEmpty(TextureWork& work, const CommandArgs& args);
void CmdLoadTGA(TextureWork& work, const CommandArgs& args);

#include <array>

// The 256-entry hue table of "AdjustColor".
const std::array<double, 256>& AdjustColorHueTable();
