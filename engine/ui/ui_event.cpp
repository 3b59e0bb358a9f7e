/*
 * Turns named calls from scene data into resolved method calls and runs them when an event fires.
 * Reading a binding checks the JSON, resolves its target path and hands over to Make, which looks
 * up the type and method once and converts the argument. Invoke later runs each binding through
 * Call, which uses those stored pointers and searches the target's components afresh, then runs
 * the code listeners. Bad data fails at read time with a reason, while a target lost since then is
 * logged and skipped.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

const char* ArgKindName(ArgKind k) {
    switch (k) {
    case ArgKind::None:
        return "nothing";
    case ArgKind::Bool:
        return "a bool";
    case ArgKind::Int:
        return "an int";
    case ArgKind::Float:
        return "a float";
    case ArgKind::Text:
        return "a text";
    }
    return "?";
}

// The argument as the method's own kind, so a call converts nothing.
MethodArg Convert(const MethodArg& a, ArgKind to) {
    switch (to) {
    case ArgKind::None:
        return MethodArg{};
    case ArgKind::Bool:
        return MethodArg::Bool(a.AsBool());
    case ArgKind::Int:
        return MethodArg::Int(a.AsInt());
    case ArgKind::Float:
        return MethodArg::Float(a.AsFloat());
    case ArgKind::Text:
        return MethodArg::Text(a.AsText());
    }
    return a;
}

// Walks up the base chain, so a binding that names a base type also matches components derived
// from it; a null type matches nothing.
bool IsA(const TypeInfo* t, const TypeInfo* wanted) {
    for (; t; t = t->base)
        if (t == wanted)
            return true;
    return false;
}

} // namespace

bool UiBinding::Make(UiBinding& out, SceneObject* target, std::string_view component,
                     std::string_view method, const MethodArg& arg, std::string& err) {
    const TypeInfo* type = TypeRegistry::Instance().Find(component);
    if (!type)
        return err = "no component type named \"" + std::string(component) + "\"", false;
    const MethodInfo* m = type->FindMethod(method);
    if (!m) {
        err = "component type \"" + std::string(component) + "\" has no method \"" +
              std::string(method) + "\" — is it registered?";
        return false;
    }
    // Only a missing argument is refused. One given to a method that takes none is dropped by
    // Convert below.
    if (m->arg != ArgKind::None && arg.kind == ArgKind::None) {
        err = "method \"" + std::string(method) + "\" takes " + ArgKindName(m->arg) +
              "; give it an \"arg\"";
        return false;
    }
    // Nothing is written to the output before this point, so a failed Make leaves it as it was. A
    // null target is accepted here and gets an empty path.
    out.target = ObjectRef(target);
    out.targetPath = target ? ObjectPath(*target) : std::string();
    out.component = std::string(component);
    out.method = std::string(method);
    out.type = type;
    out.methodInfo = m;
    // For example, an Int 3 bound to a method that takes a float is stored as a Float.
    out.arg = Convert(arg, m->arg);
    return true;
}

void UiBinding::Call(const Component& sender, std::string_view event) const {
    // A binding that never went through a successful Make has no method and is ignored without a
    // log line.
    if (!methodInfo)
        return;
    SceneObject* o = target.get();
    if (!o || o->IsDestroying()) {
        Log::Error("{} {}: target \"{}\" of {}.{} is gone — skipped",
                   ObjectPath(sender.gameObject()), event, targetPath, component, method);
        return;
    }
    // The first live match in component order gets the call; further components of the same type
    // are not called.
    for (const auto& c : o->components()) {
        if (c->IsDestroying() || !IsA(c->type(), type))
            continue;
        methodInfo->call(*c, arg);
        return;
    }
    Log::Error("{} {}: object \"{}\" has no {} component for {} — skipped",
               ObjectPath(sender.gameObject()), event, targetPath, component, method);
}

void UiEvent::Invoke(const Component& sender, std::string_view event) const {
    // By index: a call may add bindings or listeners.
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        // Copied because a call that adds a binding can reallocate the vector and leave a
        // reference dangling. The size is read again each round, so additions run in this same
        // pass.
        const UiBinding b = bindings[i];
        b.Call(sender, event);
    }
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        const auto listener = listeners_[i];
        listener();
    }
}

bool FieldCodec<UiBinding>::Read(UiBinding& out, const Json& j, RefResolver* r, std::string& err) {
    if (!j.is_object())
        return err = "expected a binding {\"target\", \"component\", \"method\", \"arg\"}", false;
    auto text = [&](const char* key, std::string& v) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string())
            return err = std::string("binding needs a text \"") + key + "\"", false;
        v = it->get<std::string>();
        return true;
    };
    std::string path, component, method;
    if (!text("target", path) || !text("component", component) || !text("method", method))
        return false;
    // Without a resolver no path can be found, so the read fails.
    SceneObject* target = r ? r->ResolveObject(path) : nullptr;
    if (!target)
        return err = "binding target: no object at path \"" + path + "\"", false;
    MethodArg arg;
    // A missing or null argument stays None. A number that fails its conversion falls through to
    // the general number branch, which reports the reason left in the error text.
    if (auto it = j.find("arg"); it != j.end() && !it->is_null()) {
        if (it->is_boolean())
            arg = MethodArg::Bool(it->get<bool>());
        else if (int i = 0; it->is_number_integer() && JsonToInteger(*it, i, err))
            arg = MethodArg::Int(i);
        else if (float f = 0.0f;
                 it->is_number() && !it->is_number_integer() && JsonToFloat(*it, f, err))
            arg = MethodArg::Float(f);
        else if (it->is_number())
            return err = "binding \"arg\": " + err, false;
        else if (it->is_string())
            arg = MethodArg::Text(it->get<std::string>());
        else
            return err = "binding \"arg\" must be a bool, number or text", false;
    }
    if (!UiBinding::Make(out, target, component, method, arg, err))
        return false;
    // Replaces the path Make derived from the object with the file's own spelling, so Write gives
    // back what was read.
    out.targetPath = path;
    return true;
}

Json FieldCodec<UiBinding>::Write(const UiBinding& b) {
    Json j = {{"target", b.targetPath}, {"component", b.component}, {"method", b.method}};
    // The kind is the method's, not the file's: a 3 read for a float method is written as a float.
    // None leaves the key out, which Read accepts.
    switch (b.arg.kind) {
    case ArgKind::None:
        break;
    case ArgKind::Bool:
        j["arg"] = b.arg.boolValue;
        break;
    case ArgKind::Int:
        j["arg"] = b.arg.intValue;
        break;
    case ArgKind::Float:
        j["arg"] = b.arg.floatValue;
        break;
    case ArgKind::Text:
        j["arg"] = b.arg.text;
        break;
    }
    return j;
}

} // namespace engine
