// GameLogo: the splash logo. Plays its object's sound on the first frame; once the sound has
// ended it freezes the logo's animation and shows the cartridge icons under it one by one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

/// The splash logo's sound, its frozen pose, and the row of cartridges that follows the sound.
class GameLogo : public engine::Behaviour {
public:
    /// The cartridge icons, shown in this order (hidden on the first frame).
    std::vector<engine::ObjectRef> bullets;
    /// Seconds between two icons, counted once the sound has ended.
    float delay = 1.0f;

    /// How many icons are shown (0..5).
    static constexpr int kIcons = 5;

    /// First frame: hides the icons and plays the audio source on its object.
    void Start() override;
    /// Every frame once the sound has ended: disables the Animator, then shows the next icon
    /// each time more than `delay` seconds have passed, until five are shown.
    void Update() override;

    /// Icons shown so far.
    int bulletIndex() const { return bulletIndex_; }

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    void ShowIcon(int index);

    int bulletIndex_ = 0;
    float timer_ = 0.0f;
    engine::ReportOnce reported_; // a missing icon, once
};

} // namespace game
