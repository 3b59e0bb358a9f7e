/*
 * Registers the texture and its UV rectangle after the fields every graphic has.
 */
#include "engine/ui/raw_image.h"

namespace engine {

void RawImage::Register(TypeRegistry& r) {
    auto b = r.Component<RawImage>("RawImage");
    RegisterGraphicFields(b);
    b.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

} // namespace engine
