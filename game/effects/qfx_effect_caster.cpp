/*
 * Drives an effect preview: each frame it aims at what the pointer's ray hits, fires a volley of
 * the selected effects while the mouse button is held, and lets keys step through the choices.
 * Effects and Selection turn a List into its vector and index; Selected joins them into the recipe
 * that Volley spawns and ShowSelection names on screen. A missing piece is reported once and the
 * false result ends the caller's work early.
 */
#include "game/effects/qfx_effect_caster.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"

#include <array>

namespace game {

namespace {

constexpr float kVolleyInterval = 0.3f;
constexpr float kChangeInterval = 0.1f;

// One key binding: step is added to the selection of the list whose enum value is held in list.
struct SelectionKey {
    engine::Key key;
    int list; // QFX_effectCaster::List
    int step;
};

} // namespace

// Returns false in every case, so a caller can report and leave in one statement. The problem is
// the report's key, so one problem does not silence another.
bool QFX_effectCaster::Report(Problem problem, const char* what) {
    reported_.Error(problem, "QFX_effectCaster on \"{}\": {}", gameObject().name(), what);
    return false;
}

std::vector<engine::TemplateRef>& QFX_effectCaster::Effects(List list) {
    switch (list) {
    case List::Muzzle:
        return muzzleEffect;
    case List::Impact:
        return impactEffect;
    case List::Cartridge:
        break;
    }
    return cartridgeEffect;
}

// Returns a reference, so Update can change the stored index in place.
int& QFX_effectCaster::Selection(List list) {
    switch (list) {
    case List::Muzzle:
        return muzzleEffectSelected_;
    case List::Impact:
        return impactEffectSelected_;
    case List::Cartridge:
        break;
    }
    return cartridgeEffectSelected_;
}

const engine::ObjectTemplate* QFX_effectCaster::Selected(List list) {
    const std::vector<engine::TemplateRef>& effects = Effects(list);
    const int i = Selection(list);
    // The range test covers an empty list and an authored index that is too large; a slot without
    // a recipe also gives null.
    const engine::ObjectTemplate* recipe = i >= 0 && i < static_cast<int>(effects.size())
                                               ? effects[static_cast<std::size_t>(i)].recipe
                                               : nullptr;
    if (!recipe) {
        // Indexed by the List value, so both tables must keep the order muzzle, impact, cartridge.
        static constexpr std::array<Problem, 3> kProblem{kBadMuzzle, kBadImpact, kBadCartridge};
        static constexpr std::array<const char*, 3> kWhat{
            "the selected muzzle effect is missing — check muzzleEffect and its selection",
            "the selected impact effect is missing — check impactEffect and its selection",
            "the selected cartridge effect is missing — check cartridgeEffect and its selection"};
        Report(kProblem[static_cast<std::size_t>(list)], kWhat[static_cast<std::size_t>(list)]);
    }
    return recipe;
}

bool QFX_effectCaster::ShowSelection(List list) {
    const engine::ObjectTemplate* recipe = Selected(list);
    if (!recipe)
        return false;
    engine::Text* text = list == List::Muzzle   ? guiMuzzleFireText.get()
                         : list == List::Impact ? guiImpactEffectText.get()
                                                : guiCartridgeEffectText.get();
    if (!text) {
        static constexpr std::array<Problem, 3> kProblem{kNoMuzzleText, kNoImpactText,
                                                         kNoCartridgeText};
        static constexpr std::array<const char*, 3> kWhat{"guiMuzzleFireText is not set",
                                                          "guiImpactEffectText is not set",
                                                          "guiCartridgeEffectText is not set"};
        return Report(kProblem[static_cast<std::size_t>(list)],
                      kWhat[static_cast<std::size_t>(list)]);
    }
    text->text = recipe->name();
    return true;
}

void QFX_effectCaster::Start() {
    // Stops at the first list that cannot be shown, leaving the later texts as they were.
    if (!ShowSelection(List::Muzzle))
        return;
    if (!ShowSelection(List::Impact))
        return;
    ShowSelection(List::Cartridge);
}

// False means that something needed is missing, not that the ray missed. On a miss the marker
// stays at its last place, and a volley puts its impact effect there.
bool QFX_effectCaster::Aim(engine::World& world) {
    engine::Camera* camera = engine::Camera::main(world);
    auto* input = world.GetSystem<engine::Input>();
    if (!camera || !input)
        return Report(kNoCamera, "no main camera (an active object tagged \"MainCamera\" with an "
                                 "enabled Camera) or no input");
    // The ray starts at the camera's screen image of the pointer position taken as a world
    // point, and runs along the camera's forward axis: the same construction as the stage's
    // touch pick, so both aim alike in the preview scenes.
    const glm::vec2 pointer = input->mousePosition();
    const glm::vec3 origin = camera->WorldToScreenPoint(glm::vec3(pointer, 0.0f));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(world, origin, camera->transform().forward(),
                                  engine::Physics::kInfinity, hit) ||
        !hit.collider)
        return true;
    engine::SceneObject* marker = moveThis.get();
    if (!marker)
        return Report(kNoMoveThis, "moveThis (the aim marker) is not set");
    marker->transform().SetPosition(hit.point);
    // The marker takes the rotation of the object hit, not the direction of the surface at the hit
    // point.
    marker->transform().SetRotation(hit.collider->gameObject().transform().rotation());
    transform().LookAt(marker->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
    return true;
}

bool QFX_effectCaster::Volley(engine::World& world) {
    const engine::ObjectTemplate* muzzle = Selected(List::Muzzle);
    if (!muzzle)
        return false;
    engine::SceneObject* muzzlePlace = muzzleEffectPlace.get();
    if (!muzzlePlace)
        return Report(kNoMuzzlePlace, "muzzleEffectPlace is not set");
    const engine::Transform& mp = muzzlePlace->transform();
    // The flash becomes a child of the muzzle place and so moves with it; the impact and cartridge
    // effects are left without a parent here.
    if (engine::SceneObject* flash = world.Instantiate(*muzzle, mp.position(), mp.rotation()))
        flash->SetParent(muzzlePlace, true);

    const engine::ObjectTemplate* impact = Selected(List::Impact);
    if (!impact)
        return false;
    engine::SceneObject* marker = moveThis.get();
    if (!marker)
        return Report(kNoMoveThis, "moveThis (the aim marker) is not set");
    world.Instantiate(*impact, marker->transform().position(), marker->transform().rotation());

    const engine::ObjectTemplate* cartridge = Selected(List::Cartridge);
    if (!cartridge)
        return false;
    engine::SceneObject* cartridgePlace = cartridgeEffectPlace.get();
    if (!cartridgePlace)
        return Report(kNoCartridgePlace, "cartridgeEffectPlace is not set");
    world.Instantiate(*cartridge, cartridgePlace->transform().position(),
                      cartridgePlace->transform().rotation());

    // Added, not set: time overdrawn below 0 counts towards the next volley.
    cooldown_ += kVolleyInterval;
    return true;
}

void QFX_effectCaster::Update() {
    engine::World& world = this->world();
    const float dt = world.time().deltaTime;
    // Counts down only while above 0, so it goes below by less than one frame. With 0.01 left and
    // a frame of 0.016 it reaches -0.006, and a volley then sets it to 0.294.
    if (cooldown_ > 0.0f)
        cooldown_ -= dt;
    if (changeCooldown_ > 0.0f)
        changeCooldown_ -= dt;

    if (!Aim(world))
        return;
    // Needs no null test, because Aim has already returned false if there is no input system.
    auto* input = world.GetSystem<engine::Input>();
    // The order matters: Volley runs only when the button is held and the cooldown is over. If it
    // fails, the keys are skipped for this frame too.
    if (input->GetMouseButton(0) && cooldown_ <= 0.0f && !Volley(world))
        return;

    static constexpr std::array<SelectionKey, 6> kKeys{{
        {engine::Key::W, 0, +1},
        {engine::Key::S, 0, -1},
        {engine::Key::E, 1, +1},
        {engine::Key::D, 1, -1},
        {engine::Key::R, 2, +1},
        {engine::Key::F, 2, -1},
    }};
    for (const SelectionKey& k : kKeys) {
        // The cooldown is tested for each key because a successful change sets it inside this
        // loop, so at most one selection changes per frame.
        if (!input->GetKeyDown(k.key) || changeCooldown_ > 0.0f)
            continue;
        const List list = static_cast<List>(k.list);
        const int last = static_cast<int>(Effects(list).size()) - 1;
        int& selected = Selection(list);
        selected += k.step;
        // Wraps at both ends: with three effects, 2 + 1 = 3 becomes 0 and 0 - 1 = -1 becomes 2.
        // With an empty list last is -1, and Selected then reports the missing effect.
        if (selected > last)
            selected = 0;
        else if (selected < 0)
            selected = last;
        if (!ShowSelection(list))
            return;
        changeCooldown_ = kChangeInterval;
    }
}

void QFX_effectCaster::Register(engine::TypeRegistry& r) {
    using T = QFX_effectCaster;
    // The selected indices are registered too, so authored data can set the starting choices that
    // Start shows.
    r.Component<T>("QFX_effectCaster")
        .Field("moveThis", &T::moveThis)
        .Field("muzzleEffectPlace", &T::muzzleEffectPlace)
        .Field("cartridgeEffectPlace", &T::cartridgeEffectPlace)
        .Field("muzzleEffect", &T::muzzleEffect)
        .Field("guiMuzzleFireText", &T::guiMuzzleFireText)
        .Field("muzzleEffectSelected", &T::muzzleEffectSelected_)
        .Field("cartridgeEffect", &T::cartridgeEffect)
        .Field("guiCartridgeEffectText", &T::guiCartridgeEffectText)
        .Field("cartridgeEffectSelected", &T::cartridgeEffectSelected_)
        .Field("impactEffect", &T::impactEffect)
        .Field("guiImpactEffectText", &T::guiImpactEffectText)
        .Field("impactEffectSelected", &T::impactEffectSelected_);
}

} // namespace game
