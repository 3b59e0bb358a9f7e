// Graphic: the base of UI elements that draw (Image, RawImage, Text) and may catch presses.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/field_types.h"
#include "engine/reflect/type_registry.h"

namespace engine {

/// A drawn UI element: a colour (whose alpha fades write) and whether it catches presses.
/// Only active, enabled graphics below a canvas draw and catch presses.
class Graphic : public Behaviour {
public:
    /// Tint multiplied into what it draws; alpha 0 is invisible (it still catches presses).
    Color color;
    /// True when a press on its rectangle stops here (and goes to the nearest button above).
    bool raycastTarget = true;

    /// Tells the UI that the set of drawn graphics changed.
    void OnEnable() override;
    void OnDisable() override;

protected:
    Graphic() = default;
    /// Adds the fields every graphic has to a derived type's registration.
    template <typename T>
    static void RegisterGraphicFields(TypeBuilder<T>& b) {
        b.Field("color", static_cast<Color T::*>(&Graphic::color))
            .Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
    }

private:
    void Changed();
};

} // namespace engine
