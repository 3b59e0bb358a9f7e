#include "game/weapons/range_target.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/method_arg.h"
#include "engine/reflect/type_registry.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/scored_burst.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>

namespace game {

namespace {

enum class Missing : std::uint8_t { Paper };

} // namespace

RangeTarget* RangeTarget::Find(engine::World& world) {
    engine::SceneObject* board = world.Find(kTargetName);
    return board ? board->GetComponent<RangeTarget>() : nullptr;
}

bool RangeTarget::ScoredAtBurst(engine::SceneObject* projectile, const glm::vec3& muzzle) {
    auto* burst = projectile ? projectile->GetComponent<ScoredBurst>() : nullptr;
    if (burst)
        burst->muzzle = muzzle;
    return burst != nullptr;
}

bool RangeTarget::IsBoard(const engine::SceneObject* hit) const {
    for (const engine::SceneObject* at = hit; at; at = at->parent())
        if (at == &gameObject())
            return true;
    return false;
}

ScoredShot RangeTarget::Score(const glm::vec3& point, const engine::SceneObject* hit,
                              const glm::vec3& muzzle) const {
    ScoredShot shot;
    if (!IsBoard(hit))
        return shot;
    shot.onBoard = true;
    const engine::SceneObject* sheet = paper.get();
    if (!sheet) {
        // A board without its paper still counts hits; the report says why nothing scores.
        reported_.Error(Missing::Paper,
                        "RangeTarget on \"{}\": `paper` is not set — holes score 0; set it to the "
                        "paper quad (\"./Paper\")",
                        gameObject().name());
        return shot;
    }
    const engine::Transform& t = sheet->transform();
    shot.distanceM = glm::distance(muzzle, t.position());
    // Straight onto the paper's plane: the collider's face stands a few millimetres in front.
    const glm::vec3 local = t.InverseTransformPoint(point);
    const float mmPerUnit =
        1000.0f * glm::length(glm::vec3(t.localToWorldMatrix() * glm::vec4(1, 0, 0, 0)));
    shot.paperMm = glm::vec2(local.x, local.y) * mmPerUnit;
    if (std::abs(local.x) > 0.5f || std::abs(local.y) > 0.5f)
        return shot; // on the board beside the paper
    const float radiusPx =
        glm::length(glm::vec2(local.x, local.y)) * static_cast<float>(TargetRings::kPaperPixels);
    shot.score = TargetRings::ScoreAt(radiusPx);
    return shot;
}

void RangeTarget::Record(const ScoredShot& shot, engine::SceneObject* hole) {
    card_.Add(shot);
    const std::int64_t frame = world().time().frameCount;
    if (last_.frame != frame)
        last_ = LastShot{0, 0, 0, 0, frame};
    ++last_.projectiles;
    if (shot.onBoard) {
        ++last_.onBoard;
        last_.points += shot.score.value;
        last_.xs += shot.score.x ? 1 : 0;
        if (hole) {
            holes_[static_cast<std::size_t>(nextHole_)] = engine::ObjectRef(hole);
            nextHole_ = (nextHole_ + 1) % kTrackedHoles;
        }
    }
    Changed();
}

void RangeTarget::Land(const glm::vec3& point, const engine::SceneObject* hit,
                       const glm::vec3& muzzle, engine::SceneObject* hole) {
    Record(Score(point, hit, muzzle), hole);
}

void RangeTarget::ClearTarget() {
    for (engine::ObjectRef& hole : holes_) {
        if (engine::SceneObject* o = hole.get())
            world().Destroy(o);
        hole.Reset();
    }
    nextHole_ = 0;
    card_.Clear();
    last_ = LastShot{};
    engine::Log::Info("Target cleared");
    Changed();
}

void RangeTarget::Changed() {
    ++revision_;
    // The view sits on the HUD, which may be hidden (a grenade bursting after the back
    // control): it is found among inactive panels too, and brings itself up to date.
    engine::SceneObject* hud = GameStatus::GetChild(world(), "Canvas", ScreenList::HUD);
    engine::SceneObject* view = hud ? hud->FindDescendant(kViewName) : nullptr;
    if (!view)
        return;
    for (const auto& c : view->components())
        if (c->IsBehaviour())
            engine::TypeRegistry::Call(*c, "OnCardChanged", engine::MethodArg{});
}

void RangeTarget::Register(engine::TypeRegistry& registry) {
    // The range's other component, the grenade's, comes with it: no range, no burst scoring.
    ScoredBurst::Register(registry);
    registry.Component<RangeTarget>("RangeTarget")
        .Field("paper", &RangeTarget::paper)
        .Method("ClearTarget", &RangeTarget::ClearTarget);
}

} // namespace game
