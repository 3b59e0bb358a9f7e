// FocusNavigator: the keyboard and the pad working the shown buttons — the arrows (the pad's
// d-pad arrives as them) move a focus, Return, Space and the pad's A press the focused button,
// and a ring drawn around it shows where the focus is. Part of UiSystem, whose OnInput calls it.
// See docs/focus.md.
//
// Sections: the step (a pure choice over rectangles); the navigator (keys, focus, ring).
#pragma once

#include "engine/core/object.h"
#include "engine/input/key.h"
#include "engine/reflect/field_types.h"
#include "engine/ui/rect.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Button;
class Input;
class SceneObject;
class UiSystem;
class World;

// --- the step --------------------------------------------------------------------------------

/// A navigation key's direction on the screen.
enum class FocusDirection : std::uint8_t { Left, Right, Up, Down };

/// The index in `rects` (screen pixels, layout order) that one step in `direction` reaches from
/// the control at `from`, or from the point `origin` when `from` is -1. The step takes the
/// nearest control whose centre lies that way, nearest by the distance along the direction plus
/// twice the distance across it, those within 45° of the direction before the others; equal
/// scores keep layout order. When none lies that way it takes the next control in layout order
/// (Right, Down) or the previous one (Left, Up), wrapping round. -1 when `rects` is empty.
int StepFocus(std::span<const Rect> rects, int from, glm::vec2 origin, FocusDirection direction);

// --- the navigator -----------------------------------------------------------------------------

/// Where the focus ring goes: its outer rectangle and the width of its frame, in pixels.
struct FocusRing {
    Rect rect;
    float width = 0.0f;
};

/// The focus and its keys. A focusable control is a Button on the same object as one of its
/// drawn graphics, active in hierarchy, enabled and interactable, under no canvas with
/// `focusNavigation` off, not in a non-modal overlay (a banner) and not below an open modal
/// overlay. Nothing runs per frame but a few key reads until a key is used; each key then makes
/// one pass over the UI's draw list. UiSystem makes it at the first navigation key.
class FocusNavigator {
public:
    /// The ring's frame and its gap to the control, in reference units (scaled with the canvas).
    static constexpr float kRingWidth = 6.0f;
    static constexpr float kRingGap = 6.0f;
    /// The ring's colour: a warm yellow that stands out on the menus' dark and coloured plates.
    static constexpr Color kRingColor{1.0f, 0.84f, 0.12f, 1.0f};

    FocusNavigator(UiSystem& ui, World& world) : ui_(&ui), world_(&world) {}

    /// True when a key the focus answers to (an arrow, a press key, a back key) went down.
    static bool AnyKeyDown(const Input& input);
    /// Frame hook (UiSystem::OnInput, after the pointer events): the keys that went down or up.
    void OnInput(World& world, const Input& input);
    /// A pointer moved or went down, or a touch began: the ring goes until the next key.
    void PointerUsed() { keysUsed_ = false; }
    /// A pointer pressed `button`: the focus follows it (the ring stays hidden).
    void PointerPressed(Button& button);

    /// The focused control, or null. A focused control hidden, disabled or covered since is
    /// replaced here, once: by the control focused most recently of those shown now (back on a
    /// screen, the focus is where it was), else a button with `focusFirst`, else the first
    /// focusable one. Inside a modal overlay only `focusFirst` counts, else none is focused, so
    /// that no answer of a form is chosen for the player. A control locked since it was focused
    /// (its own press locks it) keeps the focus. With nothing focused the focus is placed only by a
    /// key, and once after a back key (the screen it goes back to).
    SceneObject* Focused();
    /// Moves the focus to `control`; false when it is not focusable (nothing changes).
    bool Focus(SceneObject& control);
    /// One arrow key's step. With nothing focused it places the focus instead (as Focused()
    /// would) and stops there; with nothing to place it steps from the modal overlay's centre.
    /// False when the focus did not move.
    bool Move(FocusDirection direction);
    /// True once a navigation key or a pad button was used, until a pointer move or a touch.
    bool keysUsed() const { return keysUsed_; }
    /// True while the ring is drawn: keys used and a control focused.
    bool RingShown() { return keysUsed_ && Focused(); }
    /// The ring's place now; false when it is not shown.
    bool Ring(FocusRing& out);

private:
    void Press(Key key);
    void Release();
    /// The focusable controls now, in layout order, into buttons_ and rects_.
    void Collect();
    /// Index of `button` among the candidates, or -1.
    int IndexOf(Handle button) const;
    /// Places the focus anew (see Focused()); the button focused, or null.
    Button* Place();
    void SetFocus(Button* button);
    /// Shown, enabled and reachable by keys (interactable or not).
    bool Keeps(const Button& button);
    /// Under no canvas that opts out, not in a non-modal overlay, not below a modal one.
    bool Reachable(const SceneObject& control);
    Button* ButtonOf(Handle handle) const;

    UiSystem* ui_;
    World* world_;
    /// Controls remembered for a screen shown again.
    static constexpr std::size_t kRecent = 8;

    Handle focus_;                       // the focused Button
    std::array<Handle, kRecent> recent_; // the last focused Buttons, most recent first
    Handle pressed_;                     // the Button a key pressed, until that key goes up
    Key pressKey_ = Key::None;
    bool keysUsed_ = false;
    bool placeLater_ = false;     // a back key with nothing focused: place at the next query
    std::vector<Handle> buttons_; // the focusable controls, reused from key to key
    std::vector<Rect> rects_;
};

} // namespace engine
