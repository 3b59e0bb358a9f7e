// StopSignal: while it lives, SIGTERM and SIGINT ask the headless run to end after the frame in
// progress, so the run still prints its summary, writes its dump and removes its throwaway
// folder. A second signal ends the process at once (the default action is back by then), so a
// run that does not come round to its next frame can still be stopped.
#pragma once

namespace app {

/// Installs the two handlers for its lifetime (one at a time).
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    /// The signal that asked the run to stop (SIGTERM or SIGINT), or 0.
    static int Received();
    /// "SIGTERM", "SIGINT", or "" when none came.
    static const char* ReceivedName();
};

} // namespace app
