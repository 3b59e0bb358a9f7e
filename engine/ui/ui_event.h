// UiEvent: what a button does on press, release or click — bindings read from scene files
// (target object, component type, method, argument) and listeners added in code.
#pragma once

#include "engine/core/ref.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/method_arg.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;
struct TypeInfo;
struct MethodInfo;

/// One call by name: `method` of the `component` on `target`, with `arg`.
struct UiBinding {
    /// The target object and the path it was named by (for log lines).
    ObjectRef target;
    std::string targetPath;
    /// The component type and method, resolved through the type registry.
    std::string component;
    std::string method;
    const TypeInfo* type = nullptr;
    const MethodInfo* methodInfo = nullptr;
    /// The argument, already converted to what the method takes.
    MethodArg arg;

    /// A binding to `method` of `component` on `target`; false with a reason when the type or
    /// method is not registered, or the method needs an argument that `arg` does not give.
    static bool Make(UiBinding& out, SceneObject* target, std::string_view component,
                     std::string_view method, const MethodArg& arg, std::string& err);
    /// Calls the method; a target gone or without that component logs one error and does nothing.
    /// `sender` and `event` name the event in that line ("Canvas/Fire onClick").
    void Call(const Component& sender, std::string_view event) const;
};

/// A list of bindings and code listeners, called in that order.
class UiEvent {
public:
    /// Bindings, in file order.
    std::vector<UiBinding> bindings;

    /// Adds a code listener.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    /// Removes every code listener (bindings stay).
    void RemoveAllListeners() { listeners_.clear(); }
    /// Runs every binding, then every listener. `sender` and `event` name it in error lines.
    void Invoke(const Component& sender, std::string_view event) const;
    /// Number of bindings plus listeners.
    std::size_t size() const { return bindings.size() + listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

/// A binding in a file: {"target": path, "component": type, "method": name, "arg": value}.
template <>
struct FieldCodec<UiBinding> {
    static bool Read(UiBinding& out, const Json& j, RefResolver* r, std::string& err);
    static Json Write(const UiBinding& b);
};

/// An event in a file: a list of bindings.
template <>
struct FieldCodec<UiEvent> {
    static bool Read(UiEvent& out, const Json& j, RefResolver* r, std::string& err) {
        return FieldCodec<std::vector<UiBinding>>::Read(out.bindings, j, r, err);
    }
    static Json Write(const UiEvent& e) {
        return FieldCodec<std::vector<UiBinding>>::Write(e.bindings);
    }
};

} // namespace engine
