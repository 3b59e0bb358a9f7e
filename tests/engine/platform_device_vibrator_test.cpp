// The device's vibrator over a fake haptic backend: opening, rumble set-up, the strength and
// length played, a device removed mid-run, and no device at all, each with its one log line.
#include "engine/platform/device_vibrator.h"
#include "tests/support/fake_haptics.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Takes every entry whatever its level, so an unexpected line of any kind breaks the exact
// comparisons below.
std::vector<std::string> InfoAndWarnings(MemorySink& log) {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
        out.push_back(e.text);
    return out;
}

TEST(DeviceVibratorTest, OpensTheDevicesThatCanRumbleWithOneLine) {
    struct Case {
        const char* what;
        std::vector<FakeDevice> devices;
        std::string startError;
        int opened;
        const char* line;
    };
    // A device that cannot rumble is passed over and the next one is tried. When none opens, the
    // one line joins each device's own reason with semicolons. In the last row the subsystem fails
    // to start, so its reason replaces those of the devices.
    const Case cases[] = {
        {"a phone's vibrator",
         {{"Android vibrator"}},
         "",
         1,
         "platform: vibrating with \"Android vibrator\""},
        {"one that cannot rumble is left",
         {{"Wheel", "cannot rumble"}, {""}},
         "",
         1,
         "platform: vibrating with \"haptic device 1\""},
        {"no device",
         {},
         "",
         0,
         "platform: no vibrator (no haptic device); vibration shakes the view instead"},
        {"every device refused",
         {{"Pad", "cannot rumble"}, {"Old", "effect upload failed"}},
         "",
         0,
         "platform: no vibrator (Pad: cannot rumble; Old: effect upload failed); vibration "
         "shakes the view instead"},
        {"no haptic subsystem",
         {{"Never asked"}},
         "Haptic subsystem not available",
         0,
         "platform: no vibrator (Haptic subsystem not available); vibration shakes the view "
         "instead"},
    };
    for (const Case& c : cases) {
        Harness h(Harness::Systems::None);
        // The fake backend works on these two objects, so they are declared outside the block and
        // outlive the vibrator. The log can then be read after it is gone.
        std::vector<FakeDevice> devices = c.devices;
        FakeLog seen;
        {
            // The block ends the vibrator's life before the counts are checked, because its
            // destructor closes the devices and stops the backend.
            DeviceVibrator vibrator(std::make_unique<FakeBackend>(devices, seen, c.startError));
            EXPECT_EQ(vibrator.Open(), c.opened) << c.what;
            EXPECT_EQ(vibrator.Open(), c.opened) << c.what; // opened once
            EXPECT_EQ(InfoAndWarnings(h.log()), std::vector<std::string>{c.line}) << c.what;
            // Rumble returns false when no device opened, which tells the caller that nothing was
            // played.
            EXPECT_EQ(vibrator.Rumble(0.75f, 150), c.opened > 0) << c.what;
        }
        EXPECT_EQ(seen.starts, 1) << c.what;
        // A backend that failed to start must not be stopped. One that did start is stopped once,
        // even if no device could be opened.
        EXPECT_EQ(seen.stops, c.startError.empty() ? 1 : 0) << c.what;
        // Only devices that were opened are closed; the refused ones do not count.
        EXPECT_EQ(seen.closes, c.opened) << c.what;
        EXPECT_EQ(h.ErrorCount(), 0) << c.what;
    }
}

TEST(DeviceVibratorTest, PlaysWhatTheGameAsksAndDropsADeviceRemovedMidRun) {
    Harness h(Harness::Systems::None);
    std::vector<FakeDevice> devices = {{"Motor A"}, {"Motor B"}};
    FakeLog seen;
    DeviceVibrator vibrator(std::make_unique<FakeBackend>(devices, seen));
    ASSERT_EQ(vibrator.Open(), 2);
    // Drops the line logged by opening, so the comparison at the end sees only the two removals.
    h.log().Clear();

    EXPECT_TRUE(vibrator.Rumble(0.75f, 150));
    EXPECT_TRUE(vibrator.Rumble(2.0f, 40)); // strength kept within 0..1
    // Two calls on two devices make four plays, ordered by call and then by device. Entry 1 is
    // therefore the first call on Motor B and entry 3 the second call on it, where 2.0 was limited
    // to 1.0.
    ASSERT_EQ(seen.plays.size(), 4u);
    EXPECT_EQ(seen.plays[0].handle, 0);
    EXPECT_EQ(seen.plays[1].handle, 1);
    EXPECT_FLOAT_EQ(seen.plays[1].strength, 0.75f);
    EXPECT_EQ(seen.plays[1].ms, 150u);
    EXPECT_FLOAT_EQ(seen.plays[3].strength, 1.0f);
    EXPECT_EQ(seen.plays[3].ms, 40u);

    // The backend sees this change in the test's own list. The next rumble fails on Motor A,
    // closes it and drops it from the count, but still returns true because Motor B played.
    devices[0].removed = true;
    EXPECT_TRUE(vibrator.Rumble(0.75f, 150)); // B still plays
    EXPECT_EQ(vibrator.count(), 1);
    EXPECT_EQ(seen.closes, 1);
    devices[1].removed = true;
    EXPECT_FALSE(vibrator.Rumble(0.75f, 150));
    // The repeated call must add neither a log line nor a close, which the count of two closes and
    // the two expected lines confirm.
    EXPECT_FALSE(vibrator.Rumble(0.75f, 150)); // nothing left, nothing more said
    EXPECT_EQ(vibrator.count(), 0);
    EXPECT_EQ(seen.closes, 2);
    EXPECT_EQ(InfoAndWarnings(h.log()),
              (std::vector<std::string>{
                  "platform: the vibrator \"Motor A\" stopped working (device removed); the "
                  "others go on",
                  "platform: the vibrator \"Motor B\" stopped working (device removed); "
                  "vibration shakes the view instead"}));
    EXPECT_EQ(h.ErrorCount(), 0);
}

} // namespace
} // namespace engine::test
