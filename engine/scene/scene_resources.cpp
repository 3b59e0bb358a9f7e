#include "engine/scene/scene_resources.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/template_library.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace engine {

namespace {

bool Overridden(const ObjectRecipe* instance, const TypeInfo* type, const FieldInfo* field) {
    if (!instance)
        return false;
    for (const OverrideRecipe& o : instance->overrides)
        if (o.type == type)
            for (const FieldRecipe& f : o.fields)
                if (f.field == field)
                    return true;
    return false;
}

// Walks a recipe as its build would: `starting` keeps to what its first frame can draw (active
// objects, enabled components, the field an instance overrides left out), otherwise everything
// the build reads.
class Collector {
public:
    using Found =
        std::function<void(std::string path, const TypeInfo* component, std::type_index type)>;
    Collector(const TemplateLibrary* templates, bool starting, Found found)
        : templates_(templates), starting_(starting), found_(std::move(found)) {}

    // Roots of `recipe` stand under an active object. `instance` is the entry that builds this
    // template in place (its overrides replace the root's fields; null for the scene itself);
    // `rootActive` whether the root starts active when an entry said so (-1: the file says).
    void Walk(const SceneRecipe& recipe, const ObjectRecipe* instance, int rootActive) {
        if (std::find(building_.begin(), building_.end(), &recipe) != building_.end())
            return; // a template inside itself: the builder reports it
        building_.push_back(&recipe);
        std::vector<bool> active(recipe.objects.size(), false);
        for (std::size_t i = 0; i < recipe.objects.size(); ++i) {
            const ObjectRecipe& r = recipe.objects[i];
            const bool root = r.parent < 0;
            if (starting_ && !root && !active[static_cast<std::size_t>(r.parent)])
                continue;
            const int said = root ? rootActive : -1;
            if (!r.templateName.empty()) {
                const SceneTemplate* t = templates_ ? templates_->Find(r.templateName) : nullptr;
                if (!t || t->recipe().objects.empty())
                    continue;
                // The instance's root is the template's: the outermost entry that gives
                // "active" decides, else the template's file.
                const int own = said >= 0                     ? said
                                : (r.given & kInstanceActive) ? (r.active ? 1 : 0)
                                                              : -1;
                active[i] = own >= 0 ? own == 1 : t->recipe().objects.front().active;
                if (active[i] || !starting_) {
                    Walk(t->recipe(), &r, own);
                    for (const OverrideRecipe& o : r.overrides)
                        Fields(o.type, o.fields, nullptr);
                }
                continue;
            }
            active[i] = said >= 0 ? said == 1 : r.active;
            if (starting_ && !active[i])
                continue;
            for (const ComponentRecipe& c : r.components)
                if (c.enabled || !starting_)
                    Fields(c.type, c.fields, root && starting_ ? instance : nullptr);
        }
        building_.pop_back();
    }

private:
    void Fields(const TypeInfo* component, const std::vector<FieldRecipe>& fields,
                const ObjectRecipe* instance) {
        for (const FieldRecipe& f : fields) {
            const std::type_index type = f.field->resource;
            if (type == typeid(void) || Overridden(instance, component, f.field))
                continue;
            if (f.value.is_string()) {
                found_(f.value.get<std::string>(), component, type);
            } else if (f.value.is_array()) {
                for (const auto& item : f.value)
                    if (item.is_string())
                        found_(item.get<std::string>(), component, type);
            }
        }
    }

    const TemplateLibrary* templates_;
    bool starting_;
    Found found_;
    std::vector<const SceneRecipe*> building_;
};

} // namespace

std::vector<SceneResourceUse> CollectStartingResources(const SceneRecipe& recipe,
                                                       const TemplateLibrary* templates,
                                                       std::type_index type) {
    std::vector<SceneResourceUse> out;
    std::unordered_set<std::string> seen;
    Collector(templates, true,
              [&](std::string path, const TypeInfo* component, std::type_index found) {
                  if (found == type && seen.insert(path + '\n' + component->name).second)
                      out.push_back({std::move(path), component});
              })
        .Walk(recipe, nullptr, -1);
    return out;
}

std::vector<SceneFileUse> CollectBuiltResources(const SceneRecipe& recipe,
                                                const TemplateLibrary* templates,
                                                std::type_index skip) {
    std::vector<SceneFileUse> out;
    std::unordered_set<std::string> seen;
    Collector(templates, false, [&](std::string path, const TypeInfo*, std::type_index type) {
        if (type != skip && seen.insert(path + '\n' + type.name()).second)
            out.push_back({std::move(path), type});
    }).Walk(recipe, nullptr, -1);
    return out;
}

} // namespace engine
