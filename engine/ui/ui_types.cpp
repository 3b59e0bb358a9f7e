/*
 * Enters the UI component types and a file loader for sprites into the shared type registry, and
 * does nothing when the registry turns the "ui" module down.
 */
#include "engine/ui/ui_types.h"

#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/overlay.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"

#include <typeindex>

namespace engine {

void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("ui"))
        return;
    Canvas::Register(r);
    RectTransform::Register(r);
    Image::Register(r);
    RawImage::Register(r);
    Text::Register(r);
    Button::Register(r);
    SpriteRenderer::Register(r);
    Joystick::Register(r);
    Overlay::Register(r);
    // Keyed by the runtime type, so a request such as Load<engine::Sprite>() can be matched to
    // this loader for png files.
    Resources::RegisterLoader(std::type_index(typeid(Sprite)), {"png"}, &LoadSpriteFile);
}

} // namespace engine
