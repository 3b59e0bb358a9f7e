// Consent types: what the game hands the consent module (debug settings, request parameters)
// and what it gets back (status, answer, errors).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

/// Where a test device pretends to be. Applies only to the devices listed with it.
enum class DebugGeography { Disabled, EEA, NotEEA };

/// Debug settings: a pretended geography for the listed test devices.
struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
};

/// What an information update is asked with.
struct ConsentRequestParameters {
    /// True for a player under the age of consent: nothing is asked and no ad is personalised.
    bool underAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

/// Creates debug settings for `testDeviceIds` pretending to be in `geography`.
ConsentDebugSettings MakeDebugSettings(DebugGeography geography,
                                       std::vector<std::string> testDeviceIds);
/// Creates request parameters.
ConsentRequestParameters MakeRequestParameters(bool underAgeOfConsent,
                                               ConsentDebugSettings debugSettings);

/// Whether the player has to be asked. Current after an information update.
enum class ConsentStatus { NotYetDetermined, NotRequired, Required, Obtained };

/// The player's own answer, kept in the preferences.
enum class ConsentAnswer { None, Consented, Refused };

/// "NotYetDetermined", "NotRequired", "Required", "Obtained".
std::string_view ToString(ConsentStatus status);
/// "None", "Consented", "Refused".
std::string_view ToString(ConsentAnswer answer);

/// Why a step failed; its text form is what the game logs.
struct ConsentError {
    /// A short kind: "Network", "Internal", "FormUnavailable", "FormSpent", "FormShown".
    std::string kind;
    std::string message;
    /// "kind: message".
    std::string ToString() const { return kind + ": " + message; }
};

/// Empty on success.
using MaybeConsentError = std::optional<ConsentError>;

} // namespace sdk
