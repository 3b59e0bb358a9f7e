#include "engine/ui/ui_system.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform_services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/overlay.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <typeinfo>

namespace engine {
namespace {

bool IsInSubtree(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root)
            return true;
    return false;
}

// Overlays stack by layer, then by when they were shown; the key is never 0 for an overlay.
std::uint64_t StackingKey(const Overlay& overlay) {
    const auto layer = static_cast<std::uint32_t>(overlay.layer) ^ 0x80000000u;
    const std::uint64_t serial = overlay.serial() & 0xffffffffu;
    return (static_cast<std::uint64_t>(layer) << 32) | (serial ? serial : 1);
}

} // namespace

UiSystem::UiSystem(World& world) : world_(&world) {}

UiSystem::~UiSystem() = default;

FocusNavigator& UiSystem::focus() {
    if (!focus_)
        focus_ = std::make_unique<FocusNavigator>(*this, *world_);
    return *focus_;
}

World* UiSystem::world() const {
    return world_;
}

std::uint64_t UiSystem::LayoutStamp() const {
    if (const World* w = world()) {
        const Screen& screen = w->screen();
        if (screen.width != screenWidth_ || screen.height != screenHeight_) {
            screenWidth_ = screen.width;
            screenHeight_ = screen.height;
            ++stamp_;
        }
        if (const ScreenInsets safe = SafeAreaInsets(); safe != safeArea_) {
            safeArea_ = safe;
            ++stamp_;
        }
    }
    return stamp_;
}

// --- insets ------------------------------------------------------------------------------------

void UiSystem::SetReservedInsets(ScreenInsets insets) {
    if (insets == reserved_)
        return;
    reserved_ = insets;
    ++stamp_;
}

ScreenInsets UiSystem::SafeAreaInsets() const {
    // Systems live as long as their world, so the platform is looked up until found, then kept.
    if (!platform_)
        if (const World* w = world())
            platform_ = w->GetSystem<PlatformServices>();
    return platform_ ? platform_->safeAreaInsets() : ScreenInsets{};
}

namespace {

// The screen less `in`, never of negative size. Rect y is up, so the top inset trims the height.
Rect Inset(const Screen& screen, const ScreenInsets& in) {
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const float left = std::clamp(in.left, 0.0f, w), bottom = std::clamp(in.bottom, 0.0f, h);
    const float width = std::max(0.0f, w - left - std::max(0.0f, in.right));
    const float height = std::max(0.0f, h - bottom - std::max(0.0f, in.top));
    return {left, bottom, width, height};
}

// A backdrop's rectangle grown out to `reach` (the screen, less the reserved strips its canvas
// keeps clear of) on each side where it reaches the edge of its canvas's rectangle.
Rect GrowToReach(const Rect& r, const Rect& canvas, const Rect& reach) {
    constexpr float kEdge = 0.5f; // pixels: layout arithmetic in floats
    glm::vec2 lo = r.min(), hi = r.max();
    if (lo.x <= canvas.x + kEdge)
        lo.x = std::min(lo.x, reach.x);
    if (lo.y <= canvas.y + kEdge)
        lo.y = std::min(lo.y, reach.y);
    if (hi.x >= canvas.x + canvas.width - kEdge)
        hi.x = std::max(hi.x, reach.x + reach.width);
    if (hi.y >= canvas.y + canvas.height - kEdge)
        hi.y = std::max(hi.y, reach.y + reach.height);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

Rect UiSystem::SafeRect() const {
    const World* w = world();
    return w ? Inset(w->screen(), SafeAreaInsets()) : Rect{};
}

Rect UiSystem::CanvasRect(const Canvas& canvas) const {
    const World* w = world();
    if (!w)
        return {};
    ScreenInsets in = SafeAreaInsets();
    if (!canvas.ignoreReservedInsets)
        in += reserved_;
    return Inset(w->screen(), in);
}

// --- queries -----------------------------------------------------------------------------------

Rect UiSystem::ScreenRect(const SceneObject& object) const {
    return LayoutOf(object, LayoutStamp()).screen;
}

glm::vec2 UiSystem::ControlCenter(const SceneObject& object) const {
    return ScreenRect(object).center();
}

SceneObject* UiSystem::HitTest(glm::vec2 screenPos) {
    Graphic* g = TopGraphicAt(screenPos);
    return g ? &g->gameObject() : nullptr;
}

Overlay* UiSystem::ModalOverlay() {
    Refresh();
    World* w = world();
    return w ? static_cast<Overlay*>(w->Resolve(topModal_)) : nullptr;
}

std::uint64_t UiSystem::OverlayKeyOf(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->parent())
        root = root->parent();
    const Overlay* overlay = Overlay::OpenOn(*root);
    return overlay ? StackingKey(*overlay) : 0;
}

bool UiSystem::BlockedByOverlay(const SceneObject& control) {
    Refresh();
    return topModalKey_ != 0 && OverlayKeyOf(control) < topModalKey_;
}

SceneObject* UiSystem::PressTarget(glm::vec2 screenPos) {
    Graphic* g = TopGraphicAt(screenPos);
    // The press goes to the nearest handler up the tree; a disabled one is passed over.
    for (SceneObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent()) {
        if (Button* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled())
            return o;
        if (Joystick* j = o->GetComponent<Joystick>(); j && j->isActiveAndEnabled())
            return o;
    }
    return nullptr;
}

bool UiSystem::IsCovered(const SceneObject& control) {
    if (BlockedByOverlay(control))
        return true;
    const SceneObject* hit = HitTest(ControlCenter(control));
    if (!hit || IsInSubtree(hit, control))
        return false;
    // The control's own panel (an ancestor) is drawn below it, so it does not cover it.
    return !IsInSubtree(&control, *hit);
}

const std::vector<UiSystem::DrawItem>& UiSystem::DrawList() {
    Refresh();
    return draw_;
}

Graphic* UiSystem::TopGraphicAt(glm::vec2 screenPos) {
    Refresh();
    World* w = world();
    if (!w)
        return nullptr;
    for (std::size_t i = draw_.size(); i-- > 0;) {
        const DrawItem& item = draw_[i];
        if (item.overlayKey < topModalKey_)
            return nullptr; // below an open modal overlay: the overlay took the press
        if (!item.rect.Contains(screenPos))
            continue;
        auto* g = static_cast<Graphic*>(w->Resolve(item.graphic));
        if (g && g->raycastTarget && g->isActiveAndEnabled())
            return g;
    }
    return nullptr;
}

void UiSystem::Refresh() {
    World* w = world();
    if (!w)
        return;
    const std::uint64_t stamp = LayoutStamp();
    if (builtStamp_ == stamp)
        return;
    draw_.clear();
    topModalKey_ = 0;
    topModal_ = {};
    std::uint32_t sequence = 0;
    for (const auto& root : w->roots()) {
        std::uint64_t overlayKey = 0;
        if (const Overlay* overlay = Overlay::OpenOn(*root)) {
            overlayKey = StackingKey(*overlay);
            if (overlay->modal && overlayKey > topModalKey_) {
                topModalKey_ = overlayKey;
                topModal_ = overlay->handle();
            }
        }
        Collect(*root, nullptr, 0, overlayKey, sequence, stamp);
    }
    const auto drawnBefore = [](const DrawItem& a, const DrawItem& b) {
        if (a.overlayKey != b.overlayKey)
            return a.overlayKey < b.overlayKey;
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                : a.sequence < b.sequence;
    };
    if (!std::is_sorted(draw_.begin(), draw_.end(), drawnBefore))
        std::sort(draw_.begin(), draw_.end(), drawnBefore);
    builtStamp_ = stamp;
}

// One walk collects the graphics and lays them out, each parent's layout handed down, so no
// element looks its ancestors up. Components are told apart by exact type first: a failing
// dynamic_cast costs more than the rest of the walk.
void UiSystem::Collect(SceneObject& o, const UiLayout* parent, int sortingOrder,
                       std::uint64_t overlayKey, std::uint32_t& sequence, std::uint64_t stamp) {
    if (!o.activeInHierarchy() || o.IsDestroying())
        return;
    const Canvas* canvas = nullptr;
    const RectTransform* rt = nullptr;
    for (const auto& comp : o.components()) {
        const Component& c = *comp;
        const std::type_info& t = typeid(c);
        if (t == typeid(RectTransform))
            rt = static_cast<const RectTransform*>(comp.get());
        else if (t == typeid(Canvas))
            canvas = static_cast<const Canvas*>(comp.get());
    }
    if (!parent && !canvas) { // not UI: look for canvases further down
        for (int i = 0; i < o.childCount(); ++i)
            Collect(*o.GetChild(i), nullptr, 0, overlayKey, sequence, stamp);
        return;
    }
    if (canvas && !canvas->IsDestroying())
        sortingOrder = canvas->sortingOrder;
    const bool rootCanvas = parent == nullptr;
    UiLayout layout = rootCanvas ? ScreenFrame(o) : *parent;
    if (rt && !rt->IsDestroying())
        layout = rt->LayoutIn(layout, rootCanvas, stamp);
    if (rootCanvas) {
        walkCanvas_ = layout.screen;
        // Past the safe area, but not into strips reserved for another overlay (the banner's).
        walkReach_ =
            Inset(o.world().screen(), canvas->ignoreReservedInsets ? ScreenInsets{} : reserved_);
    }
    for (const auto& comp : o.components()) {
        const Component& c = *comp;
        const std::type_info& t = typeid(c);
        Graphic* g = nullptr;
        const Image* image = nullptr;
        if (t == typeid(Image)) {
            image = static_cast<const Image*>(comp.get());
            g = static_cast<Graphic*>(comp.get());
        } else if (t == typeid(Text) || t == typeid(RawImage)) {
            g = static_cast<Graphic*>(comp.get());
        } else if (t != typeid(RectTransform) && t != typeid(Canvas) && t != typeid(Button) &&
                   t != typeid(Joystick) && t != typeid(Overlay)) {
            g = dynamic_cast<Graphic*>(comp.get());
            image = dynamic_cast<const Image*>(g);
        }
        if (!g || g->IsDestroying() || !g->isActiveAndEnabled())
            continue;
        Rect rect = layout.screen;
        if (image && image->ignoreSafeArea)
            rect = GrowToReach(rect, walkCanvas_, walkReach_);
        draw_.push_back({g->handle(), rect, sortingOrder, sequence++, overlayKey});
    }
    for (int i = 0; i < o.childCount(); ++i)
        Collect(*o.GetChild(i), &layout, sortingOrder, overlayKey, sequence, stamp);
}

// --- frame hook --------------------------------------------------------------------------------

void UiSystem::OnInput(World& w) {
    world_ = &w;
    ++stamp_; // transforms' scales and hierarchy moves are not tracked: re-layout each frame
    Input* input = w.GetSystem<Input>();
    if (!input)
        return;
    for (const PointerEvent& e : input->pointerEvents()) {
        if (e.isMouse() && e.button != 0)
            continue;
        switch (e.kind) {
        case PointerEventKind::Down:
            if (focus_)
                focus_->PointerUsed();
            PointerDown(e.fingerId, e.position);
            break;
        case PointerEventKind::Move:
            if (focus_)
                focus_->PointerUsed();
            PointerMove(e.fingerId, e.position);
            break;
        case PointerEventKind::Up:
            PointerUp(e.fingerId, e.position, false);
            break;
        case PointerEventKind::Cancel:
            PointerUp(e.fingerId, e.position, true);
            break;
        }
    }
    // Until a navigation key is first used the focus does not exist: a frame costs key reads.
    if (focus_ || FocusNavigator::AnyKeyDown(*input))
        focus().OnInput(w, *input);
    RouteBack(*input);
}

void UiSystem::RouteBack(Input& input) {
    // The keyboard's Escape (a phone's back button arrives as it) and a pad's B and Back: the
    // platform's own back buttons, whatever the game binds them to below an overlay.
    constexpr Key kBackKeys[] = {Key::Escape, Key::PadB, Key::PadBack};
    Key pressed = Key::None;
    for (Key key : kBackKeys)
        if (input.GetKeyDown(key)) {
            pressed = key;
            break;
        }
    if (pressed == Key::None)
        return;
    Overlay* overlay = ModalOverlay();
    if (!overlay)
        return;
    // Used up before the handler runs, so a handler that hides this overlay does not let the
    // same press step the screen below back as well.
    input.UseKeyDown(pressed);
    overlay->onBack.Invoke(*overlay, "onBack");
}

UiSystem::PointerSlot* UiSystem::Slot(int id, bool create) {
    for (PointerSlot& s : slots_)
        if (s.used && s.id == id)
            return &s;
    if (!create)
        return nullptr;
    for (PointerSlot& s : slots_)
        if (!s.used) {
            s = PointerSlot{id, true, {}, {}};
            return &s;
        }
    return nullptr;
}

void UiSystem::PointerDown(int id, glm::vec2 pos) {
    // A second press without a release in between (a lost up): end the first one quietly.
    if (Slot(id, false))
        PointerUp(id, pos, true);
    PointerSlot* slot = Slot(id, true);
    if (!slot)
        return;
    SceneObject* target = PressTarget(pos);
    if (!target)
        return;
    if (Button* b = target->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
        if (!b->interactable)
            return; // swallowed: a locked button still covers what is below
        slot->button = b->handle();
        ++b->pressCount_;
        if (focus_)
            focus_->PointerPressed(*b);
        b->onPointerDown.Invoke(*b, "onPointerDown");
        return;
    }
    if (Joystick* j = target->GetComponent<Joystick>(); j && j->isActiveAndEnabled()) {
        slot->joystick = j->handle();
        j->Drag(id, pos);
    }
}

void UiSystem::PointerMove(int id, glm::vec2 pos) {
    PointerSlot* slot = Slot(id, false);
    if (!slot || slot->joystick.IsNull())
        return;
    auto* j = static_cast<Joystick*>(world_->Resolve(slot->joystick));
    if (j && j->isActiveAndEnabled() && j->pointer() == id)
        j->Drag(id, pos);
}

void UiSystem::PointerUp(int id, glm::vec2 pos, bool cancelled) {
    PointerSlot* slot = Slot(id, false);
    if (!slot)
        return;
    const PointerSlot s = *slot;
    slot->used = false;
    World* w = world();
    if (!w)
        return;
    if (auto* j = static_cast<Joystick*>(w->Resolve(s.joystick)); j && j->pointer() == id)
        j->Release();
    auto* b = static_cast<Button*>(w->Resolve(s.button));
    if (!b)
        return;
    b->pressCount_ = std::max(0, b->pressCount_ - 1);
    // Every press gets its release, even when its button was hidden or disabled meanwhile:
    // what a handler locked on the press (the fire control locks itself) is unlocked again.
    b->onPointerUp.Invoke(*b, "onPointerUp");
    // Up runs first, so a handler that unlocks the button on release lets the click through.
    if (cancelled || !b->interactable || !b->isActiveAndEnabled())
        return;
    if (PressTarget(pos) == &b->gameObject())
        b->onClick.Invoke(*b, "onClick");
}

} // namespace engine
