/*
 * Turns error kinds and completion states into names and error names back into kinds, with one
 * table serving both directions for errors.
 */
#include "sdk/secondary/secondary_types.h"

#include <array>
#include <utility>

namespace sdk {

namespace {

// The size is written out: an eleventh entry needs it raised or the array does not compile. A kind
// left out of the table would be named "Unknown".
constexpr std::array<std::pair<SecondaryError, std::string_view>, 10> kErrorNames{{
    {SecondaryError::Unknown, "Unknown"},
    {SecondaryError::InitializeFailed, "InitializeFailed"},
    {SecondaryError::NotInitialized, "NotInitialized"},
    {SecondaryError::InvalidArgument, "InvalidArgument"},
    {SecondaryError::NoFill, "NoFill"},
    {SecondaryError::NetworkError, "NetworkError"},
    {SecondaryError::Timeout, "Timeout"},
    {SecondaryError::NotReady, "NotReady"},
    {SecondaryError::AlreadyShowing, "AlreadyShowing"},
    {SecondaryError::Internal, "Internal"},
}};

} // namespace

std::string_view SecondaryErrorName(SecondaryError error) {
    for (const auto& [kind, name] : kErrorNames)
        if (kind == error)
            return name;
    return "Unknown";
}

SecondaryError SecondaryErrorFromName(std::string_view name) {
    // The match is exact, including case: "NoFill" is found, while "nofill" gives Unknown.
    for (const auto& [kind, each] : kErrorNames)
        if (each == name)
            return kind;
    return SecondaryError::Unknown;
}

std::string_view CompletionStateName(CompletionState state) {
    switch (state) {
    case CompletionState::Skipped:
        return "Skipped";
    case CompletionState::Completed:
        return "Completed";
    case CompletionState::Undetermined:
        return "Undetermined";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Undetermined";
}

} // namespace sdk
