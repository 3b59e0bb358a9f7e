/*
 * Builds the consent form's overlay when it is first opened and turns each way of leaving it into
 * one callback. Both buttons and the back key end in Close, which hides the overlay and then
 * passes the answer to onClose_. The overlay is held by a reference that may be empty, so each use
 * checks it, and Open builds a new one when needed.
 */
#include "sdk/consent/consent_form_view.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"

namespace sdk {

namespace {

// Plain words, no pre-ticked choice and no nudging: both answers look and weigh the same.
constexpr const char* kTitle = "Personalised ads";
constexpr const char* kBody =
    "Gunstand is free because it shows ads. With your consent, our ad partners may use data "
    "from this device to choose ads that suit you. Without it you still see ads, but they are "
    "not personalised.\n\nYou can change your answer at any time in Settings, under Privacy.";

constexpr engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.78f};
constexpr engine::Color kPanel{0.13f, 0.15f, 0.19f, 1.0f};
constexpr engine::Color kText{0.94f, 0.95f, 0.97f, 1.0f};
constexpr engine::Color kChoice{0.22f, 0.42f, 0.70f, 1.0f};

constexpr glm::vec2 kPanelSize{1360.0f, 760.0f};
constexpr glm::vec2 kChoiceSize{560.0f, 140.0f};
// Mirror images of each other about the panel's centre line.
constexpr float kChoiceX = 310.0f;
// Offsets count from the panel's centre. Each button is 560 wide, so its inner edge lies 310 - 280
// = 30 from the centre line, a gap of 60 between the two, and its outer edge at 590, inside the
// panel's half width of 680.
constexpr float kChoiceY = -250.0f;

} // namespace

ConsentFormView::ConsentFormView(engine::World& world, std::function<void(ConsentAnswer)> onClose)
    : world_(world), onClose_(std::move(onClose)) {}

bool ConsentFormView::isOpen() const {
    const engine::Overlay* overlay = overlay_.get();
    return overlay && overlay->isOpen();
}

void ConsentFormView::Open() {
    if (!overlay_.get())
        Build();
    if (engine::Overlay* overlay = overlay_.get())
        overlay->Show();
}

// The handlers added here capture `this`, so the view must exist for as long as a button or the
// back key can call them.
void ConsentFormView::Build() {
    engine::Overlay& overlay = engine::CreateOverlay(world_, kOverlayName, kLayer);
    overlay_ = &overlay;
    engine::SceneObject& root = overlay.gameObject();
    engine::CreateBackdrop(root, "Backdrop", kBackdrop);
    engine::SceneObject& panel =
        engine::CreatePanel(root, "Panel", engine::UiPlacement::At({0.5f, 0.5f}, kPanelSize),
                            kPanel)
            .gameObject();
    engine::CreateLabel(panel, "Title",
                        engine::UiPlacement::At({0.5f, 1.0f}, {1200.0f, 110.0f}, {0, -90.0f}),
                        kTitle, 64, kText);
    engine::CreateLabel(panel, "Message",
                        engine::UiPlacement::At({0.5f, 0.5f}, {1200.0f, 340.0f}, {0, 60.0f}), kBody,
                        40, kText, engine::TextAnchor::UpperLeft);
    engine::CreateButton(panel, kConsentButton,
                         engine::UiPlacement::At({0.5f, 0.5f}, kChoiceSize, {-kChoiceX, kChoiceY}),
                         kChoice, "Consent", 50, kText,
                         [this] { Close(ConsentAnswer::Consented); });
    engine::CreateButton(panel, kRefuseButton,
                         engine::UiPlacement::At({0.5f, 0.5f}, kChoiceSize, {kChoiceX, kChoiceY}),
                         kChoice, "Do not consent", 50, kText,
                         [this] { Close(ConsentAnswer::Refused); });
    // Back goes through Close as the buttons do, so the owner hears of it; the consent module
    // clears its "form showing" flag only in that callback, and would refuse later forms without
    // it.
    overlay.onBack.AddListener([this] { Close(ConsentAnswer::None); });
}

// The overlay is hidden before the callback runs. In the other order, a handler that opened the
// form again would see it hidden straight afterwards.
void ConsentFormView::Close(ConsentAnswer answer) {
    if (engine::Overlay* overlay = overlay_.get())
        overlay->Hide();
    if (onClose_)
        onClose_(answer);
}

} // namespace sdk
