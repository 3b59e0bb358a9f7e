// ConsentFormView: the consent form on screen — a modal overlay with a short plain text and two
// buttons of equal size, colour and weight, "Consent" and "Do not consent". The back key closes
// it without an answer.
#pragma once

#include "engine/core/ref.h"
#include "sdk/consent/consent_types.h"

#include <functional>

namespace engine {
class World;
class Overlay;
} // namespace engine

namespace sdk {

/// Builds the overlay on first use and shows or hides it; main thread only.
class ConsentFormView {
public:
    /// Object names, for scripts and tests.
    static constexpr const char* kOverlayName = "ConsentForm";
    static constexpr const char* kConsentButton = "ConsentButton";
    static constexpr const char* kRefuseButton = "DoNotConsentButton";
    /// The overlay layer: above the ads' layers, so the player can always answer.
    static constexpr int kLayer = 100;

    /// `onClose` gets the answer (None when closed by the back key) after the form is hidden.
    ConsentFormView(engine::World& world, std::function<void(ConsentAnswer)> onClose);

    /// Shows the form, building it when it does not exist (or was destroyed).
    void Open();
    /// True while shown.
    bool isOpen() const;

private:
    void Build();
    void Close(ConsentAnswer answer);

    engine::World& world_;
    std::function<void(ConsentAnswer)> onClose_;
    engine::Ref<engine::Overlay> overlay_;
};

} // namespace sdk
