// Crash reports: see crash_report.h. backward-cpp walks the stack and reads the names, files and
// lines from the binary's debug information through libdw. Before those, every frame is written
// as its module and offset, with each module's build id, so that a report of a stripped,
// packaged build can be resolved later against its split debug files.
//
// Hazard: a signal handler may run anywhere, also inside malloc; writing a backtrace is not
// async-signal-safe. That is accepted (the process is going down anyway): the report file is
// created and opened at install time (with room taken for it on the disk, so a crash on a full
// disk still has somewhere to write), the handler runs on its own stack (a stack overflow still
// gets a report), a second fault inside it falls through to the default action, and the signal is
// re-raised at the end so the exit status still tells the cause. A run that ends without a crash
// removes its unused, empty report.
#include "engine/platform/crash_report.h"

#include "engine/core/log.h"
#include "engine/platform/run_log.h"

#if __has_include(<backward.hpp>) && !defined(__ANDROID__)
#define GUNSTAND_BACKTRACES 1
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
constexpr std::size_t kAltStackBytes = 4u << 20;
// Disk space taken for the report at start: a backtrace of 64 frames is about 10 KiB.
constexpr off_t kReportRoom = 64 << 10;

// The one crash state of the process: signal handlers are process-wide.
struct CrashState {
    std::string folder;
    std::string header;
    std::string path;  // made at install time; a handler allocates as little as it can
    std::string build; // "Build id: …", made at install time
    std::string exe;   // the executable's own path (dladdr names it as it was started)
    int fd = -1;       // `path`, opened at install time; -1 once removed at exit
    bool atExitSet = false;
    std::atomic<bool> reporting{false};
    void* altStack = nullptr; // mapped once, touched only by a crash
    std::size_t altStackSize = 0;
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
    void print(const StackTrace&, std::ostream& out) { out << "(no backtrace in this build)\n"; }
};
} // namespace backward
#endif

// Writes all of `text` to `fd`; 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0)
            text.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && errno != EINTR)
            return errno;
        else if (n == 0)
            return ENOSPC;
    }
    return 0;
}

// A fixed buffer the frame lines are put together in, on the handler's stack: no allocation.
struct LineBuffer {
    char text[16 << 10];
    std::size_t used = 0;
    void Put(std::string_view s) {
        const std::size_t n = std::min(s.size(), sizeof text - used);
        std::memcpy(text + used, s.data(), n);
        used += n;
    }
    void Hex(std::uintptr_t v) {
        char digits[2 + 2 * sizeof v];
        int i = static_cast<int>(sizeof digits);
        do {
            digits[--i] = "0123456789abcdef"[v & 0xf];
            v >>= 4;
        } while (v != 0);
        digits[--i] = 'x';
        digits[--i] = '0';
        Put(std::string_view(digits + i, sizeof digits - static_cast<std::size_t>(i)));
    }
    void Number(std::size_t v) {
        char digits[24];
        int i = static_cast<int>(sizeof digits);
        do {
            digits[--i] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        Put(std::string_view(digits + i, sizeof digits - static_cast<std::size_t>(i)));
    }
    std::string_view View() const { return {text, used}; }
};

// The GNU build id among an object's program headers, as hex into `out`; false without one.
bool BuildIdOf(const ElfW(Phdr) * phdrs, std::size_t count, ElfW(Addr) bias, LineBuffer& out) {
    for (std::size_t i = 0; i < count; ++i) {
        if (phdrs[i].p_type != PT_NOTE)
            continue;
        const auto* p = reinterpret_cast<const unsigned char*>(bias + phdrs[i].p_vaddr);
        const unsigned char* end = p + phdrs[i].p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + ((note->n_namesz + 3u) & ~3u);
            if (desc + note->n_descsz > end)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0) {
                for (std::size_t k = 0; k < note->n_descsz; ++k) {
                    const char pair[2] = {"0123456789abcdef"[desc[k] >> 4],
                                          "0123456789abcdef"[desc[k] & 0xf]};
                    out.Put(std::string_view(pair, 2));
                }
                return true;
            }
            p = desc + ((note->n_descsz + 3u) & ~3u);
        }
    }
    return false;
}

#if defined(GUNSTAND_BACKTRACES)
// The module holding `address`: its link map (load bias and name) and its ELF header in memory.
struct Module {
    const link_map* map = nullptr;
    const ElfW(Ehdr) * header = nullptr;
};

Module ModuleOf(void* address) {
    Dl_info info{};
    void* extra = nullptr;
    if (dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) == 0 || !extra || !info.dli_fbase)
        return {};
    const auto* header = static_cast<const ElfW(Ehdr)*>(info.dli_fbase);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
        return {static_cast<const link_map*>(extra), nullptr};
    return {static_cast<const link_map*>(extra), header};
}

// "#N MODULE +0xOFFSET" for every frame, then each module's build id, then how to resolve them.
void PutFrames(backward::StackTrace& trace, const std::string& exe, LineBuffer& out) {
    constexpr std::size_t kMaxModules = 32;
    Module seen[kMaxModules];
    std::size_t modules = 0;
    out.Put("Frames (module and offset, for addr2line):\n");
    for (std::size_t i = 0; i < trace.size(); ++i) {
        void* address = trace[i].addr;
        const Module m = address ? ModuleOf(address) : Module{};
        out.Put("#");
        out.Number(i);
        out.Put(" ");
        if (!m.map) {
            out.Hex(reinterpret_cast<std::uintptr_t>(address));
            out.Put(" (in no module)\n");
            continue;
        }
        const char* name = m.map->l_name && *m.map->l_name ? m.map->l_name : exe.c_str();
        out.Put(name);
        out.Put(" +");
        out.Hex(reinterpret_cast<std::uintptr_t>(address) - m.map->l_addr);
        out.Put("\n");
        std::size_t k = 0;
        while (k < modules && seen[k].map != m.map)
            ++k;
        if (k == modules && modules < kMaxModules)
            seen[modules++] = m;
    }
    out.Put("Modules:\n");
    for (std::size_t k = 0; k < modules; ++k) {
        const Module& m = seen[k];
        out.Put("  ");
        out.Put(m.map->l_name && *m.map->l_name ? m.map->l_name : exe.c_str());
        out.Put(" build id ");
        const auto* phdrs =
            m.header ? reinterpret_cast<const ElfW(Phdr)*>(
                           reinterpret_cast<const unsigned char*>(m.header) + m.header->e_phoff)
                     : nullptr;
        if (!phdrs || !BuildIdOf(phdrs, m.header->e_phnum, m.map->l_addr, out))
            out.Put("(none)");
        out.Put("\n");
    }
    out.Put("To resolve a frame: addr2line -f -C -i -e DEBUGFILE OFFSET, where DEBUGFILE is the "
            "module's split debug file (found by its build id: "
            "/usr/lib/debug/.build-id/<first two digits>/<the rest>.debug) or the module itself "
            "when it is not stripped; or eu-addr2line -f -C -i -e MODULE OFFSET, which finds the "
            "debug file by itself.\n\n");
}
#else
// Without backward-cpp (Android) there are no frames to name.
void PutFrames(backward::StackTrace&, const std::string&, LineBuffer&) {}
#endif

void WriteReport(const char* reason, backward::StackTrace& trace) {
    CrashState& s = State();
    // A file size limit must fail the write, not end the process by SIGXFSZ halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    int fd = s.fd;
    if (fd < 0 && !s.path.empty()) // removed at exit, and a fault came after that
        fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // The reason and the build go out before the backtrace is resolved: a resolver that faults
    // in a damaged process still leaves a report that says what happened.
    const std::string head =
        std::string("Gunstand crashed: ") + reason + "\n" + s.header + "\n" + s.build + "\n\n";
    int failed = fd < 0 ? errno : WriteAll(fd, head);
    // Then the frames as modules and offsets, which need no debug information to write.
    LineBuffer frames;
    PutFrames(trace, s.exe, frames);
    if (fd >= 0 && failed == 0)
        failed = WriteAll(fd, frames.View());
    std::ostringstream text;
    backward::Printer printer;
    printer.address = true;
    printer.snippet = false;
    printer.color_mode = backward::ColorMode::never;
    printer.print(trace, text);
    const std::string backtrace = text.str();
    if (fd >= 0 && failed == 0)
        failed = WriteAll(fd, backtrace);
    if (fd >= 0 && failed == 0) {
        std::fprintf(stderr, "gunstand crashed (%s); the backtrace is in %s\n", reason,
                     s.path.c_str());
        std::fflush(stderr);
        return;
    }
    if (s.path.empty()) {
        std::fprintf(stderr, "gunstand crashed (%s); no crash folder, so here is the backtrace:\n",
                     reason);
    } else {
        // An empty report would only be told of at the next start: it goes.
        struct stat st {};
        const bool empty = fd < 0 || (::fstat(fd, &st) == 0 && st.st_size == 0);
        if (fd >= 0 && empty)
            ::unlink(s.path.c_str());
        std::fprintf(stderr,
                     "gunstand crashed (%s); the report %s could not be written%s (%s), "
                     "so here is the backtrace:\n",
                     reason, s.path.c_str(), empty ? "" : " whole", std::strerror(failed));
    }
    std::fflush(stderr);
    WriteAll(2, head);
    WriteAll(2, frames.View());
    WriteAll(2, backtrace);
}

// "Build id: HEX (PATH)" of the running executable.
std::string ExecutableBuildLine(const std::string& exe) {
    LineBuffer id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // The first object is the executable itself.
            BuildIdOf(info->dlpi_phdr, info->dlpi_phnum, info->dlpi_addr,
                      *static_cast<LineBuffer*>(data));
            return 1;
        },
        &id);
    return "Build id: " + (id.used ? std::string(id.View()) : std::string("(none)")) + " (" + exe +
           ")";
}

// At a normal end of the process: the report opened at start was not needed.
void RemoveUnusedReport() {
    CrashState& s = State();
    if (s.fd < 0 || s.reporting.load())
        return;
    struct stat st {};
    if (::fstat(s.fd, &st) == 0 && st.st_size == 0)
        ::unlink(s.path.c_str());
    ::close(s.fd);
    s.fd = -1;
}

// A run killed outright (SIGKILL, power loss) leaves its report empty; once that run has ended
// the file is nobody's. A live game's (another window) is kept.
void RemoveEmptyReportsOfEndedRuns(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto stamp = RunFileStampOf(it->path().filename().string(), "crash", ".txt");
        std::error_code fileEc;
        if (!stamp || it->symlink_status(fileEc).type() != fs::file_type::regular ||
            it->file_size(fileEc) != 0 || fileEc)
            continue;
        const auto pid = static_cast<pid_t>(stamp->pid);
        if (static_cast<std::uint64_t>(pid) == stamp->pid && pid != ::getpid() &&
            ::kill(pid, 0) != 0 && errno == ESRCH)
            fs::remove(it->path(), fileEc);
    }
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
    std::error_code exeEc;
    s.exe = std::filesystem::read_symlink("/proc/self/exe", exeEc).string();
    s.build = ExecutableBuildLine(s.exe);
    bool ok = true;
    std::error_code ec;
    std::filesystem::create_directories(settings.folder, ec);
    if (ec || settings.folder.empty()) {
        Log::Warning("crash: cannot make the crash folder \"{}\" ({}); a crash prints its "
                     "backtrace on standard error only",
                     settings.folder, ec.message());
        ok = false;
    } else {
        RemoveEmptyReportsOfEndedRuns(settings.folder);
        // The oldest go first, keeping room for this run's.
        PruneRunFiles(settings.folder, "crash", ".txt", std::max(settings.keep - 1, 0));
        RemoveUnusedReport(); // installed before in this process
        s.folder = settings.folder;
        s.path = (std::filesystem::path(settings.folder) / RunFileName("crash", ".txt")).string();
        // Created now, so that the crash path needs no new file, and given room on the disk.
        s.fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (s.fd < 0) {
            Log::Warning("crash: cannot create the crash report \"{}\" ({}); a crash prints its "
                         "backtrace on standard error",
                         s.path, std::strerror(errno));
            ok = false;
        } else {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
            ::fallocate(s.fd, FALLOC_FL_KEEP_SIZE, 0, kReportRoom); // best effort
#endif
            if (!s.atExitSet)
                std::atexit(RemoveUnusedReport);
            s.atExitSet = true;
        }
    }

    // Its own stack, so that a stack overflow can still be reported. Reading the debug
    // information takes far more than SIGSTKSZ: too small a stack here overruns the heap.
    // Mapped, not allocated and zeroed: its pages cost nothing (time or memory) until a crash
    // writes to them.
    if (!s.altStack) {
        const std::size_t size = std::max<std::size_t>(SIGSTKSZ, kAltStackBytes);
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (mapped != MAP_FAILED) {
            s.altStack = mapped;
            s.altStackSize = size;
        }
    }
    if (s.altStack) {
        stack_t stack{};
        stack.ss_sp = s.altStack;
        stack.ss_size = s.altStackSize;
        sigaltstack(&stack, nullptr);
    } else {
        Log::Warning("crash: no memory for the crash handler's own stack ({}); a stack overflow "
                     "will end the run without a report",
                     std::strerror(errno));
    }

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
