#include "platform/desktop/quit_signals.h"

#include <SDL.h>
#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> quitRequested{false};

// The system calls this on a thread of its own.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    quitRequested = true;
    // When the console closes, the system ends the process as soon as this returns:
    // wait here so that the loop quits as Esc does first (the process ends meanwhile).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(5000);
    return TRUE;
}

}  // namespace

void InstallQuitSignals() {
    // SDL's handlers would turn Ctrl+C into a window close, which the player refuses.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A GUI program gets no console of its own: it joins the one it was started
    // from, if any, so that Ctrl+C there and closing it reach the handler.
    AttachConsole(ATTACH_PARENT_PROCESS);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool QuitSignalled() { return quitRequested; }
