// QFX_effectCaster: a preview driver for effect lists. The pointer aims and, held, fires the
// selected muzzle, impact and cartridge effects; letter keys step through the lists. A
// developer's tool: the shipped scenes need not carry it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "engine/reflect/field_types.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

/// Aims at the collider under the pointer, fires a volley every 0.3 s while pointer button 0 is
/// held, and changes selections with w/s (muzzle), e/d (impact), r/f (cartridge).
class QFX_effectCaster : public engine::Behaviour {
public:
    // Editor settings (references and lists).
    /// Aim marker: moved to the point under the pointer; impact effects appear there.
    engine::ObjectRef moveThis;
    /// Where muzzle effects appear; they are parented to it.
    engine::ObjectRef muzzleEffectPlace;
    /// Where cartridge effects appear.
    engine::ObjectRef cartridgeEffectPlace;
    /// The three effect lists.
    std::vector<engine::TemplateRef> muzzleEffect;
    std::vector<engine::TemplateRef> impactEffect;
    std::vector<engine::TemplateRef> cartridgeEffect;
    /// Texts showing the selected template of each list.
    engine::Ref<engine::Text> guiMuzzleFireText;
    engine::Ref<engine::Text> guiImpactEffectText;
    engine::Ref<engine::Text> guiCartridgeEffectText;

    /// Writes the three selected names into their texts; called once on the first frame.
    void Start() override;
    /// Cooldowns, aim, volley, selection keys, in that order; called every frame.
    void Update() override;

    /// Indices into the three lists.
    int muzzleEffectSelected() const { return muzzleEffectSelected_; }
    int impactEffectSelected() const { return impactEffectSelected_; }
    int cartridgeEffectSelected() const { return cartridgeEffectSelected_; }
    /// Seconds until the next volley, and until the next selection change (may be below 0).
    float cooldown() const { return cooldown_; }
    float changeCooldown() const { return changeCooldown_; }

    /// Registers the type; the settings and the three selections are its fields.
    static void Register(engine::TypeRegistry& r);

private:
    enum class List : std::uint8_t { Muzzle, Impact, Cartridge };
    // Problems a caster logs once each.
    enum Problem : std::uint8_t {
        kNoCamera,
        kNoMoveThis,
        kNoMuzzlePlace,
        kNoCartridgePlace,
        kBadMuzzle,
        kBadImpact,
        kBadCartridge,
        kNoMuzzleText,
        kNoImpactText,
        kNoCartridgeText,
    };

    bool Aim(engine::World& world);
    bool Volley(engine::World& world);
    bool ShowSelection(List list);
    const engine::ObjectTemplate* Selected(List list);
    std::vector<engine::TemplateRef>& Effects(List list);
    int& Selection(List list);
    bool Report(Problem problem, const char* what);

    int muzzleEffectSelected_ = 0;
    int impactEffectSelected_ = 0;
    int cartridgeEffectSelected_ = 0;
    float cooldown_ = 0.0f;
    float changeCooldown_ = 0.0f;
    engine::ReportOnce reported_;
};

} // namespace game
