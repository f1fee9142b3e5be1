/*
 * Declares nine image-creating commands with one shared signature: each takes the TextureWork it
 * draws into and the CommandArgs the interpreter hands over.
 */
#pragma once
// Commands that create image content.
#include "texture/texture_work.h"

void CmdCells(TextureWork& work, const CommandArgs& args);
void CmdPlasm(TextureWork& work, const CommandArgs& args);
void CmdChessField(TextureWork& work, const CommandArgs& args);
void CmdMandelbrot(TextureWork& work, const CommandArgs& args);
void CmdJulia(TextureWork& work, const CommandArgs& args);
void CmdList(TextureWork& work, const CommandArgs& args);
void CmdClouds(TextureWork& work, const CommandArgs& args);
void CmdLGradient(TextureWork& work, const CommandArgs& args);
void CmdRenderScene(TextureWork& work, const CommandArgs& args);
