// BuildRecipe and the resolver that field readers use while a recipe is built.
#include "engine/scene/scene_builder.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/template_library.h"

#include <algorithm>
#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

namespace engine {

namespace {

// Paths: "A/B" starts at the file's root named A; a leading "/" means the same. "./B" and
// "../B" start at the object that holds the field. ".." never leaves the file.
class BuildResolver final : public RefResolver {
public:
    // Keeps references to the recipe and to `made`, so it must not outlive the Build call that
    // owns them. `made` runs parallel to `recipe.objects`, one built object per entry, and lookups
    // index both with the same number.
    BuildResolver(World& world, const SceneRecipe& recipe, const std::vector<SceneObject*>& made,
                  SceneObject* buildParent, const TemplateLibrary* templates)
        : world_(world), recipe_(recipe), made_(made), buildParent_(buildParent),
          templates_(templates) {}

    // Build points this at each object in turn before reading its fields. Relative paths start
    // here, and resolve to null while it is unset.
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
            // Compares the built object's current name, not the recipe entry's, because an
            // instance's root may have taken its name from the template. Among roots of the same
            // name the first in file order wins.
            for (std::size_t i = 0; i < made_.size() && !at; ++i)
                if (recipe_.objects[i].parent < 0 && made_[i]->name() == first)
                    at = made_[i];
            if (!at)
                return nullptr;
            // For "A/B/C" this drops "A" and then the slash, leaving "B/C" for the walk below. "A"
            // and "A/" both leave nothing, so the root itself is the answer.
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
                // The object the recipe was built under belongs to whoever asked for the build, so
                // stepping up to it yields null. For a build without a parent the same test
                // catches a root, whose parent is null.
                at = at->parent() == buildParent_ ? nullptr : at->parent();
            } else if (part != ".") {
                // An empty part comes from a doubled or trailing slash, as in "A//B" or "A/B/",
                // and makes the path unresolved.
                if (part.empty())
                    return nullptr;
                SceneObject* next = nullptr;
                for (int i = 0; i < at->childCount() && !next; ++i)
                    if (at->GetChild(i)->name() == part)
                        next = at->GetChild(i);
                // Null when no direct child has the name, which ends the walk at the loop
                // condition. With duplicate names the first child wins.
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

// The first component of `type` (or of a type registered on it as base) on `o`.
Component* FirstOfType(SceneObject& o, const TypeInfo& type) {
    // Starts from the component's dynamic type and climbs the registered `base` links, so asking
    // for a base type also finds a derived component. The outer loop follows the object's
    // component order, so the earliest match is returned.
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (const auto& c : o.components()) {
        const Component& component = *c;
        for (const TypeInfo* t = registry.Find(std::type_index(typeid(component))); t; t = t->base)
            if (t == &type)
                return c.get();
    }
    return nullptr;
}

// Spells out the cycle for the error message. With a scene building template A, which builds B,
// which names A again, the result is "A -> B -> A"; the scene is left out because only template
// recipes are listed.
std::string Chain(const std::vector<const SceneRecipe*>& building, std::string_view last) {
    std::string out;
    for (const SceneRecipe* r : building)
        if (r->kind == RecipeKind::Template)
            out += r->name + " -> ";
    out += last;
    return out;
}

// One field value read into `c`; a failure is counted and logged once per recipe field.
void ReadField(Component& c, const FieldRecipe& f, const TypeInfo& type, SceneObject& o,
               BuildResolver& resolver, const std::string& file, int& failed, std::string& err) {
    err.clear();
    if (f.field->read(c, f.value, &resolver, err))
        return;
    // Counted before the `reported` check, so each build's total includes failures whose message
    // was already logged. The flag lives in the recipe, which is why instantiating one template
    // many times logs a bad field once.
    ++failed;
    if (f.reported)
        return;
    f.reported = true;
    Log::Error(FormatFileError(
        file, f.pos,
        fmt::format("{}.{} on \"{}\": {}", type.name, f.field->name, ObjectPath(o), err)));
}

// `building` holds the recipes whose build is under way, outermost first, so a template that
// (through others) contains itself is caught instead of recursing without end.
SceneObject* Build(World& world, const SceneRecipe& recipe, SceneObject* parent,
                   const TemplateLibrary* templates, int& failed,
                   std::vector<const SceneRecipe*>& building);

// The template's tree in place of entry `r`, or a plain stand-in object (one error line) when
// the template is unknown or contains itself. The entry's own keys replace the root's.
SceneObject* BuildInstance(World& world, const SceneRecipe& recipe, const ObjectRecipe& r,
                           SceneObject* under, const TemplateLibrary* templates, int& failed,
                           std::vector<const SceneRecipe*>& building, bool& ok) {
    const SceneTemplate* tmpl = templates ? templates->Find(r.templateName) : nullptr;
    SceneObject* root = nullptr;
    ok = false;
    if (!tmpl) {
        Log::Error(FormatFileError(recipe.file, r.templatePos,
                                   fmt::format("unknown template \"{}\": no template file of that "
                                               "name is loaded; an empty object stands in",
                                               r.templateName)));
    } else if (std::find(building.begin(), building.end(), &tmpl->recipe()) != building.end()) {
        Log::Error(FormatFileError(
            recipe.file, r.templatePos,
            fmt::format("template \"{}\" is used inside itself ({}); an empty object stands in",
                        r.templateName, Chain(building, r.templateName))));
    } else {
        // The nested Build reads all of the template's own fields before it returns. The entry's
        // keys below, and the overrides Build applies later, therefore replace the template's
        // values.
        root = Build(world, tmpl->recipe(), under, templates, failed, building);
        ok = root != nullptr;
    }
    if (!root) {
        ++failed;
        root = &world.CreateObject(r.given & kInstanceName ? r.name : r.templateName, under);
    }
    // Each `given` bit marks a key the entry actually wrote. A key left out keeps the template's
    // value instead of resetting it to a default, and a position that is given replaces the
    // template root's local position rather than adding to it.
    if (r.given & kInstanceName)
        root->SetName(r.name);
    if ((r.given & kInstanceTag) && r.tag != root->tag())
        root->SetTag(r.tag);
    if (r.given & kInstanceActive)
        root->SetActive(r.active);
    Transform& t = root->transform();
    if (r.given & kInstancePosition)
        t.SetLocalPosition(r.position);
    if (r.given & kInstanceRotation)
        t.SetLocalRotation(r.rotation);
    if (r.given & kInstanceScale)
        t.SetLocalScale(r.scale);
    return root;
}

SceneObject* Build(World& world, const SceneRecipe& recipe, SceneObject* parent,
                   const TemplateLibrary* templates, int& failed,
                   std::vector<const SceneRecipe*>& building) {
    if (recipe.objects.empty())
        return nullptr;
    // Marks this recipe as under way for the cycle test in BuildInstance. It must be matched by
    // the pop at the end, or a later sibling instance of the same template would be taken for a
    // cycle.
    building.push_back(&recipe);
    world.BeginBatch();
    std::vector<SceneObject*> made(recipe.objects.size(), nullptr);
    // Instances whose template was built; overrides of a stand-in would only repeat the error.
    std::vector<bool> instanceOk(recipe.objects.size(), false);
    for (std::size_t i = 0; i < recipe.objects.size(); ++i) {
        const ObjectRecipe& r = recipe.objects[i];
        // Relies on a parent's entry coming before its children in the recipe. `made` starts out
        // null, so a parent that came later would be read as null and the child would not be
        // attached to it.
        SceneObject* under = r.parent < 0 ? parent : made[static_cast<std::size_t>(r.parent)];
        if (!r.templateName.empty()) {
            bool ok = false;
            made[i] = BuildInstance(world, recipe, r, under, templates, failed, building, ok);
            instanceOk[i] = ok;
            continue;
        }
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
            // Components are attached in recipe order, and the field pass below finds them again
            // by that index.
            Component& added = o.AttachComponent(c.type->create());
            if (!c.enabled && added.IsBehaviour())
                static_cast<Behaviour&>(added).SetEnabled(false);
        }
    }
    // Created only after the first pass has filled every slot of `made`. A nested template gets
    // its own resolver in its own Build call, so absolute paths in a template search that
    // template's roots, while paths in an instance's overrides search the roots of the file
    // holding the entry.
    BuildResolver resolver(world, recipe, made, parent, templates);
    std::string err;
    for (std::size_t i = 0; i < recipe.objects.size(); ++i) {
        const ObjectRecipe& r = recipe.objects[i];
        SceneObject& o = *made[i];
        resolver.self = &o;
        // Components of this recipe sit at the front of the object's list, in order: nothing
        // else could add one while the batch is open. (An instance has none of its own.)
        for (std::size_t k = 0; k < r.components.size(); ++k) {
            Component& c = *o.components()[k];
            for (const FieldRecipe& f : r.components[k].fields)
                ReadField(c, f, *r.components[k].type, o, resolver, recipe.file, failed, err);
        }
        if (!instanceOk[i])
            continue;
        for (const OverrideRecipe& ov : r.overrides) {
            // An override names only a type, so when the instance's root has several matching
            // components the first one receives the values.
            Component* c = FirstOfType(o, *ov.type);
            if (!c) {
                ++failed;
                if (!ov.reported) {
                    ov.reported = true;
                    Log::Error(FormatFileError(
                        recipe.file, ov.pos,
                        fmt::format("overrides: \"{}\" (template \"{}\") has no {} component",
                                    ObjectPath(o), r.templateName, ov.type->name)));
                }
                continue;
            }
            for (const FieldRecipe& f : ov.fields)
                ReadField(*c, f, *ov.type, o, resolver, recipe.file, failed, err);
        }
    }
    SceneObject* root = made.front();
    // Closed only after the fields are read, so hooks released by this batch find the values in
    // place. For a nested template an outer batch is still open, and the hooks wait for that one.
    world.EndBatch();
    building.pop_back();
    return root;
}

// Objects building `recipe` would create, templates expanded (memoised per recipe), counted
// only up to just past the cap so that nested doubling cannot overflow. A missing or cyclic
// template counts as the one stand-in object built for it.
std::uint64_t CountObjects(const SceneRecipe& recipe, const TemplateLibrary* templates,
                           std::unordered_map<const SceneRecipe*, std::uint64_t>& memo,
                           std::vector<const SceneRecipe*>& stack) {
    // Each recipe's total is kept after its first count, so a template used many times is walked
    // once. Take T3 with one object, and T2, T1 and T0 each with a plain root plus two instances
    // of the next: the totals are 1, 3, 7 and 15, from four walks.
    if (auto it = memo.find(&recipe); it != memo.end())
        return it->second;
    stack.push_back(&recipe);
    std::uint64_t total = 0;
    for (const ObjectRecipe& r : recipe.objects) {
        std::uint64_t n = 1;
        if (!r.templateName.empty()) {
            const SceneTemplate* tmpl = templates ? templates->Find(r.templateName) : nullptr;
            if (tmpl && std::find(stack.begin(), stack.end(), &tmpl->recipe()) == stack.end())
                n = std::max<std::uint64_t>(1,
                                            CountObjects(tmpl->recipe(), templates, memo, stack));
        }
        // Both operands are at most 100001, so the sum stays within 200002 before it is cut back
        // to 100001. That value is still above the cap, so a recipe that is too big stays too big
        // however often it is nested.
        total = std::min<std::uint64_t>(total + n, kMaxObjectsPerBuild + 1);
    }
    stack.pop_back();
    memo[&recipe] = total;
    return total;
}

} // namespace

// Only counts and creates nothing, so a caller can test a recipe before giving up what it already
// has.
bool RecipeFitsTheCap(const SceneRecipe& recipe, const TemplateLibrary* templates) {
    std::unordered_map<const SceneRecipe*, std::uint64_t> memo;
    std::vector<const SceneRecipe*> stack;
    if (CountObjects(recipe, templates, memo, stack) <= kMaxObjectsPerBuild)
        return true;
    Log::Error(FormatFileError(
        recipe.file, recipe.objects.empty() ? SourcePos{1, 1} : recipe.objects.front().pos,
        fmt::format("\"{}\" would create more than {} objects once its templates are expanded "
                    "(templates holding several of the next multiply); nothing was built",
                    recipe.name, kMaxObjectsPerBuild)));
    return false;
}

SceneObject* BuildRecipe(World& world, const SceneRecipe& recipe, SceneObject* parent,
                         const TemplateLibrary* templates, int* referenceErrors) {
    // Cleared first so that a build refused by the cap leaves 0 here and not an older count.
    if (referenceErrors)
        *referenceErrors = 0;
    if (!RecipeFitsTheCap(recipe, templates))
        return nullptr;
    int failed = 0;
    std::vector<const SceneRecipe*> building;
    SceneObject* root = Build(world, recipe, parent, templates, failed, building);
    if (referenceErrors)
        *referenceErrors = failed;
    return root;
}

} // namespace engine
