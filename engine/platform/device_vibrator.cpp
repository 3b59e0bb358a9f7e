// The device's vibrator: see device_vibrator.h.
#include "engine/platform/device_vibrator.h"

#include "engine/core/log.h"

#include <algorithm>
#include <utility>

namespace engine {

DeviceVibrator::DeviceVibrator(std::unique_ptr<HapticBackend> backend)
    : backend_(std::move(backend)) {}

// Devices are closed before the backend stops, the order HapticBackend asks for. Without a backend
// both steps are skipped, as Open then opened nothing.
DeviceVibrator::~DeviceVibrator() {
    for (const Device& d : devices_)
        backend_->Close(d.handle);
    if (started_)
        backend_->Stop();
}

int DeviceVibrator::Open() {
    if (opened_ || !backend_)
        return count();
    // Set before Start is tried, so a failed start is not repeated: later calls just return the
    // count, 0.
    opened_ = true;
    std::string error;
    if (!backend_->Start(error)) {
        Log::Info("platform: no vibrator ({}); vibration shakes the view instead", error);
        return 0;
    }
    // Only now does the destructor owe the backend a Stop.
    started_ = true;
    std::string refused;
    for (int i = 0, n = backend_->DeviceCount(); i < n; ++i) {
        std::string why;
        const int handle = backend_->OpenRumble(i, why);
        std::string name = backend_->DeviceName(i);
        if (name.empty())
            name = "haptic device " + std::to_string(i);
        if (handle < 0) {
            // Reasons collect as "A: why; B: why" and are logged only if no device opens at all.
            refused += (refused.empty() ? "" : "; ") + name + ": " + why;
            continue;
        }
        devices_.push_back({handle, std::move(name)});
    }
    if (devices_.empty()) {
        Log::Info("platform: no vibrator ({}); vibration shakes the view instead",
                  refused.empty() ? std::string("no haptic device") : refused);
    } else {
        std::string names;
        for (const Device& d : devices_)
            names += (names.empty() ? "\"" : ", \"") + d.name + "\"";
        Log::Info("platform: vibrating with {}", names);
    }
    return count();
}

bool DeviceVibrator::Rumble(float strength, std::uint32_t milliseconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    bool played = false;
    // The iterator moves on only after a success; erase already returns the next device, so
    // stepping again would skip one.
    for (auto it = devices_.begin(); it != devices_.end();) {
        std::string error;
        if (backend_->Play(it->handle, strength, milliseconds, error)) {
            played = true;
            ++it;
            continue;
        }
        // Logged before the erase, which destroys the name. The failing device is still counted,
        // hence > 1 for "others".
        Log::Warning("platform: the vibrator \"{}\" stopped working ({}); {}", it->name, error,
                     devices_.size() > 1 ? "the others go on"
                                         : "vibration shakes the view instead");
        backend_->Close(it->handle);
        it = devices_.erase(it);
    }
    // With no device open the loop does not run and this is false, so the caller can use its other
    // ways.
    return played;
}

} // namespace engine
