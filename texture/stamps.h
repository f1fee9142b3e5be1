#pragma once
// Commands that stamp shapes, sprites, text and noise onto the layer below.
#include "texture/texture_work.h"

void CmdBox(TextureWork& work, const CommandArgs& args);
void CmdCircle(TextureWork& work, const CommandArgs& args);
void CmdAddParticle(TextureWork& work, const CommandArgs& args);
void CmdAddSprite(TextureWork& work, const CommandArgs& args);
void CmdDrwTxt(TextureWork& work, const CommandArgs& args);
void CmdSolidFill(TextureWork& work, const CommandArgs& args);
void CmdAddNoise(TextureWork& work, const CommandArgs& args);
void CmdAddStars(TextureWork& work, const CommandArgs& args);
