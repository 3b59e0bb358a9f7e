// A haptic backend for tests: devices that open, refuse the rumble, or are removed mid-run, and a
// record of what was played on them.
#pragma once

#include "engine/platform/device_vibrator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::test {

struct FakeDevice {
    FakeDevice(std::string n, std::string r = {}) : name(std::move(n)), refuse(std::move(r)) {}
    std::string name;
    std::string refuse; // OpenRumble's error; "" opens
    bool removed = false;
};

// What the backend saw, shared with the test once the vibrator owns the backend.
struct FakeLog {
    int starts = 0, stops = 0, closes = 0;
    struct Play {
        int handle;
        float strength;
        std::uint32_t ms;
    };
    std::vector<Play> plays;
};

/// The devices stay the test's, so it can remove one while the vibrator owns the backend.
class FakeBackend final : public HapticBackend {
public:
    FakeBackend(std::vector<FakeDevice>& devices, FakeLog& log, std::string startError = {})
        : devices_(devices), log_(log), startError_(std::move(startError)) {}
    bool Start(std::string& error) override {
        ++log_.starts;
        error = startError_;
        return startError_.empty();
    }
    void Stop() override { ++log_.stops; }
    int DeviceCount() override { return static_cast<int>(devices_.size()); }
    std::string DeviceName(int index) override { return devices_[index].name; }
    int OpenRumble(int index, std::string& error) override {
        error = devices_[index].refuse;
        return error.empty() ? index : -1;
    }
    bool Play(int handle, float strength, std::uint32_t ms, std::string& error) override {
        if (devices_[handle].removed) {
            error = "device removed";
            return false;
        }
        log_.plays.push_back({handle, strength, ms});
        return true;
    }
    void Close(int) override { ++log_.closes; }

private:
    std::vector<FakeDevice>& devices_;
    FakeLog& log_;
    std::string startError_;
};

} // namespace engine::test
