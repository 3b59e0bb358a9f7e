// Crash reports: see crash_report.h. backward-cpp walks the stack and reads the names, files and
// lines from the binary's debug information through libdw.
//
// Hazard: a signal handler may run anywhere, also inside malloc; writing a backtrace is not
// async-signal-safe. That is accepted (the process is going down anyway): the file name is made
// at install time, the handler runs on its own stack (a stack overflow still gets a report), a
// second fault inside it falls through to the default action, and the signal is re-raised at the
// end so the exit status still tells the cause.
#include "engine/platform/crash_report.h"

#include "engine/core/log.h"
#include "engine/platform/run_log.h"

#if __has_include(<backward.hpp>) && !defined(__ANDROID__)
#define GUNSTAND_BACKTRACES 1
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
constexpr std::size_t kAltStackBytes = 4u << 20;

// The one crash state of the process: signal handlers are process-wide.
struct CrashState {
    std::string folder;
    std::string header;
    std::string path; // made at install time; a handler allocates as little as it can
    std::atomic<bool> reporting{false};
    std::vector<char> altStack;
};

CrashState& State() {
    // Never destroyed: a fault may come after the static destructors ran (an exit handler, a
    // leak check aborting at exit), and the handler must still find its file name.
    static CrashState* const state = new CrashState;
    return *state;
}

#if !defined(GUNSTAND_BACKTRACES)
// Without backward-cpp (Android): the reason only.
namespace backward {
struct StackTrace {
    void load_here(int, void* = nullptr, void* = nullptr) {}
    void load_from(void*, int, void* = nullptr, void* = nullptr) {}
};
enum class ColorMode { never };
struct Printer {
    bool address = false, snippet = false;
    ColorMode color_mode = ColorMode::never;
    void print(const StackTrace&, std::FILE* out) {
        std::fputs("(no backtrace in this build)\n", out);
    }
};
} // namespace backward
#endif

void WriteReport(const char* reason, backward::StackTrace& trace) {
    CrashState& s = State();
    std::FILE* out = s.path.empty() ? nullptr : std::fopen(s.path.c_str(), "w");
    backward::Printer printer;
    printer.address = true;
    printer.snippet = false;
    printer.color_mode = backward::ColorMode::never;
    if (out) {
        std::fprintf(out, "Gunstand crashed: %s\n%s\n\n", reason, s.header.c_str());
        printer.print(trace, out);
        std::fclose(out);
        std::fprintf(stderr, "gunstand crashed (%s); the backtrace is in %s\n", reason,
                     s.path.c_str());
    } else {
        std::fprintf(stderr, "gunstand crashed (%s); no crash folder, so here is the backtrace:\n",
                     reason);
        printer.print(trace, stderr);
    }
    std::fflush(stderr);
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    CrashState& s = State();
    if (!s.reporting.exchange(true)) {
        backward::StackTrace trace;
        auto* uctx = static_cast<ucontext_t*>(context);
        void* pc = nullptr;
#if defined(REG_RIP)
        pc = reinterpret_cast<void*>(uctx->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
        pc = reinterpret_cast<void*>(uctx->uc_mcontext.pc);
#endif
        if (pc)
            trace.load_from(pc, 64, uctx, info ? info->si_addr : nullptr);
        else
            trace.load_here(64, uctx, info ? info->si_addr : nullptr);
        char reason[64];
        std::snprintf(reason, sizeof reason, "signal %d, %s", signal, strsignal(signal));
        WriteReport(reason, trace);
    }
    // The default action now: the process ends by this signal, as it would have.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

void OnTerminate() {
    CrashState& s = State();
    if (!s.reporting.exchange(true)) {
        std::string reason = "std::terminate";
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                reason += " after an uncaught exception: ";
                reason += e.what();
            } catch (...) {
                reason += " after an uncaught exception";
            }
        }
        backward::StackTrace trace;
        trace.load_here(64);
        WriteReport(reason.c_str(), trace);
    }
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

bool InstallCrashReport(const CrashReportSettings& settings) {
    CrashState& s = State();
    s.header = settings.header;
    bool ok = true;
    std::error_code ec;
    std::filesystem::create_directories(settings.folder, ec);
    if (ec || settings.folder.empty()) {
        Log::Warning("crash: cannot make the crash folder \"{}\" ({}); a crash prints its "
                     "backtrace on standard error only",
                     settings.folder, ec.message());
        ok = false;
    } else {
        // The oldest go first, keeping room for this run's.
        PruneRunFiles(settings.folder, "crash", ".txt", std::max(settings.keep - 1, 0));
        s.folder = settings.folder;
        s.path = (std::filesystem::path(settings.folder) / RunFileName("crash", ".txt")).string();
    }

    // Its own stack, so that a stack overflow can still be reported. Reading the debug
    // information takes far more than SIGSTKSZ: too small a stack here overruns the heap.
    s.altStack.assign(std::max<std::size_t>(SIGSTKSZ, kAltStackBytes), 0);
    stack_t stack{};
    stack.ss_sp = s.altStack.data();
    stack.ss_size = s.altStack.size();
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
    return ok;
}

const std::string& CrashReportFolder() {
    return State().folder;
}

} // namespace engine
