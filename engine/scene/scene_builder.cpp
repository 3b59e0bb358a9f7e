// BuildRecipe and the resolver that field readers use while a recipe is built.
#include "engine/scene/scene_builder.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template_library.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Paths: "A/B" starts at the file's root named A; a leading "/" means the same. "./B" and
// "../B" start at the object that holds the field. ".." never leaves the file.
class BuildResolver final : public RefResolver {
public:
    BuildResolver(World& world, const SceneRecipe& recipe, const std::vector<SceneObject*>& made,
                  SceneObject* buildParent, const TemplateLibrary* templates)
        : world_(world), recipe_(recipe), made_(made), buildParent_(buildParent),
          templates_(templates) {}

    SceneObject* self = nullptr;

    SceneObject* ResolveObject(std::string_view path) override {
        if (path.empty())
            return nullptr;
        SceneObject* at = nullptr;
        const bool relative =
            path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
        if (relative) {
            at = self;
        } else {
            if (path.front() == '/')
                path.remove_prefix(1);
            const std::string_view first = path.substr(0, path.find('/'));
            for (std::size_t i = 0; i < made_.size() && !at; ++i)
                if (recipe_.objects[i].parent < 0 && made_[i]->name() == first)
                    at = made_[i];
            if (!at)
                return nullptr;
            path.remove_prefix(first.size());
            if (!path.empty())
                path.remove_prefix(1);
            if (path.empty())
                return at;
        }
        while (at) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            if (part == "..") {
                at = at->parent() == buildParent_ ? nullptr : at->parent();
            } else if (part != ".") {
                if (part.empty())
                    return nullptr;
                SceneObject* next = nullptr;
                for (int i = 0; i < at->childCount() && !next; ++i)
                    if (at->GetChild(i)->name() == part)
                        next = at->GetChild(i);
                at = next;
            }
            if (slash == std::string_view::npos)
                break;
            path.remove_prefix(slash + 1);
        }
        return at;
    }

    const ObjectTemplate* ResolveTemplate(std::string_view name) override {
        return templates_ ? templates_->Find(name) : nullptr;
    }

    std::shared_ptr<const Resource> ResolveResource(std::string_view path,
                                                    std::type_index type) override {
        Resources* resources = world_.GetSystem<Resources>();
        return resources ? resources->LoadAny(path, type) : nullptr;
    }

private:
    World& world_;
    const SceneRecipe& recipe_;
    const std::vector<SceneObject*>& made_;
    SceneObject* buildParent_;
    const TemplateLibrary* templates_;
};

} // namespace

SceneObject* BuildRecipe(World& world, const SceneRecipe& recipe, SceneObject* parent,
                         const TemplateLibrary* templates, int* referenceErrors) {
    if (referenceErrors)
        *referenceErrors = 0;
    if (recipe.objects.empty())
        return nullptr;
    world.BeginBatch();
    std::vector<SceneObject*> made(recipe.objects.size(), nullptr);
    for (std::size_t i = 0; i < recipe.objects.size(); ++i) {
        const ObjectRecipe& r = recipe.objects[i];
        SceneObject* under = r.parent < 0 ? parent : made[static_cast<std::size_t>(r.parent)];
        SceneObject& o = world.CreateObject(r.name, under);
        made[i] = &o;
        if (r.tag != o.tag())
            o.SetTag(r.tag);
        if (!r.active)
            o.SetActive(false);
        Transform& t = o.transform();
        t.SetLocalPosition(r.position);
        t.SetLocalRotation(r.rotation);
        t.SetLocalScale(r.scale);
        for (const ComponentRecipe& c : r.components) {
            Component& added = o.AttachComponent(c.type->create());
            if (!c.enabled && added.IsBehaviour())
                static_cast<Behaviour&>(added).SetEnabled(false);
        }
    }
    BuildResolver resolver(world, recipe, made, parent, templates);
    int failed = 0;
    std::string err;
    for (std::size_t i = 0; i < recipe.objects.size(); ++i) {
        const ObjectRecipe& r = recipe.objects[i];
        SceneObject& o = *made[i];
        resolver.self = &o;
        // Components of this recipe sit at the front of the object's list, in order: nothing
        // else could add one while the batch is open.
        for (std::size_t k = 0; k < r.components.size(); ++k) {
            Component& c = *o.components()[k];
            for (const FieldRecipe& f : r.components[k].fields) {
                err.clear();
                if (f.field->read(c, f.value, &resolver, err))
                    continue;
                ++failed;
                if (f.reported)
                    continue;
                f.reported = true;
                Log::Error(
                    FormatFileError(recipe.file, f.pos,
                                    fmt::format("{}.{} on \"{}\": {}", r.components[k].type->name,
                                                f.field->name, ObjectPath(o), err)));
            }
        }
    }
    SceneObject* root = made.front();
    world.EndBatch();
    if (referenceErrors)
        *referenceErrors = failed;
    return root;
}

} // namespace engine
