// Vibrate on the SDL platform: the device's motor plays what the game asks (and the view stays
// still), while with no motor, or one removed mid-run, the view shakes as on the desktop; a
// gamepad rumbles either way. Then SDL's own haptic backend on this machine, whatever devices
// it finds.
#include "engine/core/world.h"
#include "engine/platform/device_vibrator.h"
#include "engine/platform/sdl/sdl_haptic_backend.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "tests/support/fake_haptics.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <vector>

namespace engine::test {
namespace {

TEST(PlatformVibrateTest, TheMotorPlaysAndTheViewShakesOnlyWithoutOne) {
    struct Case {
        const char* what;
        std::vector<FakeDevice> devices;
        bool removeAfterFirst;    // the device goes away after the first vibration
        std::vector<bool> shakes; // per Vibrate call
    };
    const Case cases[] = {
        {"a motor", {{"Android vibrator"}}, false, {false, false}},
        {"no motor", {}, false, {true, true}},
        {"the motor removed mid-run", {{"Android vibrator"}}, true, {false, true}},
    };
    for (const Case& c : cases) {
        Harness h(Harness::Systems::None);
        auto& renderer = h.world().AddSystemAs<Renderer, HeadlessRenderer>();
        std::vector<FakeDevice> devices = c.devices;
        FakeLog seen;
        sdl::SdlPlatform platform(h.world(), nullptr);
        platform.SetDeviceVibrator(
            std::make_unique<DeviceVibrator>(std::make_unique<FakeBackend>(devices, seen)));
        for (std::size_t i = 0; i < c.shakes.size(); ++i) {
            platform.Vibrate();
            EXPECT_EQ(renderer.shaking(h.world()), c.shakes[i]) << c.what << ", call " << i;
            h.Advance(0.5f); // the shake is over
            if (c.removeAfterFirst && !devices.empty())
                devices[0].removed = true;
        }
        const std::size_t played = c.devices.empty() ? 0 : (c.removeAfterFirst ? 1 : 2);
        ASSERT_EQ(seen.plays.size(), played) << c.what;
        for (const FakeLog::Play& p : seen.plays) {
            EXPECT_FLOAT_EQ(p.strength, sdl::kMotorStrength) << c.what;
            EXPECT_EQ(p.ms, sdl::kRumbleMs) << c.what;
        }
        // One line when the motor opened (or was not found), one more when it went away.
        EXPECT_EQ(h.log().Entries().size(), c.removeAfterFirst ? 2u : 1u) << c.what;
        EXPECT_EQ(h.ErrorCount(), 0) << c.what;
    }
}

struct PadRumble {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* seen = static_cast<PadRumble*>(userdata);
    if (low || high) { // SDL stops a rumble by calling again with zeros
        ++seen->calls;
        seen->low = low;
        seen->high = high;
    }
    return 0;
}

// The gamepads rumble whether or not the device has a motor: here a virtual game controller SDL
// reports as plugged in, which the window opens as a player's pad.
TEST(PlatformVibrateTest, AGamepadRumblesWithOrWithoutAMotor) {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    sdl::SdlWindow window;
    sdl::WindowOptions options;
    options.width = 320;
    options.height = 180;
    ASSERT_TRUE(window.Open(options)) << "no window: is there an X display?";
    PadRumble pad;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    desc.userdata = &pad;
    desc.Rumble = RecordRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    for (const bool motor : {false, true}) {
        Harness h(Harness::Systems::None);
        auto& renderer = h.world().AddSystemAs<Renderer, HeadlessRenderer>();
        std::vector<FakeDevice> devices;
        if (motor)
            devices.emplace_back("Android vibrator");
        FakeLog seen;
        sdl::SdlPlatform platform(h.world(), &window);
        platform.SetDeviceVibrator(
            std::make_unique<DeviceVibrator>(std::make_unique<FakeBackend>(devices, seen)));
        for (int i = 0; i < 5 && !window.controllers()[0]; ++i)
            window.PumpEvents(h.world(), nullptr);
        ASSERT_NE(window.controllers()[0], nullptr) << "the virtual pad was not opened";
        pad = {};
        platform.Vibrate();
        EXPECT_EQ(pad.calls, 1) << motor;
        EXPECT_EQ(pad.low, 0xC000) << motor;
        EXPECT_EQ(pad.high, 0xFFFF) << motor;
        EXPECT_EQ(seen.plays.size(), motor ? 1u : 0u);
        EXPECT_EQ(renderer.shaking(h.world()), !motor);
        // SDL only stretches a rumble asked again with the same strength: stop it first.
        SDL_GameControllerRumble(window.controllers()[0], 0, 0, 0);
    }
    EXPECT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
}

// SDL's haptic driver is chosen when SDL is built (Linux: evdev); a machine with no haptic device
// runs the no-device path for real, one with a gamepad opens it.
TEST(PlatformVibrateTest, SdlsHapticBackendRunsOnThisMachine) {
    Harness h(Harness::Systems::None);
    auto& renderer = h.world().AddSystemAs<Renderer, HeadlessRenderer>();
    sdl::SdlPlatform platform(h.world(), nullptr);
    auto vibrator = std::make_unique<DeviceVibrator>(std::make_unique<sdl::SdlHapticBackend>());
    DeviceVibrator& motor = *vibrator;
    platform.SetDeviceVibrator(std::move(vibrator));
    platform.Vibrate();
    const auto lines = h.log().Entries();
    ASSERT_GE(lines.size(), 1u);
    const bool opened = lines[0].text.rfind("platform: vibrating with ", 0) == 0;
    EXPECT_TRUE(opened || lines[0].text.rfind("platform: no vibrator (", 0) == 0) << lines[0].text;
    EXPECT_EQ(opened, motor.count() > 0) << lines[0].text;
    EXPECT_EQ(renderer.shaking(h.world()), motor.count() == 0);
    EXPECT_EQ(h.ErrorCount(), 0);
    platform.SetDeviceVibrator(nullptr); // closes the devices and the subsystem
}

} // namespace
} // namespace engine::test
