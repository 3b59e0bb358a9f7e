// Log: the engine's plain-text log. Info, Warning and Error lines go to every attached sink.
//
// Sections: Log (static front), LogSink (interface), ConsoleSink, FileSink, MemorySink.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of one log line.
enum class LogLevel { Info, Warning, Error };

/// Receives every line logged while it is attached.
class LogSink {
public:
    virtual ~LogSink() = default;
    /// Called under the log's lock with one complete line (no trailing newline).
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// Folds a run of identical lines into the first and one "… repeated N times" line, written
/// when a different line comes or the sink goes (a script of a million bad lines, a failure
/// that repeats every frame). A sink hands it each line and the function that writes one.
class RepeatFolder {
public:
    /// Counts `line` when it repeats the last one; otherwise writes the count of the run before
    /// (if any) and then `line`, both through `put(level, line)`.
    template <typename Put>
    void Write(LogLevel level, std::string_view line, Put&& put) {
        if (any_ && level == level_ && line == last_) {
            ++repeats_;
            return;
        }
        Flush(put);
        any_ = true;
        level_ = level;
        last_.assign(line); // keeps its capacity: no allocation once lines have their size
        put(level, line);
    }
    /// Writes the count of the current run, if any, through `put`.
    template <typename Put>
    void Flush(Put&& put) {
        if (repeats_ == 0)
            return;
        char buffer[64];
        put(level_, CountLine(buffer, repeats_));
        repeats_ = 0;
    }

private:
    // "… repeated N times" (or "once") in `buffer`.
    static std::string_view CountLine(char (&buffer)[64], std::uint64_t n);

    std::string last_;
    LogLevel level_ = LogLevel::Info;
    bool any_ = false;
    std::uint64_t repeats_ = 0;
};

/// Lines at or above a level to the terminal: info to standard output, warnings and errors to
/// standard error; repeats folded.
class ConsoleSink final : public LogSink {
public:
    explicit ConsoleSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
    ~ConsoleSink() override;
    void Write(LogLevel level, std::string_view line) override;
    /// The lowest level shown.
    void SetMinimum(LogLevel minimum) { minimum_ = minimum; }

private:
    static void Put(LogLevel level, std::string_view line);
    LogLevel minimum_;
    RepeatFolder repeats_;
};

/// Appends every line to a file ("warning: " and "error: " before those), repeats folded, up to
/// `maxBytes` a run (then one line says so and the rest is left out); opened on construction.
class FileSink final : public LogSink {
public:
    /// The most a run's log file takes by default.
    static constexpr std::uint64_t kMaxBytes = 16u << 20;

    explicit FileSink(const std::string& path, std::uint64_t maxBytes = kMaxBytes);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    /// True when the file could be opened.
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view line) override;

private:
    void Put(LogLevel level, std::string_view line);
    std::FILE* file_ = nullptr;
    std::uint64_t maxBytes_;
    std::uint64_t written_ = 0;
    bool full_ = false;
    RepeatFolder repeats_;
};

/// Keeps the lines in memory; tests read them.
class MemorySink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override;
    /// A copy of every line so far.
    std::vector<Entry> Entries() const;
    /// True when some line equals `text` exactly.
    bool Contains(std::string_view text) const;
    /// True when some line contains `part`.
    bool ContainsPart(std::string_view part) const;
    /// Number of lines equal to `text`.
    int Count(std::string_view text) const;
    /// Number of error lines.
    int ErrorCount() const;
    /// Forgets every line.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

/// The process log. Thread-safe; sinks are shared so a test can attach and detach its own.
class Log {
public:
    /// Logs an informational line.
    static void Info(std::string_view line);
    /// Logs a warning: something is off, the game goes on as the player would want.
    static void Warning(std::string_view line);
    /// Logs an error line.
    static void Error(std::string_view line);
    /// Formats with fmt, then logs an informational line.
    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    /// Formats with fmt, then logs a warning.
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    /// Formats with fmt, then logs an error line.
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    /// Attaches a sink; lines logged from now on reach it.
    static void AddSink(std::shared_ptr<LogSink> sink);
    /// Detaches a sink.
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    /// Detaches every sink (the console sink included).
    static void ClearSinks();
    /// Attaches the console sink unless it already is.
    static void UseConsole(bool on);
    /// The lowest level the console sink shows (Info unless set; the game shows warnings and
    /// errors only unless --verbose).
    static void SetConsoleLevel(LogLevel minimum);

private:
    static void Write(LogLevel level, std::string_view line);
};

} // namespace engine
