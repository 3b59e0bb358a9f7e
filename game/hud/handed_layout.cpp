/*
 * Swaps listed HUD controls across the screen by rewriting their RectTransforms from a snapshot.
 * The first Apply takes the snapshot, and every later one computes from it and not from the
 * current rects, so applying twice or switching back and forth does not drift. For the left hand a
 * second pass over keepOrder overwrites the places of the paired controls. The entries of
 * original_ match those of mirrored by index, so mirrored should be settled before the first
 * Apply.
 */
#include "game/hud/handed_layout.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "game/state/game_status.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace game {

namespace {

// Keys for reported_, one per kind of problem and not one per control, so several missing controls
// share a single key.
enum class Missing : std::uint8_t { Control, Pair };

// Gives null both for an empty reference and for an object without a RectTransform, so callers
// need one test.
engine::RectTransform* RectOf(const engine::ObjectRef& ref) {
    engine::SceneObject* o = ref.get();
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

HandedLayout::Place HandedLayout::Read(const engine::RectTransform& rect) {
    return {rect.anchorMin(), rect.anchorMax(), rect.pivot(), rect.anchoredPosition(),
            rect.sizeDelta()};
}

void HandedLayout::Write(engine::RectTransform& rect, const Place& place) {
    rect.SetAnchorMin(place.anchorMin);
    rect.SetAnchorMax(place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetAnchoredPosition(place.position);
    rect.SetSizeDelta(place.size);
}

// Reflects a place about the parent's vertical centre line; y values and size stay. The anchors
// trade roles so that min stays at or below max: anchors 0.8 to 1.0, pivot 1 and x -40 become
// anchors 0.0 to 0.2, pivot 0 and x 40.
HandedLayout::Place HandedLayout::Mirror(const Place& p) {
    Place m = p;
    m.anchorMin.x = 1.0f - p.anchorMax.x;
    m.anchorMax.x = 1.0f - p.anchorMin.x;
    m.pivot.x = 1.0f - p.pivot.x;
    m.position.x = -p.position.x;
    return m;
}

void HandedLayout::Capture() {
    captured_ = true;
    original_.clear();
    original_.reserve(mirrored.size());
    for (const engine::ObjectRef& ref : mirrored) {
        const engine::RectTransform* rect = RectOf(ref);
        if (!rect)
            reported_.Error(Missing::Control,
                            "HandedLayout on \"{}\": a mirrored control is missing or has no "
                            "RectTransform — it stays where it is",
                            gameObject().name());
        // A missing control still takes a slot, which keeps original_[i] paired with mirrored[i].
        original_.push_back(rect ? Read(*rect) : Place{});
    }
}

void HandedLayout::OnEnable() {
    Apply();
}

void HandedLayout::Apply() {
    if (!captured_)
        Capture();
    const bool left = GameStatus::LeftHanded;
    appliedLeft_ = left;
    // If mirrored has grown or shrunk since the snapshot, only indexes present in both lists are
    // touched.
    const std::size_t n = std::min(mirrored.size(), original_.size());
    for (std::size_t i = 0; i < n; ++i)
        if (engine::RectTransform* rect = RectOf(mirrored[i]))
            Write(*rect, left ? Mirror(original_[i]) : original_[i]);
    if (!left)
        return;
    // A pair swapped across the screen would read backwards (rotate-left on the right of
    // rotate-right): the two trade their mirrored places.
    const auto indexOf = [&](const engine::ObjectRef& ref) {
        const auto it = std::find(mirrored.begin(), mirrored.end(), ref);
        // Returns n for a control that is not listed. The a < n and b < n tests below also turn
        // away an index beyond the snapshot.
        return it == mirrored.end() ? n : static_cast<std::size_t>(it - mirrored.begin());
    };
    // Steps by two; a last entry without a partner is ignored.
    for (std::size_t p = 0; p + 1 < keepOrder.size(); p += 2) {
        const std::size_t a = indexOf(keepOrder[p]), b = indexOf(keepOrder[p + 1]);
        engine::RectTransform* ra = a < n ? RectOf(mirrored[a]) : nullptr;
        engine::RectTransform* rb = b < n ? RectOf(mirrored[b]) : nullptr;
        if (!ra || !rb) {
            reported_.Error(Missing::Pair,
                            "HandedLayout on \"{}\": a keepOrder pair names a control that is "
                            "not in `mirrored` — list both of the pair there",
                            gameObject().name());
            continue;
        }
        // Each control takes the mirrored place of its partner. With right-anchored places A at x
        // -200 and B at -80, plain mirroring gives A 200 and B 80, which reverses them; after the
        // trade A is at 80 and B at 200, so A is still on the left.
        Place placeA = Mirror(original_[b]), placeB = Mirror(original_[a]);
        std::swap(placeA.size, placeB.size); // each keeps its own size
        Write(*ra, placeA);
        Write(*rb, placeB);
    }
}

void HandedLayout::Register(engine::TypeRegistry& registry) {
    registry.Component<HandedLayout>("HandedLayout")
        .Field("mirrored", &HandedLayout::mirrored)
        .Field("keepOrder", &HandedLayout::keepOrder)
        .Method("Apply", &HandedLayout::Apply);
}

} // namespace game
