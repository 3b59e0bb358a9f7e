/*
 * Turns a bar's fill into label text once per frame. Update reads the image, Percent clamps and
 * floors its fill, and shown_ keeps the last number written so the text is touched only on a
 * change.
 */
#include "game/state/loading_percentage.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

int LoadingPercentage::Percent(float fillAmount) {
    // The negated test also catches NaN, whose cast to int would be undefined.
    if (!(fillAmount > 0.0f))
        return 0;
    if (fillAmount >= 1.0f)
        return 100;
    // A fill of 0.999 gives 99, so 100 appears only at 1 or above.
    return static_cast<int>(std::floor(fillAmount * 100.0f));
}

void LoadingPercentage::Update() {
    const engine::Image* image = bar.get();
    engine::Text* label = gameObject().GetComponent<engine::Text>();
    if (!image || !label) {
        reported_.Error(0,
                        "LoadingPercentage on \"{}\": {} — set `bar` to the bar's filled Image "
                        "and give the object a Text",
                        gameObject().name(), image ? "no Text" : "no bar Image");
        return;
    }
    reported_.Found(0);
    const int percent = Percent(image->fillAmount);
    // Rewritten only when it changes: no text work in most frames.
    if (percent == shown_)
        return;
    // shown_ starts at -1, so even 0 is written the first time.
    shown_ = percent;
    label->text = fmt::format("{} %", percent);
}

void LoadingPercentage::Register(engine::TypeRegistry& r) {
    r.Component<LoadingPercentage>("LoadingPercentage").Field("bar", &LoadingPercentage::bar);
}

} // namespace game
