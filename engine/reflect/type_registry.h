// TypeRegistry: component types by name (factory, editable fields with their defaults, methods
// callable by name) and the static registries shown in the state dump.
//
// Each component type registers in one short static function beside its class:
//
//     void Rotator::Register(TypeRegistry& r) {
//         r.Component<Rotator>("Rotator")
//             .Field("speed", &Rotator::speed)
//             .Method("Stop", &Rotator::Stop);
//     }
//
// and each module has one Register…Types() called at start-up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/resource.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/method_arg.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// One editable field of a component type.
struct FieldInfo {
    std::string name;
    /// Reads the JSON value into the component; false with a reason on a bad value.
    std::function<bool(Component&, const Json&, RefResolver*, std::string&)> read;
    /// The current value as JSON.
    std::function<Json(const Component&)> write;
    /// The value a fresh instance has.
    Json defaultValue;
    /// The resource type the field holds by path, alone or in a list (Sprite, AudioClip, ...);
    /// void for any other field. Lets a scene's resources be found in its file before it is
    /// built.
    std::type_index resource = std::type_index(typeid(void));
};

/// The resource type R a field holds by path: std::shared_ptr<const R>, or a list of them, with
/// R a Resource; void for any other field type.
template <typename F>
struct ResourceOf {
    using type = void;
};
template <typename R>
requires std::is_base_of_v<Resource, R>
struct ResourceOf<std::shared_ptr<const R>> {
    using type = R;
};
template <typename R>
requires std::is_base_of_v<Resource, R>
struct ResourceOf<std::vector<std::shared_ptr<const R>>> {
    using type = R;
};
template <typename F>
std::type_index ResourceTypeOf() {
    return std::type_index(typeid(typename ResourceOf<F>::type));
}

/// One method callable by name.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// True when the method returns a sequence (calling it starts the sequence).
    bool isSequence = false;
    std::function<void(Component&, const MethodArg&)> call;
};

/// Everything registered about one component type.
struct TypeInfo {
    std::string name;
    std::type_index cppType = std::type_index(typeid(void));
    std::function<std::unique_ptr<engine::Component>()> create;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    /// The field named `field` here or on a base, or null.
    const FieldInfo* FindField(std::string_view field) const;
    /// The method named `method` here or on a base, or null.
    const MethodInfo* FindMethod(std::string_view method) const;
    /// Every field, bases first.
    void CollectFields(std::vector<const FieldInfo*>& out) const;
};

/// One field of a static registry, read for the state dump.
struct StaticFieldInfo {
    std::string name;
    std::function<Json()> read;
};

/// A static registry (a class with static members only).
struct StaticRegistryInfo {
    std::string name;
    std::vector<StaticFieldInfo> fields;
    /// Puts every field back to its declared value.
    std::function<void()> reset;
};

class TypeRegistry;

/// Chained registration of one component type.
template <typename T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}
    ~TypeBuilder() { CaptureDefaults(); }
    TypeBuilder(const TypeBuilder&) = delete;
    TypeBuilder& operator=(const TypeBuilder&) = delete;

    /// Inherits the fields and methods of a registered base type.
    template <typename B>
    TypeBuilder& Base();

    /// An editable field backed by a member.
    template <typename F>
    TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](engine::Component& c, const Json& j, RefResolver* r, std::string& err) {
            return FieldCodec<F>::Read(static_cast<T&>(c).*member, j, r, err);
        };
        f.write = [member](const engine::Component& c) {
            return FieldCodec<F>::Write(static_cast<const T&>(c).*member);
        };
        f.resource = ResourceTypeOf<F>();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// An editable field backed by a getter and a setter (for values with side effects). With
    /// `valid`, its values must lie in a domain: one it refuses is a wrongly shaped value,
    /// "must be " + `domain` at its position, and the component keeps its own.
    template <typename F>
    TypeBuilder& Property(std::string name, F (T::*getter)() const, void (T::*setter)(F),
                          bool (*valid)(const std::remove_cvref_t<F>&) = nullptr,
                          const char* domain = "") {
        using Value = std::remove_cvref_t<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.read = [setter, valid, domain](engine::Component& c, const Json& j, RefResolver* r,
                                         std::string& err) {
            Value v{};
            if (!FieldCodec<Value>::Read(v, j, r, err))
                return false;
            if (valid && !valid(v)) {
                err = std::string("must be ") + domain;
                return false;
            }
            (static_cast<T&>(c).*setter)(v);
            return true;
        };
        f.write = [getter](const engine::Component& c) {
            return FieldCodec<Value>::Write((static_cast<const T&>(c).*getter)());
        };
        f.resource = ResourceTypeOf<Value>();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Marks the field added last as naming a resource of `type` by path that the component
    /// reads itself (a text field): scene loads then find and read the file ahead as well.
    TypeBuilder& NamesResource(std::type_index type) {
        if (!info_.fields.empty())
            info_.fields.back().resource = type;
        return *this;
    }

    /// A method taking nothing (returning nothing, or a sequence it starts).
    template <typename R>
    TypeBuilder& Method(std::string name, R (T::*method)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = ArgKind::None;
        m.isSequence = !std::is_void_v<R>;
        m.call = [method](engine::Component& c, const MethodArg&) {
            if constexpr (std::is_void_v<R>) {
                (static_cast<T&>(c).*method)();
            } else {
                auto& b = static_cast<T&>(c);
                b.StartSequence((b.*method)());
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    /// A method taking one bool, int, float or text (returning nothing, or a sequence).
    template <typename R, typename A>
    TypeBuilder& Method(std::string name, R (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.isSequence = !std::is_void_v<R>;
        if constexpr (std::is_same_v<Arg, bool>) {
            m.arg = ArgKind::Bool;
        } else if constexpr (std::is_integral_v<Arg>) {
            m.arg = ArgKind::Int;
        } else if constexpr (std::is_floating_point_v<Arg>) {
            m.arg = ArgKind::Float;
        } else {
            static_assert(std::is_same_v<Arg, std::string>,
                          "methods take bool, int, float or text");
            m.arg = ArgKind::Text;
        }
        m.call = [method](engine::Component& c, const MethodArg& a) {
            auto& self = static_cast<T&>(c);
            auto value = [&]() -> Arg {
                if constexpr (std::is_same_v<Arg, bool>)
                    return a.AsBool();
                else if constexpr (std::is_integral_v<Arg>)
                    return static_cast<Arg>(a.AsInt());
                else if constexpr (std::is_floating_point_v<Arg>)
                    return static_cast<Arg>(a.AsFloat());
                else
                    return a.AsText();
            };
            if constexpr (std::is_void_v<R>) {
                (self.*method)(value());
            } else {
                self.StartSequence((self.*method)(value()));
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

private:
    void CaptureDefaults() {
        if (!info_.create)
            return;
        std::unique_ptr<engine::Component> sample = info_.create();
        for (FieldInfo& f : info_.fields)
            f.defaultValue = f.write(*sample);
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

/// Chained registration of one static registry.
class StaticBuilder {
public:
    explicit StaticBuilder(StaticRegistryInfo& info) : info_(info) {}
    /// A static field shown in the dump.
    template <typename F>
    StaticBuilder& Field(std::string name, const F* variable) {
        info_.fields.push_back(
            {std::move(name), [variable] { return FieldCodec<F>::Write(*variable); }});
        return *this;
    }
    /// A field shown in the dump but owned elsewhere: `read` returns its current value, so the
    /// dump can never show a stale copy.
    template <typename Read>
    StaticBuilder& View(std::string name, Read read) {
        info_.fields.push_back({std::move(name), [read] {
                                    using F = std::decay_t<decltype(read())>;
                                    return FieldCodec<F>::Write(read());
                                }});
        return *this;
    }
    /// The reset to declared values.
    StaticBuilder& Reset(std::function<void()> reset) {
        info_.reset = std::move(reset);
        return *this;
    }

private:
    StaticRegistryInfo& info_;
};

/// The process-wide registry of component types and static registries. Filled once at
/// start-up by the Register…Types() functions; read-only afterwards.
class TypeRegistry {
public:
    /// The one registry.
    static TypeRegistry& Instance();

    /// Returns false when `module` was registered before (so Register…Types() run once).
    bool BeginModule(std::string_view module);

    /// Registers (or extends) component type T under `name`.
    template <typename T>
    TypeBuilder<T> Component(std::string name) {
        TypeInfo& info = Add(std::move(name), std::type_index(typeid(T)));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.create = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
        }
        return TypeBuilder<T>(*this, info);
    }
    /// Registers a static registry under `name`.
    StaticBuilder Static(std::string name);

    /// The type registered under `name`, or null.
    const TypeInfo* Find(std::string_view name) const;
    /// The type registered for this C++ type, or null.
    const TypeInfo* Find(std::type_index type) const;
    /// A new component of the named type, or null when unknown or not creatable.
    std::unique_ptr<engine::Component> Create(std::string_view name) const;
    /// Every static registry, in registration order.
    const std::vector<std::unique_ptr<StaticRegistryInfo>>& statics() const { return statics_; }
    /// Resets every static registry to its declared values.
    void ResetStatics() const;

    /// Calls the registered method `method` on `component`; false when it has none.
    static bool Call(engine::Component& component, std::string_view method, const MethodArg& arg);

private:
    TypeInfo& Add(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, std::hash<std::string>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<StaticRegistryInfo>> statics_;
    std::vector<std::string> modules_;
};

template <typename T>
template <typename B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    info_.base = registry_.Find(std::type_index(typeid(B)));
    return *this;
}

/// Registers the engine's own types: every module's Register…Types(), once.
void RegisterEngineTypes();

} // namespace engine
