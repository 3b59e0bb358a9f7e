// A packaged build is stripped and its debug information split out: the crash report of such a
// copy still names each frame's module and offset and the build id, and those resolve to the
// function and file with the split debug file (addr2line) or beside it (eu-addr2line).
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::test::ReadText;

struct ShellResult {
    int status = -1;
    std::string out;
};

ShellResult Shell(const std::string& command) {
    ShellResult r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    r.status = ::pclose(pipe);
    return r;
}

bool Have(const char* tool) {
    return Shell(std::string("command -v ") + tool).status == 0;
}

TEST(CrashResolve, AStrippedCopysReportResolvesWithTheSplitDebugFile) {
    for (const char* tool : {"objcopy", "addr2line", "readelf"})
        ASSERT_TRUE(Have(tool)) << tool << " is missing (binutils)";
    const fs::path dir = fs::path(GUNSTAND_BINARY_DIR) / "test-tmp" / "crash-resolve";
    fs::remove_all(dir);
    fs::create_directories(dir / "crashes");
    const fs::path probe = dir / "crash_probe";
    // As a package build does: the debug information into its own file, a stripped program
    // that names it.
    const std::string q = "'" + dir.string() + "'";
    ASSERT_EQ(Shell("cd " + q + " && cp '" GUNSTAND_BINARY_DIR "/crash_probe' crash_probe.full" +
                    " && objcopy --only-keep-debug crash_probe.full crash_probe.debug" +
                    " && objcopy --strip-all --add-gnu-debuglink=crash_probe.debug" +
                    " crash_probe.full crash_probe && rm crash_probe.full")
                  .status,
              0);
    ASSERT_NE(Shell("readelf -S '" + probe.string() + "'").out.find(".gnu_debuglink"),
              std::string::npos);
    ASSERT_EQ(Shell("readelf -S '" + probe.string() + "'").out.find(".debug_info"),
              std::string::npos)
        << "the copy still has its debug information";

    const ShellResult crash = Shell("'" + probe.string() + "' " + q + "/crashes");
    ASSERT_TRUE(WIFSIGNALED(crash.status) || WEXITSTATUS(crash.status) != 0) << crash.out;
    std::string report;
    for (const auto& e : fs::directory_iterator(dir / "crashes"))
        if (e.path().extension() == ".txt" && fs::file_size(e.path()) > 0)
            report = ReadText(e.path());
    ASSERT_FALSE(report.empty()) << crash.out;

    // The build id the report names is the program's own.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m, std::regex("Build id: ([0-9a-f]{16,}) \\(([^)]*)\\)")))
        << report;
    const std::string buildId = m[1];
    EXPECT_EQ(fs::path(m[2].str()), probe) << report;
    EXPECT_NE(Shell("readelf -n '" + probe.string() + "'").out.find(buildId), std::string::npos)
        << buildId;
    EXPECT_NE(report.find("  " + probe.string() + " build id " + buildId), std::string::npos)
        << report;
    EXPECT_NE(report.find("addr2line -f -C -i -e DEBUGFILE OFFSET"), std::string::npos);

    // The frames of the program itself, resolved later with only the report and the files.
    const std::regex frame(
        "#[0-9]+ " +
        std::regex_replace(probe.string(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
        " \\+(0x[0-9a-f]+)");
    // eu-addr2line is given the stripped module only: it finds the debug file itself, and reads
    // what it would read from that file directly (elfutils 0.188 has no lines of clang 14's
    // DWARF 5, so the file and line are compared, not required).
    const bool elfutils = Have("eu-addr2line");
    std::string resolved, resolvedByElfutils, resolvedFromDebugFile;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), frame);
         it != std::sregex_iterator(); ++it) {
        const std::string offset = (*it)[1];
        resolved += Shell("addr2line -f -C -e " + q + "/crash_probe.debug " + offset).out;
        if (elfutils) {
            resolvedByElfutils +=
                Shell("eu-addr2line -f -C -e '" + probe.string() + "' " + offset).out;
            resolvedFromDebugFile +=
                Shell("eu-addr2line -f -C -e " + q + "/crash_probe.debug " + offset).out;
        }
    }
    ASSERT_FALSE(resolved.empty()) << "no frame of the program in the report:\n" << report;
    EXPECT_NE(resolved.find("FaultInTheProbe"), std::string::npos) << resolved;
    EXPECT_NE(resolved.find("crash_probe.cpp:"), std::string::npos) << resolved;
    EXPECT_NE(resolved.find("main"), std::string::npos) << resolved;
    if (elfutils) {
        EXPECT_NE(resolvedByElfutils.find("FaultInTheProbe"), std::string::npos)
            << resolvedByElfutils;
        EXPECT_EQ(resolvedByElfutils, resolvedFromDebugFile);
    }
}

} // namespace
