/*
 * Each command reads a TextureWork's layers and writes its output layer, doing nothing when the
 * layers are not ready; those that use parameters limit them first.
 */
#pragma once
// Blurs, neighbourhood filters and the mixing commands.
#include "texture/texture_work.h"

void CmdBlur(TextureWork& work, const CommandArgs& args);
void CmdMotionBlur(TextureWork& work, const CommandArgs& args);
void CmdRadialBlur(TextureWork& work, const CommandArgs& args);
void CmdSharpen(TextureWork& work, const CommandArgs& args);
void CmdMedian(TextureWork& work, const CommandArgs& args);
void CmdDilate(TextureWork& work, const CommandArgs& args);
void CmdErode(TextureWork& work, const CommandArgs& args);
void CmdEdge(TextureWork& work, const CommandArgs& args);
void CmdEmboss(TextureWork& work, const CommandArgs& args);
// Mixes two stages chosen by p1 and p2, not the layer below.
void CmdMixer(TextureWork& work, const CommandArgs& args);
void CmdCrossFade(TextureWork& work, const CommandArgs& args);
