#include "texture/colour.h"

// Placeholder bodies: these commands leave the output layer as it is.
void CmdClear(TextureWork&, const CommandArgs&) {}
void CmdClearRGB(TextureWork&, const CommandArgs&) {}
void CmdCopyBlueToAlfa(TextureWork&, const CommandArgs&) {}
void CmdClearAlfa(TextureWork&, const CommandArgs&) {}
void CmdInvertAlfa(TextureWork&, const CommandArgs&) {}
void CmdInvert(TextureWork&, const CommandArgs&) {}
void CmdScaleColor(TextureWork&, const CommandArgs&) {}
void CmdAdjustColor(TextureWork&, const CommandArgs&) {}
void CmdSinColor(TextureWork&, const CommandArgs&) {}
void CmdEmpty(TextureWork&, const CommandArgs&) {}
void CmdLoadTGA(TextureWork&, const CommandArgs&) {}
