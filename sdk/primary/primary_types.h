// The primary network's plain values: request configuration, initialisation status, banner
// sizes and positions, requests, errors, response info and paid values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

/// How requests treat the user under child-directed rules; `Unspecified` is a value of its own
/// (a configuration may also leave the tag absent).
enum class ChildDirectedTreatment { Unspecified, ChildDirected, NotChildDirected };

/// Applies to every later request.
struct RequestConfiguration {
    /// Absent when never set; `Unspecified` when set explicitly to "no statement".
    std::optional<ChildDirectedTreatment> childDirectedTreatment;
    /// Devices that receive test ads.
    std::vector<std::string> testDeviceIds;
};

/// Whether an adapter can serve ads.
enum class AdapterState { NotReady, Ready };

/// One adapter's status at initialisation.
struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};

/// What initialisation reports: every adapter by name, in a fixed order.
class InitStatus {
public:
    /// The adapters in enumeration order.
    std::vector<std::pair<std::string, AdapterStatus>> adapters;
    /// The adapter map (name, status) in enumeration order.
    const std::vector<std::pair<std::string, AdapterStatus>>& AdapterMap() const {
        return adapters;
    }
};

/// A banner size in density-independent points.
struct AdSize {
    /// Width marker: as wide as the screen.
    static constexpr int kFullWidth = -1;
    int width = 320;
    int height = 50;
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

/// Where a banner is anchored.
enum class AdPosition { Top, Bottom };

/// One ad request; a plain request has no keywords and no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
};

/// A failed load or show.
struct AdError {
    /// The error kind's name ("NoFill", "NetworkError", ...).
    std::string kind;
    int code = 0;
    std::string message;
    /// "kind (code): message".
    std::string ToString() const;
};

/// Which source served an ad.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    double latencySeconds = 0.0;
    bool personalised = false;
    /// One line naming the response, the adapter and the latency.
    std::string ToString() const;
};

/// What an impression earned.
struct AdValue {
    /// Amount in millionths of the currency unit.
    std::int64_t valueMicros = 0;
    /// ISO 4217 currency code ("USD").
    std::string currencyCode;
};

} // namespace sdk
