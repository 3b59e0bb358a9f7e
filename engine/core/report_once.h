// ReportOnce: one error line per key per object, for steps that run every frame or on every
// shot and would otherwise log the same missing piece sixty times a second. A key reported is
// quiet until Found() clears it (the piece turned up again), so a piece lost anew is reported
// anew.
#pragma once

#include "engine/core/log.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

/// Which keys (an enum's values 0..63, or 0 for a single flag) have been reported.
class ReportOnce {
public:
    /// Logs the error line unless `key` was reported and not found since.
    template <typename K, typename... Args>
    void Error(K key, fmt::format_string<Args...> format, Args&&... args) {
        if (Mark(key))
            Log::Error(format, std::forward<Args>(args)...);
    }
    /// Marks `key` reported; true when it was not (the caller logs then).
    template <typename K>
    bool Mark(K key) {
        const std::uint64_t bit = Bit(key);
        const bool first = (mask_ & bit) == 0;
        mask_ |= bit;
        return first;
    }
    /// The piece behind `key` was found: its next loss is reported again.
    template <typename K>
    void Found(K key) {
        mask_ &= ~Bit(key);
    }
    /// True while `key` is reported and not found since.
    template <typename K>
    bool Reported(K key) const {
        return (mask_ & Bit(key)) != 0;
    }

private:
    template <typename K>
    static std::uint64_t Bit(K key) {
        static_assert(std::is_enum_v<K> || std::is_integral_v<K>, "keys are enums or integers");
        return std::uint64_t{1} << (static_cast<unsigned>(key) & 63u);
    }

    std::uint64_t mask_ = 0;
};

} // namespace engine
