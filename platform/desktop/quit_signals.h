#pragma once
// SIGTERM, SIGINT and SIGHUP end the player as Esc does: the handlers only raise a flag
// that the message loop reads on every turn. SDL is told to keep its own signal
// handlers out, so this must run before any SDL subsystem starts.
void InstallQuitSignals();
// True once one of them arrived.
bool QuitSignalled();
