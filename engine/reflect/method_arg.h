// MethodArg: the one argument of a method called by name (bindings, Invoke, messages).
#pragma once

#include <string>

namespace engine {

/// What a method called by name takes.
enum class ArgKind { None, Bool, Int, Float, Text };

/// One argument value; converts between kinds the way scene bindings expect.
struct MethodArg {
    ArgKind kind = ArgKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;

    MethodArg() = default;
    /// Wraps a bool.
    static MethodArg Bool(bool v) {
        MethodArg a;
        a.kind = ArgKind::Bool;
        a.boolValue = v;
        return a;
    }
    /// Wraps an int.
    static MethodArg Int(int v) {
        MethodArg a;
        a.kind = ArgKind::Int;
        a.intValue = v;
        return a;
    }
    /// Wraps a float.
    static MethodArg Float(float v) {
        MethodArg a;
        a.kind = ArgKind::Float;
        a.floatValue = v;
        return a;
    }
    /// Wraps a text.
    static MethodArg Text(std::string v) {
        MethodArg a;
        a.kind = ArgKind::Text;
        a.text = std::move(v);
        return a;
    }
    /// The value as a bool (numbers: non-zero; texts: "true"/"1").
    bool AsBool() const;
    /// The value as an int (floats truncate; texts parse, 0 when not a number).
    int AsInt() const;
    /// The value as a float.
    float AsFloat() const;
    /// The value as a text.
    std::string AsText() const;
};

} // namespace engine
