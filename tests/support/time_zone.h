// The process's time zone (TZ) set for a scope: as the player's machine after a move, or in a
// zone with daylight saving time. POSIX rule strings need no zone database.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace engine::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        Set(zone);
    }
    ~ScopedTimeZone() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    /// Sets TZ for the rest of the process (a forked child that never returns).
    static void Set(const char* zone) {
        if (zone)
            ::setenv("TZ", zone, 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

/// 2026-11-01 05:30 UTC: 01:30 EDT; 06:10 UTC, 40 minutes later, reads 01:10 EST.
inline constexpr std::time_t kBeforeFallBack = 1793511000;
inline constexpr std::time_t kAfterFallBack = 1793513400;
/// A zone that turns its clocks back on that day.
inline constexpr const char* kZoneWithFallBack = "EST5EDT,M3.2.0,M11.1.0";

} // namespace engine::test
