// The secondary network's error kinds, completion states and the three listener roles.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

/// Why an initialisation, a load or a show failed.
enum class SecondaryError {
    Unknown,
    InitializeFailed,
    NotInitialized,
    InvalidArgument,
    NoFill,
    NetworkError,
    Timeout,
    NotReady,
    AlreadyShowing,
    Internal,
};
/// The kind's name as logged ("NoFill").
std::string_view SecondaryErrorName(SecondaryError error);
/// The kind named `name`; Unknown for a name that is none of them.
SecondaryError SecondaryErrorFromName(std::string_view name);

/// How a shown ad ended.
enum class CompletionState { Skipped, Completed, Undetermined };
/// The state's name as logged ("Completed").
std::string_view CompletionStateName(CompletionState state);

/// Told once how initialisation ended.
class SecondaryInitListener {
public:
    virtual ~SecondaryInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(SecondaryError error, const std::string& message) = 0;
};

/// Told how each load ended.
class SecondaryLoadListener {
public:
    virtual ~SecondaryLoadListener() = default;
    virtual void OnPaloAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnPaloAdsFailedToLoad(const std::string& placementId, SecondaryError error,
                                       const std::string& message) = 0;
};

/// Told how each show went.
class SecondaryShowListener {
public:
    virtual ~SecondaryShowListener() = default;
    virtual void OnPaloAdsShowFailure(const std::string& placementId, SecondaryError error,
                                      const std::string& message) = 0;
    virtual void OnPaloAdsShowStart(const std::string& placementId) = 0;
    virtual void OnPaloAdsShowClick(const std::string& placementId) = 0;
    virtual void OnPaloAdsShowComplete(const std::string& placementId, CompletionState state) = 0;
};

} // namespace sdk
