// Joystick: an on-screen stick feeding the axes "Horizontal" and "Vertical".
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_types.h"

#include <glm/glm.hpp>

namespace engine {

class TypeRegistry;
class RectTransform;

/// A round stick area (its RectTransform) with a handle child. A press on the area starts a
/// drag; the pointer's offset from the area's centre, divided by the radius (half the shorter
/// side, times `handleRange`), gives the two axes in [-1, 1] (the length is capped at 1).
/// They reach Input as the "joystick" source; releasing returns them to 0.
class Joystick : public Behaviour {
public:
    /// The handle that follows the drag ("handle" in files); empty: the first child.
    ObjectRef handleObject;
    /// The drag radius as a fraction of half the area's shorter side.
    float handleRange = 1.0f;
    /// Deflections shorter than this (fraction of the radius) read as 0.
    float deadZone = 0.0f;

    /// The current axes, in [-1, 1].
    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    /// True while a pointer drags it.
    bool isDragging() const { return pointer_ != kNoPointer; }

    /// Called by the UI: pointer `pointerId` pressed or dragged to `screenPos` (pixels).
    void Drag(int pointerId, glm::vec2 screenPos);
    /// Called by the UI: the dragging pointer was released; the axes return to 0.
    void Release();
    /// The pointer dragging it, if any.
    int pointer() const { return pointer_; }

    /// Returns the axes to 0 when it goes away.
    void OnDisable() override { Release(); }

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);

private:
    static constexpr int kNoPointer = -1000;
    void Apply(glm::vec2 value, float radiusReference);
    RectTransform* Handle() const;

    glm::vec2 value_{0.0f};
    int pointer_ = kNoPointer;
};

} // namespace engine
