// Reading enum fields by name ("MiddleCenter") or by number, for the UI's enum types.
#pragma once

#include "engine/reflect/field_codec.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {

/// Reads an enum given by one of `names` (its position is the value) or by its number.
template <typename E, std::size_t N>
bool ReadEnumByName(E& out, const Json& j, const std::array<std::string_view, N>& names,
                    std::string& err) {
    if (j.is_number_integer()) {
        int v = 0;
        if (!JsonToInteger(j, v, err) || v < 0 || v >= static_cast<int>(N))
            return err = "value out of range", false;
        out = static_cast<E>(v);
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == s)
                return out = static_cast<E>(i), true;
    }
    err = "expected one of";
    for (std::size_t i = 0; i < N; ++i)
        err += std::string(i ? ", " : " ") + "\"" + std::string(names[i]) + "\"";
    return false;
}

/// Writes an enum by its name.
template <typename E, std::size_t N>
Json WriteEnumByName(E v, const std::array<std::string_view, N>& names) {
    const auto i = static_cast<std::size_t>(v);
    return i < N ? Json(std::string(names[i])) : Json(static_cast<int>(i));
}

} // namespace engine

/// Declares FieldCodec<E> (inside namespace engine) reading and writing by the names in NAMES.
#define ENGINE_UI_ENUM_CODEC(E, NAMES)                                                             \
    template <>                                                                                    \
    struct FieldCodec<E> {                                                                         \
        static bool Read(E& out, const Json& j, RefResolver*, std::string& err) {                  \
            return ReadEnumByName(out, j, NAMES, err);                                             \
        }                                                                                          \
        static Json Write(const E& v) { return WriteEnumByName(v, NAMES); }                        \
    }
