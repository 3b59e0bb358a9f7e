// Overlay builder: makes an overlay and its plain parts (panels, labels, buttons) in code, for
// the layers the SDK stand-ins draw (consent form, full-screen ads, banner, veil).
#pragma once

#include "engine/reflect/field_codec.h"
#include "engine/ui/text.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {

class World;
class SceneObject;
class Overlay;
class Image;
class Button;

/// Where an element sits in its parent: anchors as fractions of the parent's rectangle, then
/// an offset and a size change in reference units (see RectTransform).
struct UiPlacement {
    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{1.0f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{0.0f};

    /// Fills the parent.
    static UiPlacement Fill() { return {}; }
    /// `size` (reference units) centred on the parent's point `anchor` (fractions), moved by
    /// `offset`.
    static UiPlacement At(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f)) {
        return {anchor, anchor, offset, size};
    }
};

/// A new root named `name` with a Canvas and an Overlay (`layer`, `modal`), kept across scene
/// loads, hidden until Overlay::Show.
Overlay& CreateOverlay(World& world, std::string name, int layer = 0, bool modal = true);

/// A child element of `parent` placed by `placement`, with no graphic.
SceneObject& CreateElement(SceneObject& parent, std::string name, const UiPlacement& placement);

/// A child filled with `color` that takes presses (a backdrop or a panel).
Image& CreatePanel(SceneObject& parent, std::string name, const UiPlacement& placement,
                   Color color);

/// A child filled with `color` that fills its parent and is drawn out to the screen's edges
/// (Image::ignoreSafeArea): the dim layer behind an overlay's controls. It takes presses.
Image& CreateBackdrop(SceneObject& parent, std::string name, Color color);

/// A child text element (takes no presses).
Text& CreateLabel(SceneObject& parent, std::string name, const UiPlacement& placement,
                  std::string text, int fontSize, Color color,
                  TextAnchor alignment = TextAnchor::MiddleCenter);

/// A child button named `name` filled with `fill`, labelled `label` in `labelColor` (the label
/// is its child "Label"); `onClick` (may be empty) runs on a click, after any bindings.
Button& CreateButton(SceneObject& parent, std::string name, const UiPlacement& placement,
                     Color fill, std::string label, int fontSize, Color labelColor,
                     std::function<void()> onClick = {});

} // namespace engine
