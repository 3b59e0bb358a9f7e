// Weapon stage and projectile behaviours per frame, without physics or rendering: the picker
// approaching its gun, the turntable, the joystick camera and N arrows pushing themselves. The
// Update hooks are called directly, so the figure is the behaviours' own cost.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/game_types.h"
#include "game/state/constant.h"
#include "game/weapons/arrow.h"
#include "game/weapons/camera_rotation.h"
#include "game/weapons/game_play.h"
#include "game/weapons/rotator.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_StageFrame(benchmark::State& state) {
    const int arrows = static_cast<int>(state.range(0));
    engine::World world;
    engine::CurrentWorldScope current(world);
    auto& input = world.AddSystem<engine::Input>();
    input.SetAxis("Horizontal", 0.5f);
    auto& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<game::CameraRotation>();
    auto& holder = world.CreateObject("GunHolder");
    holder.AddComponent<game::Rotator>();
    auto& gun = world.CreateObject("Gun", &holder);
    auto& stage = world.CreateObject("Stage").AddComponent<game::GamePlay>();
    stage.selectedWeapon = &gun;
    std::vector<engine::Behaviour*> behaviours{cam.GetComponent<game::CameraRotation>(),
                                               holder.GetComponent<game::Rotator>(), &stage};
    for (int i = 0; i < arrows; ++i) {
        auto& a = world.CreateObject("Bolt");
        a.AddComponent<engine::Rigidbody>();
        behaviours.push_back(&a.AddComponent<game::arrow>());
    }
    world.Step(1.0f / 60.0f);
    for (auto _ : state) {
        // Keep the approach moving rather than resting on its target.
        gun.transform().SetPosition(game::Constant::WeaponPlayPosition + glm::vec3(50, 0, 0));
        for (engine::Behaviour* b : behaviours)
            b->Update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StageFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
