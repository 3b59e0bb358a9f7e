// StageRig: the gun stand and the three camera set-ups of the play scene, as the control
// dispatcher on "ButtonHandler" carries them in its scene fields, and the choice of a gun on the
// stand, which the dispatcher carries out. Code below the dispatcher (the back navigation, the
// gun-name lookup, the stage picker, the rack) reaches them through here, so it need not know
// the dispatcher.
#pragma once

#include "engine/core/ref.h"

namespace engine {
class World;
}

namespace game {

/// The stand and the camera rig; a base of the dispatcher component.
class StageRig {
public:
    /// The turntable object holding the guns (carries a Rotator).
    engine::ObjectRef GunHolder;
    /// Camera set-ups of the rig, switched by the gun's distance.
    engine::ObjectRef CloseCamera;
    engine::ObjectRef MediumCamera;
    engine::ObjectRef FarCamera;

    /// The rig of the component on the active object "ButtonHandler" that carries one; null
    /// when there is none (the caller says what it skips).
    static StageRig* Find(engine::World& world);

    /// The gun of `rackIndex` was picked on the stand from the menus: does what that gun's
    /// weapon button does (the dispatcher's weapon action), so the stage needs no dispatcher.
    virtual void ChooseGunOnStand(int rackIndex) = 0;

protected:
    virtual ~StageRig() = default;
};

} // namespace game
