#include "platform/desktop/quit_signals.h"

#include <SDL.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

}  // namespace

void InstallQuitSignals() {
    // SDL's handlers would turn the signal into a window close, which the player refuses.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Reads restart after the handler; the loop's waits (ppoll, nanosleep) return at once anyway.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);  // the terminal closed
}

bool QuitSignalled() { return quitSignal != 0; }
