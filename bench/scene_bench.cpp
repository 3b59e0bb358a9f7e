// Scene loading costs: instantiating and destroying a five-object template from a template
// file (the per-shot cost of casings and bullet holes), and compiling a scene text.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_recipe.h"
#include "engine/scene/template_library.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

namespace {

using namespace engine;

// The recipes below fill both fields: a plain number, and an object reference written as a path.
class BenchPart : public Behaviour {
public:
    float speed = 0.0f;
    ObjectRef target;
};

void RegisterBenchTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    // Both benchmarks call this, and the library may run a benchmark function several times while
    // it settles the iteration count, so the module guard keeps the component from being
    // registered twice.
    if (!r.BeginModule("scene_bench"))
        return;
    r.Component<BenchPart>("SceneBenchPart")
        .Field("speed", &BenchPart::speed)
        .Field("target", &BenchPart::target);
}

// Five objects: Casing, its children Rim, Body and Neck, and Mouth under Neck. The two targets use
// both path forms, one starting at the root's name and one relative to Rim, where "../Body" is its
// sibling.
constexpr const char* kCasing = R"({"template": "Casing", "object": {
  "name": "Casing", "transform": {"scale": [0.1, 0.1, 0.3]},
  "components": [{"type": "SceneBenchPart", "speed": 3, "target": "Casing/Rim"}],
  "children": [
    {"name": "Rim", "components": [{"type": "SceneBenchPart", "target": "../Body"}]},
    {"name": "Body", "transform": {"position": [0, 0, 0.5]}},
    {"name": "Neck", "children": [{"name": "Mouth"}]}
  ]}})";

void BM_TemplateInstantiateDestroy(benchmark::State& state) {
    RegisterBenchTypes();
    World world;
    CurrentWorldScope scope(world);
    TemplateLibrary library;
    if (!library.AddFromText("Casing", kCasing)) {
        state.SkipWithError("template did not load");
        return;
    }
    const SceneTemplate& casing = *library.Find("Casing");
    for (auto _ : state) {
        SceneObject* o = world.Instantiate(casing, {1, 2, 3}, glm::quat(1, 0, 0, 0));
        world.Destroy(o);
        // A whole world step is timed with each pair, so the figure is instantiate, destroy and
        // step together.
        world.Step(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(casing.recipe().objects.size());
}
BENCHMARK(BM_TemplateInstantiateDestroy);

void BM_CompileSceneText(benchmark::State& state) {
    RegisterBenchTypes();
    std::string text = "{\"scene\": \"Big\", \"objects\": [\n";
    // The comma leads each line except for object 0, so the list never ends in one. Every target
    // is O0, which makes O0 refer to itself, and each line closes with a comment that the compile
    // has to skip.
    for (int i = 0; i < state.range(0); ++i)
        text += fmt::format("{}  {{\"name\": \"O{}\", \"transform\": {{\"position\": [{}, 0, 1]}}, "
                            "\"components\": [{{\"type\": \"SceneBenchPart\", \"speed\": 2, "
                            "\"target\": \"O0\"}}]}} // object {}\n",
                            i ? "," : "", i, i, i);
    text += "]}";
    for (auto _ : state) {
        SceneRecipe recipe;
        std::string error;
        benchmark::DoNotOptimize(
            CompileRecipeText(text, "Big.json", RecipeKind::Scene, "Big", recipe, error));
    }
    // Counting bytes gives a throughput that can be compared between 100 and 1000 objects.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileSceneText)->Arg(100)->Arg(1000);

} // namespace
