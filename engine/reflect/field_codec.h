// FieldCodec<T>: reads a field's value from a scene file's JSON and writes it for the state dump.
//
// Sections: scalars and text; glm vectors, colours and rotations; enums; lists; object and
// component references; templates; resources.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/core/resource.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/json_number.h"
#include "engine/reflect/ref_resolver.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using Json = nlohmann::json;

/// The path of an object from its root ("Canvas/HudPanel").
std::string ObjectPath(const SceneObject& object);

/// Reads and writes one field type.
template <typename T, typename Enable = void>
struct FieldCodec;

// Converts single field values between JSON and C++ types, with one specialization per kind of
// type; a type without one does not compile, because the general template has no body. Read
// returns true, or false with the reason in err, and takes a RefResolver that only the reference,
// template and resource codecs consult, with lists passing it on to their items. Write produces
// JSON of the form that Read accepts. In the reference codecs JSON null means empty in both
// directions.
template <>
struct FieldCodec<bool> {
    static bool Read(bool& out, const Json& j, RefResolver*, std::string& err) {
        if (!j.is_boolean())
            return err = "expected true or false", false;
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

// is_arithmetic also counts bool, which has its own codec above, so it is excluded here and a
// number is not taken for a truth value or the reverse.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& out, const Json& j, RefResolver*, std::string& err) {
        return JsonToNumber(j, out, err);
    }
    static Json Write(const T& v) { return v; }
};

// Enums are stored as their number, not their name, so renumbering the enumerators changes what
// existing scene files mean.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(T& out, const Json& j, RefResolver*, std::string& err) {
        int v = 0;
        if (!JsonToInteger(j, v, err))
            return false;
        // The cast comes after the integer was read, so a value of the wrong kind leaves the field
        // alone.
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(const T& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(std::string& out, const Json& j, RefResolver*, std::string& err) {
        if (!j.is_string())
            return err = "expected a text", false;
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

/// Reads N floats from a JSON array.
bool ReadFloats(const Json& j, float* out, int n, std::string& err);

// One codec serves vectors of each length. ReadFloats fills the components through a pointer to
// the first, which works because glm keeps them side by side.
template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(V& out, const Json& j, RefResolver*, std::string& err) {
        return ReadFloats(j, &out[0], N, err);
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
};

// A rotation is written as three Euler angles rather than four quaternion parts. Different angles
// can describe the same rotation, so a dump may show other numbers than the scene file did.
template <>
struct FieldCodec<glm::quat> {
    static bool Read(glm::quat& out, const Json& j, RefResolver*, std::string& err) {
        glm::vec3 e{0.0f};
        if (!ReadFloats(j, &e[0], 3, err))
            return false;
        out = EulerToQuat(e);
        return true;
    }
    static Json Write(const glm::quat& q) { return FieldCodec<glm::vec3>::Write(QuatToEuler(q)); }
};

template <>
struct FieldCodec<Color> {
    static bool Read(Color& out, const Json& j, RefResolver*, std::string& err);
    static Json Write(const Color& c);
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& out, const Json& j, RefResolver* r, std::string& err) {
        if (!j.is_array())
            return err = "expected a list", false;
        // Items are read into a separate list that replaces the field only when all of them
        // succeeded, so an error in the middle leaves the old list whole. The items are
        // default-constructed first, which T must allow.
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::Read(items[i], j[i], r, err)) {
                // Each level of nesting puts its index in front: a bad text in a list of lists
                // reads "item 2: item 0: expected a text".
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& item : v)
            a.push_back(FieldCodec<T>::Write(item));
        return a;
    }
};

template <>
struct FieldCodec<ObjectRef> {
    static bool Read(ObjectRef& out, const Json& j, RefResolver* r, std::string& err) {
        if (j.is_null())
            return out = ObjectRef{}, true;
        if (!j.is_string())
            return err = "expected an object path", false;
        // Without a resolver no path can be found, so a non-null reference then fails with the
        // same error as an unknown path.
        SceneObject* o = r ? r->ResolveObject(j.get<std::string>()) : nullptr;
        if (!o)
            return err = "no object at path \"" + j.get<std::string>() + "\"", false;
        out = ObjectRef(o);
        return true;
    }
    static Json Write(const ObjectRef& v) {
        // An empty reference is written as null, which Read turns back into an empty one.
        const SceneObject* o = v.get();
        return o ? Json(ObjectPath(*o)) : Json(nullptr);
    }
};

/// A component reference: the object path, optionally "path#Type" (the type is T otherwise).
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(Ref<T>& out, const Json& j, RefResolver* r, std::string& err) {
        if (j.is_null())
            return out = Ref<T>{}, true;
        if (!j.is_string())
            return err = "expected an object path", false;
        std::string path = j.get<std::string>();
        // "Canvas/HudPanel#Text" is cut to "Canvas/HudPanel" before the lookup, since the resolver
        // is given object paths only. The component itself is then found by T.
        if (auto hash = path.find('#'); hash != std::string::npos)
            path.resize(hash);
        SceneObject* o = r ? r->ResolveObject(path) : nullptr;
        if (!o)
            return err = "no object at path \"" + path + "\"", false;
        T* c = o->GetComponent<T>();
        // The object exists but lacks the component, so this gets its own message, apart from that
        // of a wrong path.
        if (!c)
            return err = "object \"" + path + "\" has no component of the field's type", false;
        out = Ref<T>(c);
        return true;
    }
    static Json Write(const Ref<T>& v) {
        const T* c = v.get();
        return c ? Json(ObjectPath(c->gameObject())) : Json(nullptr);
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool Read(TemplateRef& out, const Json& j, RefResolver* r, std::string& err) {
        if (j.is_null())
            return out = TemplateRef{}, true;
        if (!j.is_string())
            return err = "expected a template name", false;
        out.name = j.get<std::string>();
        out.recipe = r ? r->ResolveTemplate(out.name) : nullptr;
        if (!out.recipe)
            return err = "no template named \"" + out.name + "\"", false;
        return true;
    }
    // Only the name is stored, as the recipe is looked up again from it on reading. An empty name
    // becomes null.
    static Json Write(const TemplateRef& v) {
        return v.name.empty() ? Json(nullptr) : Json(v.name);
    }
};

template <typename T>
struct FieldCodec<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
    static bool Read(std::shared_ptr<const T>& out, const Json& j, RefResolver* r,
                     std::string& err) {
        if (j.is_null())
            return out = nullptr, true;
        if (!j.is_string())
            return err = "expected a resource path", false;
        // The resolver returns a general resource, so it is told the wanted type through the
        // type_index.
        auto res =
            r ? r->ResolveResource(j.get<std::string>(), std::type_index(typeid(T))) : nullptr;
        // The checked cast gives null both for a missing resource and for one of another type, so
        // the one test below covers the two cases.
        auto typed = std::dynamic_pointer_cast<const T>(res);
        // Like every other reader: a failed read leaves the field as it was.
        if (!typed)
            return err = "no resource at \"" + j.get<std::string>() + "\"", false;
        out = std::move(typed);
        return true;
    }
    // Only the resource's path is written, not its contents.
    static Json Write(const std::shared_ptr<const T>& v) {
        return v ? Json(v->path()) : Json(nullptr);
    }
};

} // namespace engine
