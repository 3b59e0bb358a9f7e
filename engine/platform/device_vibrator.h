// DeviceVibrator: the device's own vibration motor (a phone's), driven through a small haptic
// backend so the rumble path runs in tests with a fake device. The SDL backend
// (engine/platform/sdl/sdl_haptic_backend.h) is SDL's haptic API.
//
//   HapticBackend     the devices: start, count, open for rumble, play, close
//   DeviceVibrator    opens every device that can rumble, plays on them, drops one that fails
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Haptic devices that can play a simple rumble. Main thread only.
class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    /// Starts the haptic subsystem; false with the reason in `error`.
    virtual bool Start(std::string& error) = 0;
    /// Stops it (after every device is closed).
    virtual void Stop() = 0;
    /// Devices found by Start.
    virtual int DeviceCount() = 0;
    /// Device `index`'s name ("" when it has none).
    virtual std::string DeviceName(int index) = 0;
    /// Opens device `index` ready to rumble: a handle >= 0, or -1 with the reason in `error`
    /// (cannot be opened, cannot rumble, the rumble cannot be set up); nothing stays open then.
    virtual int OpenRumble(int index, std::string& error) = 0;
    /// Rumbles `handle` at `strength` (0..1) for `milliseconds`; false with the reason in
    /// `error` when the device failed (removed, say).
    virtual bool Play(int handle, float strength, std::uint32_t milliseconds,
                      std::string& error) = 0;
    /// Closes `handle`.
    virtual void Close(int handle) = 0;
};

/// The device's motor. Opened at the first Open (later calls only count); every failure is one
/// log line and the vibrator goes on with the devices left.
class DeviceVibrator {
public:
    explicit DeviceVibrator(std::unique_ptr<HapticBackend> backend);
    ~DeviceVibrator();
    DeviceVibrator(const DeviceVibrator&) = delete;
    DeviceVibrator& operator=(const DeviceVibrator&) = delete;

    /// Starts the backend and opens every device that can rumble (the first call only). One
    /// line: the devices vibrating, or why there is none. Returns how many are open.
    int Open();
    /// Rumbles every open device; true when at least one played. A device that fails is closed
    /// with one line and not used again, so the caller falls back to its other ways.
    bool Rumble(float strength, std::uint32_t milliseconds);
    /// Devices open now.
    int count() const { return static_cast<int>(devices_.size()); }

private:
    struct Device {
        int handle;
        std::string name;
    };
    std::unique_ptr<HapticBackend> backend_;
    std::vector<Device> devices_;
    bool opened_ = false;
    bool started_ = false;
};

} // namespace engine
