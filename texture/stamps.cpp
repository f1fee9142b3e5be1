#include "texture/stamps.h"

// Placeholder bodies: these commands leave the output layer as it is.
void CmdBox(TextureWork&, const CommandArgs&) {}
void CmdCircle(TextureWork&, const CommandArgs&) {}
void CmdAddParticle(TextureWork&, const CommandArgs&) {}
void CmdAddSprite(TextureWork&, const CommandArgs&) {}
void CmdDrwTxt(TextureWork&, const CommandArgs&) {}
void CmdSolidFill(TextureWork&, const CommandArgs&) {}
void CmdAddNoise(TextureWork&, const CommandArgs&) {}
void CmdAddStars(TextureWork&, const CommandArgs&) {}
