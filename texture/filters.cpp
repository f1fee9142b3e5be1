#include "texture/filters.h"

// Placeholder bodies: these commands leave the output layer as it is.
void CmdBlur(TextureWork&, const CommandArgs&) {}
void CmdMotionBlur(TextureWork&, const CommandArgs&) {}
void CmdRadialBlur(TextureWork&, const CommandArgs&) {}
void CmdSharpen(TextureWork&, const CommandArgs&) {}
void CmdMedian(TextureWork&, const CommandArgs&) {}
void CmdDilate(TextureWork&, const CommandArgs&) {}
void CmdErode(TextureWork&, const CommandArgs&) {}
void CmdEdge(TextureWork&, const CommandArgs&) {}
void CmdEmboss(TextureWork&, const CommandArgs&) {}
void CmdMixer(TextureWork&, const CommandArgs&) {}
void CmdCrossFade(TextureWork&, const CommandArgs&) {}
