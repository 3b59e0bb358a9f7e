// Overlay: a screen-wide UI layer above every canvas (consent form, full-screen ads, banner,
// loading veil). It survives scene loads, takes presses before the canvases below it and, when
// modal, the back key too. See docs/overlays.md.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

#include <cstdint>

namespace engine {

class TypeRegistry;

/// Put on a root object with a Canvas (one is added when missing). While the object is active
/// its canvas draws above every canvas that is not an overlay, whatever their sortingOrder.
/// Among overlays, a higher `layer` is above; equal layers stack in the order they were shown
/// (the last shown on top). The object is kept across scene loads from its Awake on.
class Overlay : public Behaviour {
public:
    /// Stacking among overlays: higher is above.
    int layer = 0;
    /// True: presses anywhere on the screen stop here (those off its buttons do nothing), keys
    /// bound to controls below it do nothing, and the back key goes to `onBack` instead of the
    /// game. False (a banner strip): only its own graphics take presses; the back key passes.
    bool modal = true;
    /// Runs when the back key goes down while this is the topmost open modal overlay. The key
    /// is used up either way: the screens below never see it.
    UiEvent onBack;

    /// Shows the overlay (activates its object) on top of the overlays of its layer.
    void Show();
    /// Hides the overlay (deactivates its object).
    void Hide();
    /// True while shown (object active, component enabled).
    bool isOpen() const { return isActiveAndEnabled(); }
    /// The open overlay on `root` itself (an overlay is its root's own component), or null.
    static const Overlay* OpenOn(const SceneObject& root);
    /// Order of showing among overlays (larger: shown later); set by the UI on each show.
    std::uint64_t serial() const { return serial_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Registers the type, its fields and the methods "Show" and "Hide".
    static void Register(TypeRegistry& r);

private:
    std::uint64_t serial_ = 0;
};

} // namespace engine
