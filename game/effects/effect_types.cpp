/*
 * Gives one registry to the static Register of each effect behaviour in turn, so names and fields
 * stay defined beside their own class and no instance is needed.
 */
#include "game/effects/effect_types.h"

#include "game/effects/blink.h"
#include "game/effects/fade_out.h"
#include "game/effects/game_logo.h"
#include "game/effects/qfx_destroy_this_timed.h"
#include "game/effects/qfx_detach_to_world.h"
#include "game/effects/qfx_effect_caster.h"
#include "game/effects/qfx_material_alpha_fader.h"
#include "game/effects/qfx_move_this.h"
#include "game/effects/qfx_prefab_generator.h"
#include "game/effects/qfx_random_rotation.h"
#include "game/effects/qfx_rocket_explosion_on_contact.h"
#include "game/effects/qfx_set_initial_forces.h"
#include "game/effects/random_scale.h"
#include "game/effects/smoke_puff.h"
#include "game/effects/surface_decal.h"

namespace game {

// A new effect needs its include above and a line here; without that line this function leaves its
// type unregistered.
void RegisterEffectTypes(engine::TypeRegistry& r) {
    QFX_destroyThisTimed::Register(r);
    QFX_detachToWorld::Register(r);
    QFX_randomRotation::Register(r);
    QFX_SetInitialForces::Register(r);
    QFX_moveThis::Register(r);
    QFX_prefabGenerator::Register(r);
    QFX_rocketExplosionOnContact::Register(r);
    QFX_materialAlphaFader::Register(r);
    QFX_effectCaster::Register(r);
    // These carry no QFX_ prefix but go through the same registry.
    FadeOut::Register(r);
    Blink::Register(r);
    GameLogo::Register(r);
    SurfaceDecal::Register(r);
    RandomScale::Register(r);
    SmokePuff::Register(r);
}

} // namespace game
