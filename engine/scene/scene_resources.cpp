#include "engine/scene/scene_resources.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/template_library.h"

#include <algorithm>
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

class Collector {
public:
    Collector(const TemplateLibrary* templates, std::type_index type,
              std::vector<SceneResourceUse>& out)
        : templates_(templates), type_(type), out_(out) {}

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
            if (!root && !active[static_cast<std::size_t>(r.parent)])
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
                if (active[i]) {
                    Walk(t->recipe(), &r, own);
                    for (const OverrideRecipe& o : r.overrides)
                        Fields(o.type, o.fields, nullptr);
                }
                continue;
            }
            active[i] = said >= 0 ? said == 1 : r.active;
            if (!active[i])
                continue;
            for (const ComponentRecipe& c : r.components)
                if (c.enabled)
                    Fields(c.type, c.fields, root ? instance : nullptr);
        }
        building_.pop_back();
    }

private:
    void Fields(const TypeInfo* component, const std::vector<FieldRecipe>& fields,
                const ObjectRecipe* instance) {
        for (const FieldRecipe& f : fields) {
            if (f.field->resource != type_ || !f.value.is_string() ||
                Overridden(instance, component, f.field))
                continue;
            std::string path = f.value.get<std::string>();
            if (seen_.insert(path + '\n' + component->name).second)
                out_.push_back({std::move(path), component});
        }
    }

    const TemplateLibrary* templates_;
    std::type_index type_;
    std::vector<SceneResourceUse>& out_;
    std::vector<const SceneRecipe*> building_;
    std::unordered_set<std::string> seen_;
};

} // namespace

std::vector<SceneResourceUse> CollectStartingResources(const SceneRecipe& recipe,
                                                       const TemplateLibrary* templates,
                                                       std::type_index type) {
    std::vector<SceneResourceUse> out;
    Collector(templates, type, out).Walk(recipe, nullptr, -1);
    return out;
}

} // namespace engine
