/*
 * Builds overlays and their controls in layers: CreateElement makes a placed child, CreatePanel
 * adds an image to it, and CreateBackdrop and CreateButton build on the panel. Each returned
 * reference is to a component or object owned by the world's scene objects, so callers adjust it
 * in place. An overlay comes back inactive, which lets its contents be added before Overlay::Show.
 */
#include "engine/ui/overlay_builder.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Overlay& CreateOverlay(World& world, std::string name, int layer, bool modal) {
    SceneObject& root = world.CreateObject(std::move(name));
    root.AddComponent<Canvas>();
    // The canvas is added first so that Overlay::Awake finds it and adds no second one.
    Overlay& overlay = root.AddComponent<Overlay>();
    overlay.layer = layer;
    overlay.modal = modal;
    root.SetActive(false);
    // Awake (which keeps it) ran already for an active root; this also covers a root made
    // inside a construction batch, whose Awake waits for its first show.
    world.DontDestroyOnLoad(&root);
    return overlay;
}

SceneObject& CreateElement(SceneObject& parent, std::string name, const UiPlacement& placement) {
    SceneObject& o = parent.world().CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<RectTransform>();
    // UiPlacement::At with size (200, 80) makes both anchors equal, so sizeDelta is the whole
    // size; Fill spans 0 to 1 with no delta, giving the parent's size. The pivot stays at its
    // default centre.
    rt.SetAnchorMin(placement.anchorMin);
    rt.SetAnchorMax(placement.anchorMax);
    rt.SetAnchoredPosition(placement.anchoredPosition);
    rt.SetSizeDelta(placement.sizeDelta);
    return o;
}

Image& CreatePanel(SceneObject& parent, std::string name, const UiPlacement& placement,
                   Color color) {
    Image& image = CreateElement(parent, std::move(name), placement).AddComponent<Image>();
    image.color = color;
    return image;
}

Image& CreateBackdrop(SceneObject& parent, std::string name, Color color) {
    Image& image = CreatePanel(parent, std::move(name), UiPlacement::Fill(), color);
    image.ignoreSafeArea = true;
    return image;
}

Text& CreateLabel(SceneObject& parent, std::string name, const UiPlacement& placement,
                  std::string text, int fontSize, Color color, TextAnchor alignment) {
    Text& label = CreateElement(parent, std::move(name), placement).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

Button& CreateButton(SceneObject& parent, std::string name, const UiPlacement& placement,
                     Color fill, std::string label, int fontSize, Color labelColor,
                     std::function<void()> onClick) {
    // Image and button share one object, as FocusNavigator requires of a focusable control.
    Image& image = CreatePanel(parent, std::move(name), placement, fill);
    SceneObject& o = image.gameObject();
    Button& button = o.AddComponent<Button>();
    // Calling an empty std::function throws, so none is added as a listener.
    if (onClick)
        button.onClick.AddListener(std::move(onClick));
    CreateLabel(o, "Label", UiPlacement::Fill(), std::move(label), fontSize, labelColor);
    return button;
}

} // namespace engine
