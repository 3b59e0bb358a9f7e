/*
 * Spawns randomly chosen templates at a steady interval, each turned and shifted by random amounts
 * around the generator's own pose. Start must run first, because it fixes the interval that Update
 * compares its gathered time with. An attempt that yields no object leaves both the time and the
 * count untouched, so the next frame tries again with new draws.
 */
#include "game/effects/qfx_prefab_generator.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <cmath>

namespace game {

void QFX_prefabGenerator::Start() {
    // Also keeps the division below from dividing by zero.
    if (thisManyTimes <= 0)
        thisManyTimes = 1;
    trigger_ = overThisTime / static_cast<float>(thisManyTimes);
}

void QFX_prefabGenerator::Update() {
    engine::World& w = world();
    timeCounter_ += w.time().deltaTime;
    // The count is tested with <=, so settings of 3 times over 1 second give an interval of about
    // 0.33 s and spawns at counts 0, 1, 2 and 3.
    if (!(timeCounter_ > trigger_ && effectCounter_ <= thisManyTimes))
        return;
    if (createThis.empty()) {
        reported_.Error(0, "QFX_prefabGenerator on \"{}\": createThis lists no templates",
                        gameObject().name());
        return;
    }

    engine::Random& rnd = w.random();
    const float count = static_cast<float>(createThis.size());
    // With four templates a draw of 0.6 gives 2.4, floored to index 2.
    rndNr_ = static_cast<int>(std::floor(rnd.Value() * count));
    // Centres the range on zero: a width of 4 gives offsets from -2 to 2.
    xCur_ = rnd.Value() * xWidth - xWidth * 0.5f;
    yCur_ = rnd.Value() * yWidth - yWidth * 0.5f;
    zCur_ = rnd.Value() * zWidth - zWidth * 0.5f;
    // The quaternion's components are added as if they were degrees: the templates are tuned
    // to this, so it stays.
    const glm::quat q = transform().localRotation();
    xRotCur_ = q.x + 2.0f * rnd.Value() * xRotMax - xRotMax;
    yRotCur_ = q.y + 2.0f * rnd.Value() * yRotMax - yRotMax;
    zRotCur_ = q.z + 2.0f * rnd.Value() * zRotMax - zRotMax;

    // A draw of exactly 1 gives the list's size: no spawn this frame, counters kept.
    if (rndNr_ < 0 || rndNr_ >= static_cast<int>(createThis.size()))
        return;
    const engine::TemplateRef& pick = createThis[static_cast<std::size_t>(rndNr_)];
    engine::SceneObject* spawned = nullptr;
    if (pick.recipe)
        spawned = w.Instantiate(*pick.recipe, transform().position(), transform().rotation());
    if (!spawned) {
        reported_.Error(0,
                        "QFX_prefabGenerator on \"{}\": template {} (\"{}\") of createThis is "
                        "missing — is it in the template folder?",
                        gameObject().name(), rndNr_, pick.name);
        return;
    }
    engine::Transform& t = spawned->transform();
    // The turn comes before the shift, so the offset is measured along the already turned axes;
    // swapping the two calls would move the spawn points.
    t.Rotate(glm::vec3(xRotCur_, yRotCur_, zRotCur_), engine::Space::Self);
    t.Translate(glm::vec3(xCur_, yCur_, zCur_), engine::Space::Self);
    // Subtracting the interval instead of zeroing keeps the surplus time, so slow frames do not
    // stretch the burst.
    timeCounter_ -= trigger_;
    ++effectCounter_;
}

void QFX_prefabGenerator::Register(engine::TypeRegistry& r) {
    using T = QFX_prefabGenerator;
    r.Component<T>("QFX_prefabGenerator")
        .Field("createThis", &T::createThis)
        .Field("thisManyTimes", &T::thisManyTimes)
        .Field("overThisTime", &T::overThisTime)
        .Field("xWidth", &T::xWidth)
        .Field("yWidth", &T::yWidth)
        .Field("zWidth", &T::zWidth)
        .Field("xRotMax", &T::xRotMax)
        .Field("yRotMax", &T::yRotMax)
        .Field("zRotMax", &T::zRotMax);
}

} // namespace game
