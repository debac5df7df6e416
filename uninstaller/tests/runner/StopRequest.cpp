/*
 * Turns SIGINT, SIGTERM and SIGHUP into one flag: the handler only stores to an atomic, and the
 * runner's own code asks StopRequested when it can stop in good order.
 */
#include "StopRequest.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) {
    stopRequested.store(true);
}

} // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool StopRequested() {
    return stopRequested.load();
}
