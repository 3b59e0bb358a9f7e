// SceneRecipe: a scene or template file checked and reduced to what building it needs (type
// pointers, transforms, each field's JSON with its position), so that building parses nothing.
// CompileRecipe reads the file format described in docs/scene-format.md.
#pragma once

#include "engine/reflect/json_reader.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TypeInfo;
struct FieldInfo;

/// One field value to read when the object tree stands.
struct FieldRecipe {
    const FieldInfo* field = nullptr;
    nlohmann::json value;
    SourcePos pos;
    /// Set once a failed reference was logged, so a template logs it once, not per instance.
    mutable bool reported = false;
};

/// One component: its type, its enabled flag (behaviours) and its fields.
struct ComponentRecipe {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    SourcePos pos;
    std::vector<FieldRecipe> fields;
};

/// Fields set on the first component of `type` of a template instance's root; read in the file
/// that holds the instance, so paths resolve there.
struct OverrideRecipe {
    const TypeInfo* type = nullptr;
    SourcePos pos;
    std::vector<FieldRecipe> fields;
    /// Set once a missing component was logged (a template's instance logs it once).
    mutable bool reported = false;
};

/// Which keys of a template instance's entry replace the template root's own.
enum InstanceKey : unsigned {
    kInstanceName = 1u << 0,
    kInstanceTag = 1u << 1,
    kInstanceActive = 1u << 2,
    kInstancePosition = 1u << 3,
    kInstanceRotation = 1u << 4,
    kInstanceScale = 1u << 5,
};

/// One object; the objects of a recipe are stored depth first, parents before children.
struct ObjectRecipe {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    /// Index of the parent in SceneRecipe::objects, or -1 for one of the file's roots.
    int parent = -1;
    SourcePos pos;
    std::vector<ComponentRecipe> components;
    /// Non-empty: this object is the named template's tree, built in place (its root becomes
    /// this object); `given` says which of the keys above replace the root's, `overrides` set
    /// fields of its components, and the children here are added after the template's own.
    std::string templateName;
    /// Position of the "template" value, for messages.
    SourcePos templatePos;
    /// InstanceKey bits of the keys the entry wrote.
    unsigned given = 0;
    std::vector<OverrideRecipe> overrides;
};

/// Which kind of file a recipe came from.
enum class RecipeKind { Scene, Template };

/// A whole file, ready to build.
struct SceneRecipe {
    RecipeKind kind = RecipeKind::Scene;
    /// The scene's or template's name.
    std::string name;
    /// The file name used in messages.
    std::string file;
    std::vector<ObjectRecipe> objects;
};

/// Checks `doc` as a file of `kind` named `expectedName` (its file name without ".json"; empty:
/// any) and fills `out`. Every component type and field must be registered and every value of
/// the right form; references are only resolved when the recipe is built. False with `error`
/// set to one line "file:line:column: reason" at the first fault. Safe to call on any thread
/// (reads the type registry only).
bool CompileRecipe(const JsonDocument& doc, RecipeKind kind, std::string_view expectedName,
                   SceneRecipe& out, std::string& error);

/// Parses `text` and compiles it: the two steps every loader takes.
bool CompileRecipeText(std::string_view text, std::string_view file, RecipeKind kind,
                       std::string_view expectedName, SceneRecipe& out, std::string& error);

} // namespace engine
