// Ammo: the list of a gun's cartridge indicator objects, which Player shows and hides.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/image/sprite.h"

#include <memory>

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

/// The gun's cartridge indicators in firing order; no behaviour of its own. It should hold at
/// least min(chamber, 15) objects.
class Ammo : public engine::Behaviour {
public:
    /// Indicator objects; element k is shown while more than k cartridges are left.
    std::vector<engine::ObjectRef> AmmoList;
    /// The HUD's cartridge icon for what this gun fires (rifle or pistol round, shell, grenade,
    /// bolt); null leaves the bar's own sprite.
    std::shared_ptr<const engine::Sprite> icon;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
