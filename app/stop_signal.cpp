#include "app/stop_signal.h"

#include <csignal>

namespace app {

namespace {

// A signal handler can only set a flag of this kind; it is the process's one such flag.
volatile std::sig_atomic_t received = 0;

extern "C" void OnStopSignal(int signal) {
    received = signal;
    std::signal(signal, SIG_DFL);
}

} // namespace

StopSignal::StopSignal() {
    received = 0;
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
}

StopSignal::~StopSignal() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

int StopSignal::Received() {
    return received;
}

const char* StopSignal::ReceivedName() {
    switch (received) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "";
    }
}

} // namespace app
