#include "texture/generators.h"

// Placeholder bodies: these commands leave the output layer as it is.
void CmdCells(TextureWork&, const CommandArgs&) {}
void CmdPlasm(TextureWork&, const CommandArgs&) {}
void CmdChessField(TextureWork&, const CommandArgs&) {}
void CmdMandelbrot(TextureWork&, const CommandArgs&) {}
void CmdJulia(TextureWork&, const CommandArgs&) {}
void CmdList(TextureWork&, const CommandArgs&) {}
void CmdClouds(TextureWork&, const CommandArgs&) {}
void CmdLGradient(TextureWork&, const CommandArgs&) {}
void CmdRenderScene(TextureWork&, const CommandArgs&) {}
