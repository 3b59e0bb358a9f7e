/*
 * Carries each log line from the static front to every attached sink, under one process-wide lock.
 * The console and file sinks pass lines through a repeat folder, which calls their Put only for
 * text that must be written, while the memory sink stores each line unfolded. That lock also
 * guards the folders' state, so a sink must not log from its own Write: the mutex is not
 * recursive.
 */
#include "engine/core/log.h"

#include <algorithm>

namespace engine {

namespace {

// The log is the engine's one process-wide sink list: lines may come from worker threads
// (background scene loads), so it is guarded by a lock.
struct LogState {
    std::mutex mutex;
    // The console sink is there from the start, so lines logged before any setup are shown.
    std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<ConsoleSink>()};
};

// Built on first use, which C++ makes thread-safe, so logging works even during static
// initialisation.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

std::string_view RepeatFolder::CountLine(char (&buffer)[64], std::uint64_t n) {
    const auto out = n == 1
                         ? fmt::format_to_n(buffer, sizeof buffer, "\u2026 repeated once")
                         : fmt::format_to_n(buffer, sizeof buffer, "\u2026 repeated {} times", n);
    // format_to_n reports the untruncated length, so it is capped at the buffer's size.
    return {buffer, std::min(out.size, sizeof buffer)};
}

// A run's count is otherwise written only when a different line comes, so a run still open is
// written here.
ConsoleSink::~ConsoleSink() {
    repeats_.Flush(&ConsoleSink::Put);
}

void ConsoleSink::Put(LogLevel level, std::string_view line) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void ConsoleSink::Write(LogLevel level, std::string_view line) {
    // Filtering comes before folding, so a hidden line does not break a run of shown ones.
    if (level >= minimum_)
        repeats_.Write(level, line, &ConsoleSink::Put);
}

FileSink::FileSink(const std::string& path, std::uint64_t maxBytes)
    : file_(std::fopen(path.c_str(), "a")), maxBytes_(maxBytes) {}

FileSink::~FileSink() {
    // The flush writes through Put, so it must come before the file is closed.
    repeats_.Flush([this](LogLevel level, std::string_view line) { Put(level, line); });
    if (file_)
        std::fclose(file_);
}

void FileSink::Put(LogLevel level, std::string_view line) {
    if (!file_ || full_)
        return;
    // Ten bytes cover the longest prefix, "warning: " (9), plus the newline; shorter prefixes are
    // overcounted slightly.
    const std::uint64_t size = line.size() + 10;
    // With a limit of 100, two 40-byte lines count 50 each and fit; the next line sets full_, and
    // even shorter ones are then dropped.
    if (written_ + size > maxBytes_) {
        // One line says why the rest is missing; a run that logs without end fills no disk.
        full_ = true;
        std::fprintf(file_, "log: this run's log reached %llu bytes; later lines are left out\n",
                     static_cast<unsigned long long>(maxBytes_));
        std::fflush(file_);
        return;
    }
    written_ += size;
    if (level == LogLevel::Error)
        std::fputs("error: ", file_);
    else if (level == LogLevel::Warning)
        std::fputs("warning: ", file_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void FileSink::Write(LogLevel level, std::string_view line) {
    repeats_.Write(level, line, [this](LogLevel l, std::string_view text) { Put(l, text); });
}

void MemorySink::Write(LogLevel level, std::string_view line) {
    // Readers do not hold the log's lock, so the entries need their own.
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(line)});
}

std::vector<MemorySink::Entry> MemorySink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool MemorySink::Contains(std::string_view text) const {
    // Takes no lock here because Count does; locking twice would deadlock.
    return Count(text) > 0;
}

bool MemorySink::ContainsPart(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.text.find(part) != std::string::npos; });
}

int MemorySink::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.text == text; }));
}

int MemorySink::ErrorCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.level == LogLevel::Error;
    }));
}

void MemorySink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}

void Log::Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}

void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& sink : s.sinks)
        sink->Write(level, line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Matches by pointer, dropping duplicates too; an unattached sink changes nothing.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::ClearSinks() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
}

void Log::UseConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.sinks.begin(), s.sinks.end(), [](const auto& sink) {
        return dynamic_cast<ConsoleSink*>(sink.get()) != nullptr;
    });
    if (on && it == s.sinks.end())
        s.sinks.push_back(std::make_shared<ConsoleSink>());
    if (!on && it != s.sinks.end())
        s.sinks.erase(it);
}

void Log::SetConsoleLevel(LogLevel minimum) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& sink : s.sinks)
        if (auto* console = dynamic_cast<ConsoleSink*>(sink.get()))
            console->SetMinimum(minimum);
}

} // namespace engine
