// Renderer CPU cost: gathering one frame's draw lists (cameras, light, opaque meshes sorted by
// shader and mesh, blended meshes and sprites sorted back to front, the UI in draw order, the
// instanced batches culled and cut from them) for a
// scene of 200 meshes and 50 UI elements. The GL submission and the driver are not included:
// this is the headless backend, which runs the same gathering and sorting.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

void BuildScene(World& world, int meshes, int uiElements) {
    SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 3, -15});
    cam.AddComponent<Camera>();
    world.CreateObject("Sun").AddComponent<Light>();
    const PrimitiveKind kinds[] = {PrimitiveKind::Box, PrimitiveKind::Cylinder, PrimitiveKind::Cone,
                                   PrimitiveKind::Sphere};
    for (int i = 0; i < meshes; ++i) {
        SceneObject& o = world.CreateObject("Part" + std::to_string(i));
        o.transform().SetLocalPosition(
            {static_cast<float>(i % 20) - 10.0f, 0.0f, static_cast<float>(i / 20)});
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = kinds[i % 4];
        // One in ten is an effect: the blended pass sorts them.
        if (i % 10 == 0)
            r.material().shader = ShaderKind::Effect;
    }
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < uiElements; ++i) {
        SceneObject& o = world.CreateObject("Ui" + std::to_string(i), &canvas);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchoredPosition({static_cast<float>(i * 30 - 700), 0.0f});
        if (i % 5 == 0) {
            o.AddComponent<Text>().text = "x 15";
        } else {
            auto& image = o.AddComponent<Image>();
            image.fillMethod = i % 2 ? FillMethod::Horizontal : FillMethod::None;
            image.fillAmount = 0.5f;
        }
    }
}

void BM_RenderFrameCpu(benchmark::State& state) {
    RegisterEngineTypes();
    World world;
    CurrentWorldScope scope(world);
    world.screen() = Screen{1280, 720};
    world.AddSystem<UiSystem>(world);
    auto& renderer = world.AddSystemAs<Renderer, HeadlessRenderer>();
    BuildScene(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 10; ++i)
        world.Step(1.0f / 60.0f);
    for (auto _ : state) {
        renderer.OnPresent(world);
        benchmark::DoNotOptimize(renderer.stats().drawCalls);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["ui"] = renderer.stats().uiElements;
}
BENCHMARK(BM_RenderFrameCpu)->Args({200, 50})->Args({1000, 200})->Unit(benchmark::kMicrosecond);

} // namespace
