/*
 * Adds up scaled frame time and flips the object's text each time the sum passes the delay.
 */
#include "game/effects/blink.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"

namespace game {

void Blink::Update() {
    timer_ += world().time().deltaTime;
    // With a delay of 1 and frames of 0.4 s, the sums 0.4 and 0.8 wait and 1.2 toggles.
    if (!(timer_ > delay))
        return;
    Toggle();
    timer_ = 0.0f;
    engine::Log::Info("Called");
}

void Blink::Toggle() {
    engine::Text* text = gameObject().GetComponent<engine::Text>();
    if (!text)
        return;
    if (text->enabled()) {
        engine::Log::Info("False");
        text->SetEnabled(false);
    } else {
        text->SetEnabled(true);
        engine::Log::Info("True");
    }
}

void Blink::Register(engine::TypeRegistry& r) {
    r.Component<Blink>("Blink").Field("delay", &Blink::delay);
}

} // namespace game
