// A program that installs the crash report and then faults in a function of its own: the
// crash-resolution test strips a copy of it and resolves its report with the split debug file.
//   crash_probe FOLDER     the report goes into FOLDER
#include "engine/platform/crash_report.h"

#include <csignal>

namespace {

// Kept out of line and named, so that the resolved frame has this name and this file.
[[gnu::noinline]] void FaultInTheProbe(volatile int* target) {
    *target = 1;
    std::raise(SIGSEGV); // should the store not fault, as a null store may be optimised away
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 64;
    engine::InstallCrashReport({argv[1], "crash probe", 10});
    volatile int* target = nullptr;
    FaultInTheProbe(target);
    return 0;
}
