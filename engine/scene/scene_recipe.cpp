// CompileRecipe: the file format's checks. Every fault that makes a file unusable (syntax,
// unknown keys, unknown types or fields, values of the wrong form) is found here, before any
// object exists, so a bad file leaves the world untouched.
#include "engine/scene/scene_recipe.h"

#include "engine/core/transform.h"
#include "engine/reflect/ref_resolver.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object_count_scan.h"
#include "engine/scene/scene_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

namespace engine {

namespace {

using Json = nlohmann::json;

// Stands in for the real resolver while values are checked: every reference fails, and the
// fact that one was asked for tells a bad reference (checked at build) from a bad value.
class ProbeResolver final : public RefResolver {
public:
    // Set by any Resolve call and never cleared, so one probe can answer for one field only;
    // Fields makes a new one for each value it reads.
    bool asked = false;
    // The comma operator sets the flag and then yields nullptr as the returned value.
    SceneObject* ResolveObject(std::string_view) override { return asked = true, nullptr; }
    const ObjectTemplate* ResolveTemplate(std::string_view) override {
        return asked = true, nullptr;
    }
    std::shared_ptr<const Resource> ResolveResource(std::string_view, std::type_index) override {
        asked = true;
        return nullptr;
    }
};

// Joins key names for error messages: {"scene", "objects"} gives "scene, objects". The separator
// goes in before every key but the first, which is found by `out` still being empty.
std::string KeyList(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) {
        if (!out.empty())
            out += ", ";
        out += k;
    }
    return out;
}

// Walks one parsed document from File down through Object, Component or Overrides, and Fields,
// filling the recipe as it goes. Each step returns false as soon as something fails and its caller
// returns false too, so `error` keeps the first fault met. A failed run leaves the recipe half
// filled; CompileRecipe throws that away.
class Compiler {
public:
    // Both are held by reference and must outlive the compiler. `out` has to arrive empty, because
    // Object takes indices and the object cap from its current size.
    Compiler(const JsonDocument& doc, SceneRecipe& out) : doc_(doc), out_(out) {}

    // Checks the top level, then hands each root object to Object. An empty `expectedName` accepts
    // whatever name the file gives itself.
    bool File(RecipeKind kind, std::string_view expectedName) {
        const Json& root = doc_.root;
        if (!root.is_object())
            return Fail("", false, "expected an object {\"scene\": ...} or {\"template\": ...}");
        const char* nameKey = kind == RecipeKind::Scene ? "scene" : "template";
        const char* otherKey = kind == RecipeKind::Scene ? "template" : "scene";
        // Has to come before the key loop, which would call the other kind's key merely unknown
        // instead of saying that the wrong kind of file was loaded. With both keys present this
        // test passes and the loop rejects the other one.
        if (root.contains(otherKey) && !root.contains(nameKey))
            return Fail("", false,
                        fmt::format("this is a {} file, but a {} was expected", otherKey, nameKey));
        for (auto it = root.begin(); it != root.end(); ++it) {
            const std::string& key = it.key();
            // "objects" is known only in a scene and "object" only in a template, so mixing up the
            // two is reported at the key instead of being ignored.
            const bool known = key == nameKey || (kind == RecipeKind::Scene && key == "objects") ||
                               (kind == RecipeKind::Template && key == "object");
            if (!known)
                return Fail(
                    Member("", key), true,
                    fmt::format("unknown key \"{}\" in a {} file (expected {})", key, nameKey,
                                kind == RecipeKind::Scene ? KeyList({"scene", "objects"})
                                                          : KeyList({"template", "object"})));
        }
        auto nameIt = root.find(nameKey);
        if (nameIt == root.end())
            return Fail("", false,
                        expectedName.empty()
                            ? fmt::format("missing \"{}\": the file's name", nameKey)
                            : fmt::format("missing \"{}\": add \"{}\": \"{}\" (the file's name)",
                                          nameKey, nameKey, expectedName));
        // The type is tested first because get_ref throws when the value is not a string.
        if (!nameIt->is_string() || nameIt->get_ref<const std::string&>().empty())
            return Fail(Member("", nameKey), false, "expected a non-empty name text");
        out_.kind = kind;
        out_.name = nameIt->get<std::string>();
        out_.file = doc_.file;
        if (!expectedName.empty() && out_.name != expectedName)
            return Fail(Member("", nameKey), false,
                        fmt::format("the file names itself \"{}\" but is loaded as \"{}\"; "
                                    "rename one to match",
                                    out_.name, expectedName));
        // A scene without "objects" is a valid, empty scene, while a template without "object" is
        // refused below.
        if (kind == RecipeKind::Scene) {
            auto objects = root.find("objects");
            if (objects == root.end())
                return true;
            const std::string ptr = Member("", "objects");
            if (!objects->is_array())
                return Fail(ptr, false, "expected a list of objects");
            // At least one recipe each; growing by doubling would copy every recipe again.
            out_.objects.reserve(std::min<std::size_t>(objects->size(), kMaxObjectsPerBuild));
            // The pointer of an element is its list's pointer plus its index, such as
            // "/objects/0"; messages find their line and column through it. A parent of -1 marks a
            // root.
            for (std::size_t i = 0; i < objects->size(); ++i)
                if (!Object((*objects)[i], ptr + "/" + std::to_string(i), -1))
                    return false;
            return true;
        }
        // A template has a single root, so after a successful compile objects.front() is that root
        // and the rest are its descendants.
        auto object = root.find("object");
        if (object == root.end())
            return Fail("", false, "missing \"object\": the template's object");
        return Object(*object, Member("", "object"), -1);
    }

    std::string error;

private:
    // Extends a copy of `ptr` by one key, so the caller can go on using its own pointer for the
    // next sibling.
    static std::string Member(const std::string& ptr, std::string_view key) {
        std::string out = ptr;
        AppendPointerToken(out, key);
        return out;
    }

    // `atKey` points the message at the key instead of its value, for faults where the key itself
    // does not belong, such as an unknown name. It always returns false, so a check can end with
    // `return Fail(...)`.
    bool Fail(const std::string& ptr, bool atKey, std::string_view reason) {
        error = FormatFileError(doc_.file, atKey ? doc_.KeyPosOf(ptr) : doc_.PosOf(ptr), reason);
        return false;
    }

    // A message from ReadFloats that begins with "expected" gets the wanted shape " [x, y, z]"
    // added; other messages pass unchanged. Writing through &out[0] relies on the vector's three
    // floats lying next to each other.
    bool Vec3(const Json& j, const std::string& ptr, glm::vec3& out) {
        std::string err;
        if (!ReadFloats(j, &out[0], 3, err))
            return Fail(ptr, false, err.rfind("expected", 0) == 0 ? err + " [x, y, z]" : err);
        return true;
    }

    // All three keys are optional. One left out keeps ObjectRecipe's default and leaves its bit in
    // `given` clear, so an instance replaces only the parts of the template root's transform that
    // its entry wrote.
    bool Transform(const Json& j, const std::string& ptr, ObjectRecipe& o) {
        if (!j.is_object())
            return Fail(ptr, false, "expected a transform {\"position\": ...}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string p = Member(ptr, it.key());
            if (it.key() == "position") {
                if (!Vec3(*it, p, o.position))
                    return false;
                o.given |= kInstancePosition;
            } else if (it.key() == "rotation") {
                // The file holds three angles but the recipe a quaternion, so they are read into a
                // temporary and converted once here, not at each build.
                glm::vec3 euler{0.0f};
                if (!Vec3(*it, p, euler))
                    return false;
                o.rotation = EulerToQuat(euler);
                o.given |= kInstanceRotation;
            } else if (it.key() == "scale") {
                if (!Vec3(*it, p, o.scale))
                    return false;
                o.given |= kInstanceScale;
            } else {
                return Fail(p, true,
                            fmt::format("unknown key \"{}\" in a transform (expected {})", it.key(),
                                        KeyList({"position", "rotation", "scale"})));
            }
        }
        return true;
    }

    // Appends its own recipe before going into the children, which gives the depth-first order
    // with parents ahead of children. For a root A with children B and C, where B has a child D,
    // the list is A, B, D, C with parents -1, 0, 1, 0.
    bool Object(const Json& j, const std::string& ptr, int parent) {
        if (!j.is_object())
            return Fail(ptr, false, "expected an object {\"name\": ...}");
        // Counted as they are read: a file of a million objects is refused here, before its
        // recipe (and then its objects) take a gigabyte.
        if (out_.objects.size() >= kMaxObjectsPerBuild)
            return Fail(ptr, false,
                        fmt::format("more than {} objects in one file; nothing is built",
                                    kMaxObjectsPerBuild));
        // The size before the append is the new object's index. The index is kept rather than a
        // reference because compiling children may move the vector's storage.
        const int index = static_cast<int>(out_.objects.size());
        out_.objects.emplace_back();
        {
            // The inner block ends this reference's life before anything else can be appended.
            ObjectRecipe& o = out_.objects.back();
            o.parent = parent;
            o.pos = doc_.PosOf(ptr);
        }
        // Looked up ahead of the key loop because it decides which keys are allowed: "components"
        // only without a template, "overrides" only with one.
        auto tmpl = j.find("template");
        if (tmpl != j.end()) {
            const std::string p = Member(ptr, "template");
            if (!tmpl->is_string() || tmpl->get_ref<const std::string&>().empty())
                return Fail(p, false, "expected a template name text");
            // A non-empty templateName is what marks the recipe as an instance later on, hence the
            // refusal of an empty text above.
            out_.objects[index].templateName = tmpl->get<std::string>();
            out_.objects[index].templatePos = doc_.PosOf(p);
        }
        const bool instance = tmpl != j.end();
        auto name = j.find("name");
        // An instance may leave out its name; kInstanceName then stays clear, which tells the
        // build that the entry gave none. A plain object must have the key, though its text may be
        // empty.
        if (name == j.end() && !instance)
            return Fail(ptr, false, "an object needs a \"name\"");
        if (name != j.end()) {
            if (!name->is_string())
                return Fail(Member(ptr, "name"), false, "expected a name text");
            out_.objects[index].name = name->get<std::string>();
            out_.objects[index].given |= kInstanceName;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string p = Member(ptr, key);
            ObjectRecipe& o = out_.objects[index]; // re-fetched: children grow the vector
            if (key == "name" || key == "template") {
                continue;
            } else if (key == "tag") {
                // Without the key the tag stays "Untagged", so an empty text is refused rather
                // than taken to mean no tag.
                if (!it->is_string() || it->get_ref<const std::string&>().empty())
                    return Fail(p, false, "expected a non-empty tag text");
                o.tag = it->get<std::string>();
                o.given |= kInstanceTag;
            } else if (key == "active") {
                if (!it->is_boolean())
                    return Fail(p, false, "expected true or false");
                o.active = it->get<bool>();
                o.given |= kInstanceActive;
            } else if (key == "transform") {
                if (!Transform(*it, p, o))
                    return false;
            } else if (key == "components" && !instance) {
                if (!it->is_array())
                    return Fail(p, false, "expected a list of components");
                for (std::size_t i = 0; i < it->size(); ++i)
                    if (!Component((*it)[i], p + "/" + std::to_string(i), index))
                        return false;
            } else if (key == "components") {
                return Fail(p, true,
                            "an object made from a template takes its components from it; set "
                            "their fields with \"overrides\"");
            } else if (key == "overrides" && instance) {
                if (!Overrides(*it, p, index))
                    return false;
            } else if (key == "overrides") {
                return Fail(p, true,
                            "\"overrides\" belongs to an object made from a template; add "
                            "\"template\": \"<Name>\"");
            } else if (key == "children") {
                // Children are compiled after the loop, so an object's own keys come first.
            } else {
                return Fail(p, true,
                            fmt::format("unknown key \"{}\" in an object (expected {})", key,
                                        KeyList({"name", "tag", "active", "transform", "components",
                                                 "children", "template", "overrides"})));
            }
        }
        // Applies to plain objects and instances alike. Each call may grow out_.objects, so only
        // `index` is passed on; `j` and `children` point into the document, which does not change.
        if (auto children = j.find("children"); children != j.end()) {
            const std::string p = Member(ptr, "children");
            if (!children->is_array())
                return Fail(p, false, "expected a list of objects");
            for (std::size_t i = 0; i < children->size(); ++i)
                if (!Object((*children)[i], p + "/" + std::to_string(i), index))
                    return false;
        }
        return true;
    }

    // {"<ComponentType>": {"<field>": value, ...}, ...}: checked like a component's fields.
    bool Overrides(const Json& j, const std::string& ptr, int objectIndex) {
        // The type names are the keys here, so one entry holds at most one set of fields for each
        // component type.
        if (!j.is_object())
            return Fail(ptr, false, "expected {\"<ComponentType>\": {\"<field>\": value, ...}}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string p = Member(ptr, it.key());
            // Only the type is checked. Whether the named template really has such a component is
            // not looked at here, since the template itself is not opened.
            const TypeInfo* type = TypeRegistry::Instance().Find(it.key());
            if (!type)
                return Fail(p, true,
                            fmt::format("unknown component type \"{}\" in overrides", it.key()));
            if (!it->is_object())
                return Fail(p, false, "expected {\"<field>\": value, ...}");
            OverrideRecipe ov;
            ov.type = type;
            ov.pos = doc_.KeyPosOf(p);
            // The empty skip list means that "type" and "enabled" get no special treatment in an
            // override: they are looked up as fields like any other key.
            if (!Fields(*it, p, *type, {}, ov.fields))
                return false;
            out_.objects[objectIndex].overrides.push_back(std::move(ov));
        }
        return true;
    }

    // Compiles one element of a "components" list into a local recipe and appends it to the object
    // only after all its checks pass.
    bool Component(const Json& j, const std::string& ptr, int objectIndex) {
        if (!j.is_object())
            return Fail(ptr, false, "expected a component {\"type\": ...}");
        auto typeIt = j.find("type");
        if (typeIt == j.end())
            return Fail(ptr, false, "a component needs a \"type\"");
        const std::string typePtr = Member(ptr, "type");
        if (!typeIt->is_string())
            return Fail(typePtr, false, "expected a type name text");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type)
            return Fail(typePtr, false, fmt::format("unknown component type \"{}\"", typeName));
        // A type can be registered without a create function; nothing could build a component of
        // it from the file.
        if (!type->create)
            return Fail(
                typePtr, false,
                fmt::format("component type \"{}\" cannot be created from a file", typeName));
        ComponentRecipe c;
        c.type = type;
        c.pos = doc_.PosOf(ptr);
        if (auto en = j.find("enabled"); en != j.end()) {
            const std::string p = Member(ptr, "enabled");
            if (!en->is_boolean())
                return Fail(p, false, "expected true or false");
            c.enabled = en->get<bool>();
            // Only "enabled": false needs the test, so "enabled": true is accepted on any
            // component. Whether a type is a behaviour is asked of an object, so a temporary one
            // is created for the question and destroyed at once.
            if (!c.enabled && !type->create()->IsBehaviour())
                return Fail(p, true,
                            fmt::format("{} has no enabled flag (only behaviours do)", typeName));
        }
        // The two keys handled above are skipped, or they would be reported as unknown fields.
        if (!Fields(j, ptr, *type, {"type", "enabled"}, c.fields))
            return false;
        out_.objects[objectIndex].components.push_back(std::move(c));
        return true;
    }

    // Every key of `j` but `skip` is a field of `type` with a value of the right form; the
    // fields come out in the order written, so a setter that depends on an earlier field sees
    // it, and errors come in file order.
    bool Fields(const Json& j, const std::string& ptr, const TypeInfo& type,
                std::initializer_list<std::string_view> skip, std::vector<FieldRecipe>& out) {
        // Component has already tested this for its type; the check here serves Overrides, which
        // passes on whatever type the registry found.
        if (!type.create)
            return Fail(
                ptr, false,
                fmt::format("component type \"{}\" cannot be created from a file", type.name));
        // A throwaway component that takes every trial read below, so the fields' own readers do
        // the checking while no real object is touched. It is dropped when the method returns.
        std::unique_ptr<engine::Component> sample = type.create();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (std::find(skip.begin(), skip.end(), key) != skip.end())
                continue;
            const std::string p = Member(ptr, key);
            const FieldInfo* field = type.FindField(key);
            if (!field)
                return Fail(p, true, UnknownField(type, key));
            ProbeResolver probe;
            std::string err;
            // A failed read counts as a fault only if no reference was asked for. A number where a
            // text belongs fails here, while a well-formed path fails only because the probe
            // resolves nothing, and is kept for the build to resolve.
            if (!field->read(*sample, *it, &probe, err) && !probe.asked)
                return Fail(p, false, fmt::format("{}.{}: {}", type.name, key, err));
            // The JSON value is copied into the recipe, so the document may be freed after
            // compiling.
            out.push_back({field, *it, doc_.PosOf(p)});
        }
        // The JSON object keeps keys sorted.
        std::sort(out.begin(), out.end(), [](const FieldRecipe& x, const FieldRecipe& y) {
            return x.pos.line != y.pos.line ? x.pos.line < y.pos.line : x.pos.column < y.pos.column;
        });
        return true;
    }

    // Lists the type's fields in the message so that a misspelt key can be corrected from the log
    // alone; a type without fields gets a wording of its own.
    static std::string UnknownField(const TypeInfo& type, std::string_view key) {
        std::vector<const FieldInfo*> fields;
        type.CollectFields(fields);
        std::string names;
        for (const FieldInfo* f : fields) {
            if (!names.empty())
                names += ", ";
            names += f->name;
        }
        if (names.empty())
            return fmt::format("unknown field \"{}\": {} has no fields", key, type.name);
        return fmt::format("unknown field \"{}\" of {} (its fields: {})", key, type.name, names);
    }

    const JsonDocument& doc_;
    SceneRecipe& out_;
};

} // namespace

// On failure `out` ends up empty and `error` is set; on success `error` is left as it was.
bool CompileRecipe(const JsonDocument& doc, RecipeKind kind, std::string_view expectedName,
                   SceneRecipe& out, std::string& error) {
    // Clears what the caller passed in: leftover objects would shift every parent index and count
    // towards the cap.
    out = SceneRecipe{};
    Compiler compiler(doc, out);
    if (compiler.File(kind, expectedName))
        return true;
    error = std::move(compiler.error);
    // Drops the objects compiled before the fault, so that no caller can build part of a file.
    out = SceneRecipe{};
    return false;
}

// Runs three steps, each only if the one before it passed. When the count or the parse fails,
// `out` has not been touched yet and keeps its old content, unlike after a failure in
// CompileRecipe, which empties it.
bool CompileRecipeText(std::string_view text, std::string_view file, RecipeKind kind,
                       std::string_view expectedName, SceneRecipe& out, std::string& error) {
    // Works on the raw text and so must come before the parse, which would otherwise hold an
    // oversized file in memory as a full document before Object could refuse it.
    if (!ObjectCountWithin(text, file, kMaxObjectsPerBuild, error))
        return false;
    JsonDocument doc;
    if (!ParseJsonWithComments(text, file, doc, error))
        return false;
    return CompileRecipe(doc, kind, expectedName, out, error);
}

} // namespace engine
