/*
 * Builds the settings and parameters of a consent request by moving the caller's values in, and
 * maps status and answer to text whose views stay valid for the whole run because they point at
 * literals.
 */
#include "sdk/consent/consent_types.h"

namespace sdk {

ConsentDebugSettings MakeDebugSettings(DebugGeography geography,
                                       std::vector<std::string> testDeviceIds) {
    return {geography, std::move(testDeviceIds)};
}

ConsentRequestParameters MakeRequestParameters(bool underAgeOfConsent,
                                               ConsentDebugSettings debugSettings) {
    return {underAgeOfConsent, std::move(debugSettings)};
}

std::string_view ToString(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::NotYetDetermined:
        return "NotYetDetermined";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    // Reached only for a value outside the enum; without a default label a compiler can warn about
    // an unhandled enumerator.
    return "?";
}

std::string_view ToString(ConsentAnswer answer) {
    switch (answer) {
    case ConsentAnswer::None:
        return "None";
    case ConsentAnswer::Consented:
        return "Consented";
    case ConsentAnswer::Refused:
        return "Refused";
    }
    return "?";
}

} // namespace sdk
