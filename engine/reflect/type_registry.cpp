/*
 * Keeps component types and static registries under their names, and converts JSON to floats and
 * colours. Registration comes first: BeginModule turns away a repeated module, then Add or Static
 * supplies the entry that a builder fills. Afterwards Find, Create, Call and ResetStatics look
 * entries up and run the functions stored in them. Entries point at their base entries, so each
 * must stay at one address while the registry lives.
 */
#include "engine/reflect/type_registry.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cstdio>

namespace engine {

// Walks from this type towards its root base, so a derived type's field hides a base field of the
// same name.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field)
                return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == method)
                return &m;
    return nullptr;
}

// Appends to `out` without filtering: a name registered on both a base and a derived type appears
// twice. The pointers aim into the `fields` vectors, so registering more fields can invalidate
// them.
void TypeInfo::CollectFields(std::vector<const FieldInfo*>& out) const {
    if (base)
        base->CollectFields(out);
    for (const FieldInfo& f : fields)
        out.push_back(&f);
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::BeginModule(std::string_view module) {
    if (std::find(modules_.begin(), modules_.end(), module) != modules_.end())
        return false;
    modules_.emplace_back(module);
    return true;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    // The C++ type is the key. Registering it again returns the first entry under its first name,
    // and the new name is dropped.
    if (auto it = byType_.find(type); it != byType_.end())
        return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = type;
    TypeInfo& ref = *info;
    byName_[ref.name] = &ref;
    byType_[type] = &ref;
    // types_ owns the entry through a unique_ptr, so when the vector grows only the owners move
    // and the pointers in both maps stay valid.
    types_.push_back(std::move(info));
    return ref;
}

StaticBuilder TypeRegistry::Static(std::string name) {
    // The name is the only key here, so a repeated name extends the existing entry.
    for (auto& s : statics_)
        if (s->name == name)
            return StaticBuilder(*s);
    statics_.push_back(std::make_unique<StaticRegistryInfo>());
    statics_.back()->name = std::move(name);
    return StaticBuilder(*statics_.back());
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<engine::Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    // `create` stays empty for abstract types and those without a default constructor; they can be
    // found but not created.
    if (!t || !t->create)
        return nullptr;
    return t->create();
}

void TypeRegistry::ResetStatics() const {
    for (const auto& s : statics_)
        if (s->reset)
            s->reset();
}

bool TypeRegistry::Call(engine::Component& component, std::string_view method,
                        const MethodArg& arg) {
    const TypeInfo* t = component.type();
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!m)
        return false;
    m->call(component, arg);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Field helpers shared by the codecs

std::string ObjectPath(const SceneObject& object) {
    // Built from the leaf upwards: "hand" becomes "arm/hand", then "robot/arm/hand".
    std::string path = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// Elements before a bad one are already written when this returns false, so `out` may be partly
// filled.
bool ReadFloats(const Json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected a list of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) {
            err = "expected a list of " + std::to_string(n) + " numbers";
            return false;
        }
        if (!JsonToFloat(j[static_cast<std::size_t>(i)], out[i], err))
            return false;
    }
    return true;
}

bool FieldCodec<Color>::Read(Color& out, const Json& j, RefResolver*, std::string& err) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length test is needed because sscanf ignores trailing characters. "#ff8000" has 7
        // characters, leaves a at 255 and gives about (1, 0.5, 0, 1).
        const bool ok6 = s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
        const bool ok8 =
            s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
        if (!ok6 && !ok8)
            return err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"", false;
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a list of three numbers gives an opaque colour.
        float v[4] = {1, 1, 1, 1};
        if (!ReadFloats(j, v, static_cast<int>(j.size()), err))
            return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    err = "expected a colour [r, g, b, a] or \"#rrggbb\"";
    return false;
}

Json FieldCodec<Color>::Write(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

} // namespace engine
