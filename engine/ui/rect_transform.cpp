/*
 * Resolves UI elements to screen rectangles. LayoutOf and Compute climb the parents until a root
 * canvas or the top of the tree supplies a ScreenFrame, then PlaceIn applies anchors, size, pivot
 * and scale for each RectTransform on the way back down. LayoutIn does a single step from a parent
 * layout the caller already has. Results are cached per element under a stamp from UiSystem; the
 * setters clear the element's own stamp and invalidate the layout in UiSystem, because the
 * elements below depend on it too.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {
namespace {

// A canvas below another canvas is not a root: it is placed like any other element and keeps the
// outer canvas's scale.
bool IsRootCanvas(const SceneObject& o) {
    if (!o.GetComponent<Canvas>())
        return false;
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>())
            return false;
    return true;
}

} // namespace

UiLayout ScreenFrame(const SceneObject& o) {
    UiLayout f;
    const Screen& screen = o.world().screen();
    f.local = {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    if (const Canvas* c = o.GetComponent<Canvas>()) {
        // A canvas lays out inside the safe area (and the reserved strips) and scales to it.
        if (const UiSystem* ui = o.world().GetSystem<UiSystem>())
            f.local = ui->CanvasRect(*c);
        // Uses the size of the canvas's own rectangle, not of the full screen, so insets affect
        // the scale as well.
        f.canvasScale = c->ScaleFactor(glm::vec2(f.local.width, f.local.height));
    }
    // The offset stays 0 and the scale 1, so local and screen coincide at this level.
    f.screen = f.local;
    return f;
}

namespace {

std::uint64_t CurrentStamp(const Component& c) {
    // Without an object there is no world to ask for a stamp.
    if (c.handle().IsNull())
        return 0;
    const UiSystem* ui = c.world().GetSystem<UiSystem>();
    return ui ? ui->LayoutStamp() : 0;
}

} // namespace

UiLayout LayoutOf(const SceneObject& object, std::uint64_t stamp) {
    if (const RectTransform* rt = object.GetComponent<RectTransform>())
        return rt->Layout(stamp);
    if (IsRootCanvas(object))
        return ScreenFrame(object);
    if (const SceneObject* p = object.parent())
        return LayoutOf(*p, stamp);
    UiLayout f = ScreenFrame(object);
    f.canvasScale = 1.0f;
    return f;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    anchorMin_ = v;
    Changed();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    anchorMax_ = v;
    Changed();
}
void RectTransform::SetPivot(glm::vec2 v) {
    pivot_ = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    Changed();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    sizeDelta_ = v;
    Changed();
}

void RectTransform::Changed() {
    // Stamp 0 never counts as a match in Layout or LayoutIn, so the next request recomputes.
    stamp_ = 0;
    // Not yet on an object (a scene file's fields are read first): nothing is cached anywhere.
    if (handle().IsNull())
        return;
    if (UiSystem* ui = world().GetSystem<UiSystem>())
        ui->InvalidateLayout();
}

Rect RectTransform::ScreenRect() const {
    if (handle().IsNull())
        return {};
    return Layout(CurrentStamp(*this)).screen;
}

// Even with stamp 0 the result is stored, because the returned reference points to cache_. The
// next recomputation overwrites what it refers to.
const UiLayout& RectTransform::Layout(std::uint64_t stamp) const {
    if (stamp != 0 && stamp == stamp_)
        return cache_;
    cache_ = Compute(stamp);
    stamp_ = stamp;
    return cache_;
}

UiLayout RectTransform::Compute(std::uint64_t stamp) const {
    const SceneObject& o = gameObject();
    if (IsRootCanvas(o))
        return ScreenFrame(o);
    if (const SceneObject* p = o.parent())
        return PlaceIn(LayoutOf(*p, stamp));
    UiLayout screen = ScreenFrame(o);
    screen.canvasScale = 1.0f;
    return PlaceIn(screen);
}

// Shares cache_ and stamp_ with Layout, so `parent` must be the layout that Compute would find for
// the same stamp; otherwise later calls return the wrong rectangle.
const UiLayout& RectTransform::LayoutIn(const UiLayout& parent, bool rootCanvas,
                                        std::uint64_t stamp) const {
    if (stamp != 0 && stamp == stamp_)
        return cache_;
    cache_ = rootCanvas ? parent : PlaceIn(parent);
    stamp_ = stamp;
    return cache_;
}

// Example: a parent of 1000 by 500 at (0, 0) with canvas scale 2, centred anchors and pivot,
// sizeDelta (100, 50) and anchoredPosition (10, 0) give size (200, 100) and pivotPos (520, 250),
// so local starts at (420, 200).
UiLayout RectTransform::PlaceIn(const UiLayout& parent) const {
    const float k = parent.canvasScale;
    const glm::vec2 pMin = parent.local.min();
    const glm::vec2 pSize{parent.local.width, parent.local.height};
    const glm::vec2 aMin = pMin + pSize * anchorMin_;
    const glm::vec2 aMax = pMin + pSize * anchorMax_;
    const glm::vec2 size = (aMax - aMin) + sizeDelta_ * k;
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot_ + anchoredPosition_ * k;

    UiLayout out;
    out.canvasScale = k;
    out.local = {pivotPos.x - size.x * pivot_.x, pivotPos.y - size.y * pivot_.y, size.x, size.y};
    // Own scale about the pivot, composed with the parent's mapping to the screen.
    const glm::vec3& scale3 = gameObject().transform().localScale();
    const glm::vec2 s{scale3.x, scale3.y};
    // Keeps the pivot where the parent's mapping puts it. Under an unscaled parent without offset,
    // pivotPos 520 and s 0.5 give offset 260, and 260 + 0.5 * 520 is 520 again.
    out.offset = parent.offset + parent.scale * pivotPos * (1.0f - s);
    out.scale = parent.scale * s;
    const glm::vec2 a = out.offset + out.scale * out.local.min();
    const glm::vec2 b = out.offset + out.scale * out.local.max();
    // A negative scale swaps the corners; sorting them keeps the screen width and height from
    // going negative.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    out.screen = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return out;
}

// Properties rather than fields, so values written through the registry pass through the setters
// and invalidate the layout.
void RectTransform::Register(TypeRegistry& r) {
    r.Component<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
}

} // namespace engine
