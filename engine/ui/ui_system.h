// UiSystem: hit testing of the frame's pointer and touch events against the canvases, and the
// button and joystick dispatch that follows.
//
// Sections: queries (screen rectangles, hit tests, covering); focus; frame hook; invalidation.
//
// Add it after Input: its OnInput reads Input's events of the same frame. A press is never
// taken away from Input; behaviours still see it as a plain pointer press.
//
// Draw order (bottom to top): canvases by sortingOrder (equal orders: hierarchy order), and
// within a canvas the hierarchy order, parents before children; then the open overlays (a root
// canvas with an Overlay) by layer and showing order, above every other canvas. The topmost
// active, enabled raycast-target graphic under a pointer takes its press; the nearest enabled
// Button or Joystick on that graphic's object or above it receives it. An open modal overlay
// takes every press that reaches it, on its graphics or not, and the back key (docs/overlays.md).
// The arrows, Return, Space and the pad's A work the shown buttons through the focus
// (focus_navigator.h, docs/focus.md).
#pragma once

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/platform/screen_insets.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Graphic;
class SceneObject;
class World;
class Input;
class Button;
class Joystick;
class Overlay;
class Canvas;
class FocusNavigator;
class PlatformServices;

/// The UI's frame hook and queries for the script player, tests and the renderer.
class UiSystem : public WorldSystem {
public:
    /// A graphic in draw order with its screen rectangle.
    struct DrawItem {
        Handle graphic;
        Rect rect;
        int sortingOrder = 0;
        std::uint32_t sequence = 0; // hierarchy order over every canvas
        /// Where it stacks: 0 below every overlay, else its overlay's stacking key.
        std::uint64_t overlayKey = 0;
    };

    /// The UI of `world` (`world.AddSystem<UiSystem>(world)`).
    explicit UiSystem(World& world);
    ~UiSystem() override;

    // --- queries ---
    /// The object's rectangle on the screen, in pixels.
    Rect ScreenRect(const SceneObject& object) const;
    /// The middle of the object's screen rectangle, in pixels.
    glm::vec2 ControlCenter(const SceneObject& object) const;
    /// The object of the graphic that would take a press at `screenPos` (pixels), or null.
    SceneObject* HitTest(glm::vec2 screenPos);
    /// The object of the Button or Joystick that a press at `screenPos` reaches, or null.
    SceneObject* PressTarget(glm::vec2 screenPos);
    /// True when a graphic outside `control`'s subtree takes presses at its centre.
    bool IsCovered(const SceneObject& control);
    /// Every active, enabled graphic below a canvas, bottom first (valid until the next change).
    const std::vector<DrawItem>& DrawList();
    /// The topmost open modal overlay, or null.
    Overlay* ModalOverlay();
    /// True when an open modal overlay stands above `control`'s canvas, so neither a tap nor a
    /// key bound to it reaches it.
    bool BlockedByOverlay(const SceneObject& control);
    /// A fresh showing order for an overlay being shown (Overlay calls it).
    std::uint64_t NextOverlaySerial() { return ++overlaySerial_; }

    // --- insets ---
    /// Keeps `insets` (pixels) clear for an overlay drawn outside the canvases' layout, such as
    /// a banner: every root canvas without `ignoreReservedInsets` lays out inside them, on top
    /// of the platform's safe area.
    void SetReservedInsets(ScreenInsets insets);
    ScreenInsets reservedInsets() const { return reserved_; }
    /// The platform's safe-area insets (zero without a platform).
    ScreenInsets SafeAreaInsets() const;
    /// The screen less the safe-area insets: where every control must lie.
    Rect SafeRect() const;
    /// The rectangle a root canvas lays out in: the screen less the safe area and, unless it
    /// ignores them, the reserved insets.
    Rect CanvasRect(const Canvas& canvas) const;

    // --- focus ---
    /// The keys' focus: the focused control, moving it, the ring (docs/focus.md). Made on
    /// first use: the first navigation key, or the first caller.
    FocusNavigator& focus();
    /// The focus when it has been made, else null (nothing focused, no ring): for callers that
    /// look every frame and should not make it.
    FocusNavigator* FocusInUse() const { return focus_.get(); }

    // --- frame hook ---
    /// Dispatches this frame's pointer events (mouse button 0 and every finger), then the
    /// navigation keys to the focus, then routes the back key to the topmost open modal overlay.
    void OnInput(World& world) override;

    // --- invalidation ---
    /// A RectTransform changed: layouts are recomputed on next use.
    void InvalidateLayout() { ++stamp_; }
    /// A graphic appeared, went away or changed enabled state: the draw list is rebuilt.
    void InvalidateGraphics() { ++stamp_; }
    /// The stamp layouts are cached under; it changes with every invalidation, every frame and
    /// every change of the screen size.
    std::uint64_t LayoutStamp() const;

private:
    struct PointerSlot {
        int id = 0;
        bool used = false;
        Handle button;   // the button that took the press, if any
        Handle joystick; // the joystick being dragged, if any
    };
    static constexpr int kSlots = 16;

    void Refresh();
    void Collect(SceneObject& o, const UiLayout* parent, int sortingOrder, std::uint64_t overlayKey,
                 std::uint32_t& sequence, std::uint64_t stamp);
    Graphic* TopGraphicAt(glm::vec2 screenPos);
    std::uint64_t OverlayKeyOf(const SceneObject& object) const;
    void RouteBack(Input& input);
    PointerSlot* Slot(int id, bool create);
    void PointerDown(int id, glm::vec2 pos);
    void PointerMove(int id, glm::vec2 pos);
    void PointerUp(int id, glm::vec2 pos, bool cancelled);

    World* world() const;

    World* world_ = nullptr;
    mutable std::uint64_t stamp_ = 1;
    mutable int screenWidth_ = 0; // the screen the stamp was issued for
    mutable int screenHeight_ = 0;
    mutable ScreenInsets safeArea_; // the safe area the stamp was issued for
    mutable const PlatformServices* platform_ = nullptr;
    ScreenInsets reserved_;
    std::uint64_t builtStamp_ = 0;
    Rect walkCanvas_; // the rectangle of the root canvas Collect is in
    Rect walkReach_;  // how far its backdrops reach (Image::ignoreSafeArea)
    std::vector<DrawItem> draw_;
    std::uint64_t overlaySerial_ = 0;
    std::uint64_t topModalKey_ = 0; // 0: no modal overlay open
    Handle topModal_;
    std::array<PointerSlot, kSlots> slots_{};
    std::unique_ptr<FocusNavigator> focus_; // made by the first navigation key
};

} // namespace engine
