// GunHandler: the gun rack on "Gorlin". Shows exactly one gun at a time and names the current
// one by the static `index`, which survives scene loads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <vector>

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

class Player;

/// The gun rack.
class GunHandler : public engine::Behaviour {
public:
    /// The gun objects in weapon-table order (element i is rack index i).
    std::vector<engine::ObjectRef> guns;
    /// Rack index of the current gun; one value for the whole program.
    static inline int index = 0;

    /// The rack on the active object "Gorlin", found anew on every call; null (and one error
    /// line) when missing. The forms without a world act on the ambient one (the design's
    /// static `GunHandle`; docs/glossary.md, "Reaching the world").
    static GunHandler* Find(engine::World& world);
    static GunHandler* Find();
    /// Find() without the error line, for per-frame callers that report a missing rack once
    /// themselves (a line every frame would bury the log).
    static GunHandler* FindQuiet(engine::World& world);
    static GunHandler* FindQuiet();
    /// The current gun's Player, looked up anew: null after one error line naming what is
    /// missing (the rack, its gun at `index`, or the gun's Player). Every "current gun" of the
    /// game goes through here.
    static Player* CurrentPlayer(engine::World& world);
    static Player* CurrentPlayer();

    /// Deactivates every gun, then activates gun 0; `index` is left as it is.
    void Start() override;
    /// Deactivates every gun, sets `index` and activates that gun. Like NextGun and PreviousGun
    /// it turns a stopped stand back to its stop pose, so the gun faces the board.
    void ShowGun(int gunIndex);
    /// The next gun, wrapping after the last.
    void NextGun();
    /// The previous gun, wrapping before the first.
    void PreviousGun();
    /// guns[index], or null (one error line) when the index is outside the rack.
    engine::SceneObject* CurrentGun() const;
    /// CurrentGun() without the error lines (per-frame callers).
    engine::SceneObject* CurrentGunQuiet() const;
    /// `index`.
    int GetCurrentGunIndex() const { return index; }
    /// Does nothing.
    void UpdateGunInfo() {}
    /// Rotate-control handlers: the same-named operation on the current gun's Player, so the
    /// flag belongs to the gun shown at press or release time.
    void OnPointerDownRotateLeft();
    void OnPointerUpRotateLeft();
    void OnPointerDownRotateRight();
    void OnPointerUpRotateRight();

    static void Register(engine::TypeRegistry& registry);

private:
    void HideAll();
    void Show(int gunIndex);
    // Puts a stopped stand back to the pose it stopped in.
    void RestStand();
    // This rack's current gun's Player, or null after one error line (the rotate controls).
    Player* ShownPlayer() const;
};

} // namespace game
