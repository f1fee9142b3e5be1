#include "texture/distortions.h"

// Placeholder bodies: these commands leave the output layer as it is.
void CmdSinDistort(TextureWork&, const CommandArgs&) {}
void CmdTwirl(TextureWork&, const CommandArgs&) {}
void CmdLenz(TextureWork&, const CommandArgs&) {}
void CmdRotorZoom(TextureWork&, const CommandArgs&) {}
void CmdRoll(TextureWork&, const CommandArgs&) {}
void CmdTiling(TextureWork&, const CommandArgs&) {}
void CmdMozaic(TextureWork&, const CommandArgs&) {}
void CmdPShift(TextureWork&, const CommandArgs&) {}
void CmdRadialPShift(TextureWork&, const CommandArgs&) {}
void CmdMap2dPShift(TextureWork&, const CommandArgs&) {}
void CmdMap2dPShift2(TextureWork&, const CommandArgs&) {}
void RotorZoomTransform(const uint8_t*, uint8_t*, int, int, int, int, int, int, int) {}
