#pragma once
// SIGTERM and SIGINT end the player as Esc does: the handlers only raise a flag
// that the message loop reads on every turn. SDL is told to keep its own signal
// handlers out, so this must run before any SDL subsystem starts.
void InstallQuitSignals();
// True once SIGTERM or SIGINT arrived.
bool QuitSignalled();
