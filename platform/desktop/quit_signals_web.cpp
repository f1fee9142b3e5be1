// A page gets no signals: it ends when the tab closes.
#include "platform/desktop/quit_signals.h"

void InstallQuitSignals() {}

bool QuitSignalled() { return false; }
