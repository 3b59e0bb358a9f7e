/*
 * Registers the text component, adding the shared graphic fields before its own three.
 */
#include "engine/ui/text.h"

namespace engine {

void Text::Register(TypeRegistry& r) {
    auto b = r.Component<Text>("Text");
    RegisterGraphicFields(b);
    b.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
}

} // namespace engine
