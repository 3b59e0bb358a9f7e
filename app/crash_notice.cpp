// The crash notice: see crash_notice.h.
#include "app/crash_notice.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"

namespace app {

namespace {

// Builds the crash notice as a non-modal overlay: one panel holds the title, the report's path and
// a button that hides the whole overlay. ShowCrashNotice creates the overlay first, hangs the
// panel and its children below it, and shows it last. The caller gets a reference to the overlay,
// which the world it was created in holds.
constexpr engine::Color kPanel{0.12f, 0.12f, 0.14f, 0.92f};
constexpr engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kDim{0.8f, 0.8f, 0.82f, 1.0f};
constexpr engine::Color kButton{0.25f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec2 kSize{1400.0f, 130.0f};

} // namespace

engine::Overlay& ShowCrashNotice(engine::World& world, const std::string& reportPath) {
    engine::Overlay& notice =
        engine::CreateOverlay(world, kCrashNotice, kCrashNoticeLayer, /*modal*/ false);
    engine::SceneObject& panel =
        engine::CreatePanel(notice.gameObject(), "Panel",
                            engine::UiPlacement::At({0.5f, 1.0f}, kSize, {0.0f, -80.0f}), kPanel)
            .gameObject();
    // Taking the offset as the box's centre, the text spans 20 to 1180 of the panel's 1400 units
    // and the button below 1210 to 1380, so a longer text box would run under the button.
    engine::CreateLabel(panel, "Title",
                        engine::UiPlacement::At({0.0f, 0.5f}, {1160.0f, 50.0f}, {600.0f, 26.0f}),
                        "The last run crashed. A report of it was saved:", 34, kText,
                        engine::TextAnchor::MiddleLeft);
    engine::CreateLabel(panel, "Path",
                        engine::UiPlacement::At({0.0f, 0.5f}, {1160.0f, 44.0f}, {600.0f, -28.0f}),
                        reportPath, 24, kDim, engine::TextAnchor::MiddleLeft);
    // The handler keeps a reference to the overlay, so the button must not outlive it; as a child
    // of the overlay's own panel it goes with it.
    engine::CreateButton(panel, kCrashNoticeClose,
                         engine::UiPlacement::At({1.0f, 0.5f}, {170.0f, 90.0f}, {-105.0f, 0.0f}),
                         kButton, "OK", 40, kText, [&notice] { notice.Hide(); });
    notice.Show();
    return notice;
}

} // namespace app
