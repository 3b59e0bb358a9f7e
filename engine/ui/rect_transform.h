// RectTransform: where a UI element sits inside its parent's rectangle (anchors, pivot, offset,
// size), and the layout that turns it into screen pixels.
//
// Layout: a root canvas fills the screen. Below it, an element's anchors pick a region of the
// parent's rectangle (fractions 0..1); `sizeDelta` is added to that region's size and
// `anchoredPosition` moves the pivot away from the anchors' reference point, both in reference
// units (multiplied by the canvas scale factor). The transform's local scale (x, y) scales the
// element and its children about its pivot; position and rotation of the Transform are not used.
// An object without a RectTransform fills its parent's rectangle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/ui/rect.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class TypeRegistry;

/// One element's resolved layout.
struct UiLayout {
    /// The element's rectangle in its parent's local pixel frame (before scaling).
    Rect local;
    /// Maps the element's local frame to the screen: screen = offset + scale * point.
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    /// Screen pixels per reference unit (the canvas scale factor).
    float canvasScale = 1.0f;
    /// The element's rectangle on the screen, in pixels.
    Rect screen;
};

/// The rectangle of a UI element. Setters mark the layout for recomputation.
class RectTransform : public Component {
public:
    /// Lower-left anchor, as a fraction of the parent's rectangle.
    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 v);
    /// Upper-right anchor, as a fraction of the parent's rectangle.
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 v);
    /// The point the element is placed and scaled by, as a fraction of its own size.
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 v);
    /// The pivot's offset from the anchors' reference point, in reference units.
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 v);
    /// Size minus the anchor region's size, in reference units (the size when anchors meet).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 v);

    /// The element's rectangle on the screen, in pixels (cached until the layout changes).
    Rect ScreenRect() const;
    /// The full layout for layout stamp `stamp` (0: recompute, nothing cached).
    const UiLayout& Layout(std::uint64_t stamp) const;

    /// The layout inside an already resolved parent layout (for a root canvas `parent` is its
    /// screen frame, taken as is); cached under `stamp`. The UI's tree walk calls this.
    const UiLayout& LayoutIn(const UiLayout& parent, bool rootCanvas, std::uint64_t stamp) const;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);

private:
    void Changed();
    UiLayout Compute(std::uint64_t stamp) const;
    UiLayout PlaceIn(const UiLayout& parent) const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    mutable UiLayout cache_;
    mutable std::uint64_t stamp_ = 0;
};

/// The layout of any object: its RectTransform's, or its parent's rectangle when it has none;
/// a root canvas fills the screen. `stamp` as for RectTransform::Layout.
UiLayout LayoutOf(const SceneObject& object, std::uint64_t stamp);

/// The whole screen as a layout, scaled by the object's canvas (1 without one).
UiLayout ScreenFrame(const SceneObject& object);

} // namespace engine
