/*
 * Moves a focus between buttons with the keys and presses the focused one as a pointer would.
 * OnInput turns key edges into Release, Move and Press, in that order. Move and Place rebuild the
 * list of candidate buttons from the UI's draw list, and StepFocus picks the next one by geometry
 * alone. The focus is held as a handle and checked again whenever it is asked for, so a control
 * that goes away is replaced on the next Focused() call, which the ring and the state dump also
 * use.
 */
#include "engine/ui/focus_navigator.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace engine {

// --- the step --------------------------------------------------------------------------------

namespace {

// Up is +y: the rectangles are in a space whose y grows upwards.
glm::vec2 Axis(FocusDirection direction) {
    switch (direction) {
    case FocusDirection::Left:
        return {-1.0f, 0.0f};
    case FocusDirection::Right:
        return {1.0f, 0.0f};
    case FocusDirection::Up:
        return {0.0f, 1.0f};
    case FocusDirection::Down:
        break;
    }
    return {0.0f, -1.0f};
}

bool Forward(FocusDirection direction) {
    return direction == FocusDirection::Right || direction == FocusDirection::Down;
}

} // namespace

// Returns the index to go to, or -1 only for an empty list. A control ahead is preferred; with
// none ahead the step wraps through the list order, which for a single control gives `from` again.
int StepFocus(std::span<const Rect> rects, int from, glm::vec2 origin, FocusDirection direction) {
    const int count = static_cast<int>(rects.size());
    if (count == 0)
        return -1;
    if (from >= count)
        from = -1;
    // A valid `from` overrides the caller's origin; the origin counts only when no listed control
    // has the focus.
    if (from >= 0)
        origin = rects[static_cast<std::size_t>(from)].center();
    const glm::vec2 axis = Axis(direction);
    // Half a pixel: a control level with the focus (a row's neighbour, for Up) is not that way.
    constexpr float kAhead = 0.5f;
    int best = -1;
    bool bestInCone = false;
    float bestScore = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        if (i == from)
            continue;
        const glm::vec2 d = rects[static_cast<std::size_t>(i)].center() - origin;
        const float along = glm::dot(d, axis);
        if (along < kAhead)
            continue;
        // The cross product with a unit axis is the sideways distance; the cone reaches 45 degrees
        // to either side.
        const float across = std::fabs(axis.x * d.y - axis.y * d.x);
        const bool inCone = across <= along;
        // Sideways distance costs double. Going Right, an offset of (100, 0) scores 100 and (40,
        // 50) scores 140 but lies outside the cone, so even (300, 200), inside it with 700, beats
        // the latter. On equal scores the earlier entry stays.
        const float score = along + 2.0f * across;
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = i;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    if (best >= 0)
        return best;
    if (from < 0)
        return Forward(direction) ? 0 : count - 1;
    // Adding count - 1 steps back without a negative remainder: from 0 of 3 gives 2.
    return Forward(direction) ? (from + 1) % count : (from + count - 1) % count;
}

// --- the navigator -----------------------------------------------------------------------------

namespace {

constexpr struct {
    Key key;
    FocusDirection direction;
} kMoveKeys[] = {{Key::Left, FocusDirection::Left},
                 {Key::Right, FocusDirection::Right},
                 {Key::Up, FocusDirection::Up},
                 {Key::Down, FocusDirection::Down}};
constexpr Key kPressKeys[] = {Key::Return, Key::Space, Key::PadA};
// The back keys are the game's and the overlays' (UiSystem routes them); they show the ring.
constexpr Key kBackKeys[] = {Key::Escape, Key::PadB, Key::PadBack};

} // namespace

bool FocusNavigator::AnyKeyDown(const Input& input) {
    for (const auto& m : kMoveKeys)
        if (input.GetKeyDown(m.key))
            return true;
    for (Key key : kPressKeys)
        if (input.GetKeyDown(key))
            return true;
    for (Key key : kBackKeys)
        if (input.GetKeyDown(key))
            return true;
    return false;
}

void FocusNavigator::OnInput(World& world, const Input& input) {
    // Handles are resolved through this world; until it is set, ButtonOf finds nothing.
    world_ = &world;
    // A key let go (or lost with the window's focus) releases what it pressed first, so a key
    // pressed again within the frame presses anew.
    if (!pressed_.IsNull() && (input.GetKeyUp(pressKey_) || !input.GetKey(pressKey_)))
        Release();
    for (const auto& m : kMoveKeys)
        if (input.GetKeyDown(m.key)) {
            keysUsed_ = true;
            Move(m.direction);
        }
    for (Key key : kPressKeys)
        if (input.GetKeyDown(key)) {
            keysUsed_ = true;
            // One press at a time: a second press key is ignored while the first is held, so
            // pressKey_ always names the key whose release ends the press.
            if (pressed_.IsNull())
                Press(key);
        }
    for (Key key : kBackKeys)
        if (input.GetKeyDown(key)) {
            keysUsed_ = true;
            // The screen it leaves for (the menus, from the HUD) is shown later in the frame.
            placeLater_ = placeLater_ || focus_.IsNull();
        }
}

Button* FocusNavigator::ButtonOf(Handle handle) const {
    if (handle.IsNull() || !world_)
        return nullptr;
    // The cast relies on the handles kept here being taken from Buttons only.
    auto* b = static_cast<Button*>(world_->Resolve(handle));
    return b && !b->IsDestroying() ? b : nullptr;
}

bool FocusNavigator::Reachable(const SceneObject& control) {
    const SceneObject* root = &control;
    for (const SceneObject* o = &control; o; o = o->parent()) {
        // One canvas with navigation off anywhere above the control is enough to exclude it.
        if (const auto* canvas = o->GetComponent<Canvas>(); canvas && !canvas->focusNavigation)
            return false;
        root = o;
    }
    // A banner takes taps only; a modal overlay above the control takes the keys as the taps.
    if (const Overlay* overlay = Overlay::OpenOn(*root); overlay && !overlay->modal)
        return false;
    return !ui_->BlockedByOverlay(control);
}

// Does not ask for interactable: a focused button that gets locked keeps the focus, although
// Collect no longer lists it and Press ignores it.
bool FocusNavigator::Keeps(const Button& button) {
    return button.isActiveAndEnabled() && Reachable(button.gameObject());
}

// Fills buttons_ and rects_ in step and in draw order, so one index serves both. Indices from
// before a call mean nothing after it.
void FocusNavigator::Collect() {
    buttons_.clear();
    rects_.clear();
    const SceneObject* last = nullptr;
    for (const UiSystem::DrawItem& item : ui_->DrawList()) {
        auto* g = static_cast<Graphic*>(world_->Resolve(item.graphic));
        if (!g)
            continue;
        SceneObject& o = g->gameObject();
        // An object's graphics are listed one after another; its button counts once.
        if (&o == last)
            continue;
        last = &o;
        Button* b = o.GetComponent<Button>();
        if (!b || !b->interactable || !b->isActiveAndEnabled() || !Reachable(o))
            continue;
        buttons_.push_back(b->handle());
        rects_.push_back(item.rect);
    }
}

int FocusNavigator::IndexOf(Handle button) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] == button)
            return static_cast<int>(i);
    return -1;
}

void FocusNavigator::SetFocus(Button* button) {
    focus_ = button ? button->handle() : Handle{};
    if (!button)
        return;
    // Most recent first, each control once: the oldest falls off the end.
    auto last = std::find(recent_.begin(), recent_.end(), focus_);
    // A control not yet in the list takes the last slot, dropping the oldest.
    if (last == recent_.end())
        last = recent_.end() - 1;
    // Only the entries before the found slot shift: focusing C in A, B, C, D gives C, A, B, D.
    std::move_backward(recent_.begin(), last, last + 1);
    recent_.front() = focus_;
}

// Tries the recent controls, then one marked focusFirst, then the first listed. In a modal overlay
// only focusFirst counts, so the result can be null and the focus is then cleared.
Button* FocusNavigator::Place() {
    Collect();
    const bool modal = ui_->ModalOverlay() != nullptr;
    int pick = -1;
    // Back on a screen: where the focus last was on it. Not in a modal overlay, where the form's
    // answer given last time would stand chosen.
    for (std::size_t i = 0; !modal && pick < 0 && i < recent_.size(); ++i)
        pick = IndexOf(recent_[i]);
    for (std::size_t i = 0; pick < 0 && i < buttons_.size(); ++i)
        if (Button* b = ButtonOf(buttons_[i]); b && b->focusFirst)
            pick = static_cast<int>(i);
    if (pick < 0 && !buttons_.empty() && !modal)
        pick = 0;
    Button* b = pick >= 0 ? ButtonOf(buttons_[static_cast<std::size_t>(pick)]) : nullptr;
    SetFocus(b);
    return b;
}

SceneObject* FocusNavigator::Focused() {
    // An empty focus stays empty until a key asks for one; placeLater_ is a back key's request,
    // used up by the next call.
    if (focus_.IsNull() && !placeLater_)
        return nullptr;
    placeLater_ = false;
    if (Button* b = ButtonOf(focus_); b && Keeps(*b))
        return &b->gameObject();
    Button* placed = Place();
    return placed ? &placed->gameObject() : nullptr;
}

bool FocusNavigator::Focus(SceneObject& control) {
    Button* b = control.GetComponent<Button>();
    if (!b || !b->interactable || !Keeps(*b))
        return false;
    SetFocus(b);
    return true;
}

// A pointer press moves the focus but leaves keysUsed_ alone, so it does not bring up the ring by
// itself.
void FocusNavigator::PointerPressed(Button& button) {
    if (Reachable(button.gameObject()))
        SetFocus(&button);
}

bool FocusNavigator::Move(FocusDirection direction) {
    SceneObject* current = Focused();
    glm::vec2 origin{0.0f};
    if (!current) {
        if (Place())
            return true; // the first key shows where the focus starts
        const Overlay* modal = ui_->ModalOverlay();
        if (!modal)
            return false;
        // A modal overlay without a focusFirst button has no starting control, so the step goes
        // from its centre over the lists Place has just filled.
        origin = ui_->ScreenRect(modal->gameObject()).center();
    } else {
        // Focused() collects only when it has to place the focus, so the lists may be stale here.
        Collect();
        origin = ui_->ScreenRect(*current).center();
    }
    const Button* focused = current ? current->GetComponent<Button>() : nullptr;
    // A focused button that is locked is not listed and gives -1; the step then starts from its
    // rectangle's centre.
    const int from = focused ? IndexOf(focused->handle()) : -1;
    const int to = StepFocus(rects_, from, origin, direction);
    if (to < 0 || to == from)
        return false;
    SetFocus(ButtonOf(buttons_[static_cast<std::size_t>(to)]));
    return true;
}

void FocusNavigator::Press(Key key) {
    SceneObject* current = Focused();
    // With no focus yet, the key places it and presses that button at once, unlike Move, whose
    // first key only places.
    Button* b = current ? current->GetComponent<Button>() : Place();
    if (!b || !b->interactable || !b->isActiveAndEnabled())
        return;
    // Recorded before the event runs, so its handlers find the press already in place.
    pressed_ = b->handle();
    pressKey_ = key;
    ++b->pressCount_;
    b->onPointerDown.Invoke(*b, "onPointerDown");
}

void FocusNavigator::Release() {
    Button* b = ButtonOf(pressed_);
    // Cleared before the events run, and also when the button is gone, so the next key can press
    // anew.
    pressed_ = {};
    pressKey_ = Key::None;
    if (!b)
        return;
    // OnDisable may have zeroed the count while the key was held; it must not go below zero.
    b->pressCount_ = b->pressCount_ > 0 ? b->pressCount_ - 1 : 0;
    // As a finger's release: up always, the click only while the button still takes it.
    b->onPointerUp.Invoke(*b, "onPointerUp");
    // Tested after onPointerUp has run, so a handler that locks or disables the button there
    // prevents the click.
    if (b->interactable && b->isActiveAndEnabled() && Reachable(b->gameObject()))
        b->onClick.Invoke(*b, "onClick");
}

bool FocusNavigator::Ring(FocusRing& out) {
    if (!keysUsed_)
        return false;
    SceneObject* control = Focused();
    if (!control)
        return false;
    const UiLayout layout = LayoutOf(*control, ui_->LayoutStamp());
    const float width = kRingWidth * layout.canvasScale;
    // The rectangle grows by the gap plus the line width on each side, so the line stays clear of
    // the control. With an outset of 6, x 100 and width 200 become 94 and 212.
    const float outset = width + kRingGap * layout.canvasScale;
    const Rect& r = layout.screen;
    out.rect = {r.x - outset, r.y - outset, r.width + 2.0f * outset, r.height + 2.0f * outset};
    out.width = width;
    return true;
}

} // namespace engine
