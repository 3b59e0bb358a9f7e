// The fire-mode selector: the label on "SingleSemiButton" steps through the modes the current
// gun allows, and the three flags follow it.
#include "game/weapons/fire_mode_selector.h"
#include "tests/game/player_scene.h"

#include <string>
#include <vector>

namespace game::test {
namespace {

// Keeps two things apart: the player's single, semi and burst say which modes are allowed, while
// Variable holds the mode in force.
class FireModeSelectorTest : public PlayerFixture {
protected:
    // Packs the mode in force into three digits in the order single, semi, burst, so one
    // comparison also catches two flags set together.
    std::string Flags() {
        return std::string(Variable::Single() ? "1" : "0") + (Variable::Semi() ? "1" : "0") +
               (Variable::Burst() ? "1" : "0");
    }
};

// Gives the digits Flags() should return for a label. An unknown label yields an empty text, which
// no three-digit result can equal.
std::string FlagsFor(const std::string& label) {
    if (label == "SINGLE")
        return "100";
    if (label == "SEMI")
        return "010";
    if (label == "BURST")
        return "001";
    return "";
}

// The order is SINGLE, SEMI, BURST and round again, passing over modes that are not allowed. With
// single and burst allowed, SINGLE goes straight to BURST. If no other mode is allowed the label
// stays, even when its own mode is not allowed, as in the last case.
TEST_F(FireModeSelectorTest, CyclesThroughTheAllowedModes) {
    struct Case {
        bool single, semi, burst;
        const char* start;
        std::vector<std::string> labels; // after each press
    };
    const Case cases[] = {
        {true, true, true, "SINGLE", {"SEMI", "BURST", "SINGLE", "SEMI"}},
        {true, false, true, "SINGLE", {"BURST", "SINGLE", "BURST"}},
        {true, true, false, "SINGLE", {"SEMI", "SINGLE", "SEMI"}},
        {false, true, true, "SINGLE", {"SEMI", "BURST", "SEMI", "BURST"}},
        {false, true, false, "SEMI", {"SEMI", "SEMI"}},
        {false, false, true, "SINGLE", {"BURST", "BURST"}},
        {true, false, false, "SINGLE", {"SINGLE"}},
        {true, false, false, "BURST", {"SINGLE", "SINGLE"}},
        {false, false, false, "SEMI", {"SEMI"}},
    };
    // One scene serves all the cases; each overwrites the allowed modes, the label and the flags
    // before its first press.
    Build({GunSpec{}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.single << c.semi << c.burst << " from " << c.start);
        player().single = c.single;
        player().semi = c.semi;
        player().burst = c.burst;
        label->text = c.start;
        // The flags start at single even where the label says otherwise, so a press that switches
        // nothing can be told from one that rewrites them: SEMI with just semi allowed must leave
        // 100.
        Variable::SetMode(true, false, false);
        for (const std::string& expected : c.labels) {
            // Both are taken before the press, since the check below needs to know whether the
            // label moved.
            const std::string before = label->text;
            const std::string flags = Flags();
            FireModeSelector::UpdateGunAttributes(world(), "SingleSemiButton");
            EXPECT_EQ(label->text, expected);
            // The flags follow a switch; a press that switches nothing leaves them be.
            EXPECT_EQ(Flags(), label->text == before ? flags : FlagsFor(expected));
        }
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The label text is the selector's state and is matched exactly, so an unknown text gives no place
// to step from, even with every mode allowed.
TEST_F(FireModeSelectorTest, OtherLabelTextsChangeNothing) {
    struct Case {
        const char* label;
        bool single, semi, burst;
    };
    const Case cases[] = {
        {"single", true, true, true}, // another letter case
        {"", true, true, true},
        {"AUTO", true, true, true},
    };
    Build({GunSpec{}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        player().single = c.single;
        player().semi = c.semi;
        player().burst = c.burst;
        label->text = c.label;
        // Burst differs from the first mode in the cycle, so a fallback to single would be
        // noticed.
        Variable::SetMode(false, false, true);
        FireModeSelector::UpdateGunAttributes(world(), "SingleSemiButton");
        EXPECT_EQ(label->text, c.label);
        EXPECT_EQ(Flags(), "001");
    }
}

// With no label to read, the call logs the name it looked for and leaves the mode as the scene set
// it up.
TEST_F(FireModeSelectorTest, MissingLabelIsOneErrorLine) {
    Build({GunSpec{}});
    FireModeSelector::UpdateGunAttributes(world(), "NoSuchButton");
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("NoSuchButton"));
    EXPECT_EQ(Flags(), "100");
}

} // namespace
} // namespace game::test
