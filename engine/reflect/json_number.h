// Numbers from parsed JSON into fields of a given width: a value that does not fit (beyond the
// type's range, or not finite) is an error with its reason, never a silent wrap or infinity.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

/// Reads a number into a float; false with `err` set when `j` is not a number or lies beyond
/// the float range (±3.4e38).
inline bool JsonToFloat(const nlohmann::json& j, float& out, std::string& err) {
    if (!j.is_number())
        return err = "expected a number", false;
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return err = "number out of range (a float field holds at most ±3.4e38)", false;
    out = static_cast<float>(v);
    return true;
}

/// Reads a whole number into an integer type; false with `err` set when `j` is not a whole
/// number or does not fit the type.
template <typename T>
bool JsonToInteger(const nlohmann::json& j, T& out, std::string& err) {
    static_assert(std::is_integral_v<T>);
    if (!j.is_number())
        return err = "expected a number", false;
    if (!j.is_number_integer())
        return err = "expected a whole number", false;
    bool fits;
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        fits = v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    } else {
        const auto v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>)
            fits = v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                   v <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        else
            fits = v >= 0 && static_cast<std::uint64_t>(v) <=
                                 static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }
    if (!fits)
        return err = "number out of range (a whole number from " +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()) + ")",
               false;
    out = j.get<T>();
    return true;
}

/// JsonToFloat or JsonToInteger by type (a double field reads any finite double).
template <typename T>
bool JsonToNumber(const nlohmann::json& j, T& out, std::string& err) {
    if constexpr (std::is_integral_v<T>) {
        return JsonToInteger(j, out, err);
    } else if constexpr (std::is_same_v<T, float>) {
        return JsonToFloat(j, out, err);
    } else {
        if (!j.is_number())
            return err = "expected a number", false;
        out = j.get<T>();
        if (!std::isfinite(out))
            return err = "number out of range", false;
        return true;
    }
}

} // namespace engine
