#include "hosts/desktop/StopSignals.h"

#include <SDL_hints.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous[2];
bool g_installed = false;
constexpr int kSignals[2] = {SIGINT, SIGTERM};

void onSignal(int signal) {
    g_received = signal;
    // The next one is not caught: a run that does not come to its next frame can still be stopped.
    for (int s : kSignals)
        std::signal(s, SIG_DFL);
}

} // namespace

void StopSignals::install() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    g_received = 0;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

void StopSignals::restore() {
    if (!g_installed) return;
    for (int i = 0; i < 2; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

int StopSignals::received() {
    return g_received;
}
