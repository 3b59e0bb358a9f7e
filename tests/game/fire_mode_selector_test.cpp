// The fire-mode selector: the mode steps through the modes the current gun allows, and the label
// on "SingleSemiButton" and the three flags show it.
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

TEST_F(FireModeSelectorTest, CyclesThroughTheAllowedModes) {
    struct Case {
        bool single, semi, burst;
        FireMode start;
        std::vector<std::string> labels; // after each press; "": the press switches nothing
    };
    const Case cases[] = {
        {true, true, true, FireMode::Single, {"SEMI", "BURST", "SINGLE", "SEMI"}},
        {true, false, true, FireMode::Single, {"BURST", "SINGLE", "BURST"}},
        {true, true, false, FireMode::Single, {"SEMI", "SINGLE", "SEMI"}},
        {false, true, true, FireMode::Single, {"SEMI", "BURST", "SEMI", "BURST"}},
        {false, true, false, FireMode::Semi, {"", ""}},
        {false, false, true, FireMode::Single, {"BURST", "BURST"}},
        {true, false, false, FireMode::Single, {""}},
        {true, false, false, FireMode::Burst, {"SINGLE", "SINGLE"}},
        {false, false, false, FireMode::Semi, {""}},
    };
    Build({GunSpec{}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.single << c.semi << c.burst << " from " << FireModeLabel(c.start));
        player().single = c.single;
        player().semi = c.semi;
        player().burst = c.burst;
        label->text.clear(); // a step that switches nothing writes nothing
        FireModeSelector::SetMode(c.start);
        std::string shown;
        std::string mode(FireModeLabel(c.start));
        for (const std::string& expected : c.labels) {
            FireModeSelector::UpdateGunAttributes(world(), "SingleSemiButton");
            if (!expected.empty())
                shown = mode = expected;
            EXPECT_EQ(label->text, shown);
            EXPECT_EQ(Flags(), FlagsFor(mode));
        }
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The mode is the selector's own: whatever the label was left showing (a scene's text, another
// letter case, nothing), a step goes on from the mode and the label is written from it.
TEST_F(FireModeSelectorTest, TheStepStartsFromTheModeWhateverTheLabelShows) {
    Build({GunSpec{.single = true, .semi = true, .burst = true}});
    for (const char* shown : {"single", "", "AUTO", "BURST", "SEMI"}) {
        SCOPED_TRACE(shown);
        label->text = shown;
        FireModeSelector::SetMode(FireMode::Single);
        FireModeSelector::UpdateGunAttributes(world(), "SingleSemiButton");
        EXPECT_EQ(label->text, "SEMI");
        EXPECT_EQ(Flags(), "010");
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
