// LoadingPercentage: the label for a fill amount, and a label without its bar.
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/state/loading_percentage.h"
#include "tests/game/game_fixture.h"

#include <limits>

namespace game::test {
namespace {

class LoadingPercentageTest : public GameFixture {};

// Covers the static conversion by itself first, then the same rule through a component that reads
// an Image and writes the Text on its own object.
TEST_F(LoadingPercentageTest, TheLabelIsTheWholePercentRoundedDownAndClamped) {
    struct Case {
        float fill;
        int percent;
    };
    // Truncation shows at 0.499, which is 49.9 percent and gives 49. Values below 0 and above 1
    // are held at 0 and 100, and NaN has to come out as 0.
    for (const Case c : {Case{-0.2f, 0}, Case{0.0f, 0}, Case{0.009f, 0}, Case{0.499f, 49},
                         Case{0.5f, 50}, Case{0.999f, 99}, Case{1.0f, 100}, Case{1.01f, 100},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.fill);
        EXPECT_EQ(LoadingPercentage::Percent(c.fill), c.percent);
    }
    engine::SceneObject& bar = Make("Value");
    auto& image = bar.AddComponent<engine::Image>();
    engine::SceneObject& label = Make("Percentage");
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<LoadingPercentage>().bar = &image;
    image.fillAmount = 0.4234f;
    h().Step();
    EXPECT_EQ(text.text, "42 %");
    image.fillAmount = 1.0101f; // the frame the bar passes full
    h().Step();
    EXPECT_EQ(text.text, "100 %");
}

TEST_F(LoadingPercentageTest, AMissingBarIsReportedOnceAndTheLabelFollowsWhenItIsSet) {
    engine::SceneObject& label = Make("Percentage");
    auto& text = label.AddComponent<engine::Text>();
    text.text = "0 %";
    auto& percentage = label.AddComponent<LoadingPercentage>();
    // Ten frames without a bar make one error, so the report is not repeated per frame, and the
    // text set beforehand is left alone.
    h().Step(10);
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_EQ(text.text, "0 %");
    auto& image = Make("Value").AddComponent<engine::Image>();
    image.fillAmount = 0.25f;
    // Setting the bar late is enough: having reported the missing bar does not stop later frames
    // from writing the label.
    percentage.bar = &image;
    h().Step();
    EXPECT_EQ(text.text, "25 %");
    EXPECT_EQ(h().ErrorCount(), 1);
}

} // namespace
} // namespace game::test
