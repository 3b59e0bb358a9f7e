/*
 * Converts the one value a MethodArg holds to the type the caller asks for. Each conversion
 * switches on `kind` and reads only the matching field, so `kind` and that field must be set
 * together. An argument of kind None gives false, zero or an empty text.
 */
#include "engine/reflect/method_arg.h"

#include <charconv>
#include <fmt/format.h>

namespace engine {

bool MethodArg::AsBool() const {
    switch (kind) {
    case ArgKind::Bool:
        return boolValue;
    case ArgKind::Int:
        return intValue != 0;
    case ArgKind::Float:
        return floatValue != 0.0f;
    // "True" is the form AsText writes, so a bool survives the trip through text.
    case ArgKind::Text:
        return text == "true" || text == "True" || text == "1";
    case ArgKind::None:
        break;
    }
    return false;
}

int MethodArg::AsInt() const {
    switch (kind) {
    case ArgKind::Bool:
        return boolValue ? 1 : 0;
    case ArgKind::Int:
        return intValue;
    case ArgKind::Float:
        return static_cast<int>(floatValue);
    case ArgKind::Text: {
        int v = 0;
        // Reads leading digits only: "12abc" gives 12, while "abc" or a number too large for int
        // leaves 0.
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    }
    case ArgKind::None:
        break;
    }
    return 0;
}

float MethodArg::AsFloat() const {
    switch (kind) {
    case ArgKind::Bool:
        return boolValue ? 1.0f : 0.0f;
    case ArgKind::Int:
        return static_cast<float>(intValue);
    case ArgKind::Float:
        return floatValue;
    case ArgKind::Text: {
        // `std::stof` throws when no number is found or it is out of range.
        try {
            return std::stof(text);
        } catch (...) {
            return 0.0f;
        }
    }
    case ArgKind::None:
        break;
    }
    return 0.0f;
}

std::string MethodArg::AsText() const {
    switch (kind) {
    case ArgKind::Bool:
        return boolValue ? "True" : "False";
    case ArgKind::Int:
        return std::to_string(intValue);
    case ArgKind::Float:
        return fmt::format("{}", floatValue);
    case ArgKind::Text:
        return text;
    case ArgKind::None:
        break;
    }
    return {};
}

} // namespace engine
