// The settings' Privacy control: it shows the form again for every player, the new answer
// replaces the old one, the back key keeps it, and the status line says what it is.
#include "game/ads/privacy_options.h"
#include "game/menus/developer.h"
#include "tests/game/consent_run.h"

#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

using sdk::ConsentAnswer;
using sdk::ConsentStatus;

TEST(PrivacyOptionsTest, StatusLineSaysTheAnswer) {
    struct Case {
        ConsentAnswer answer;
        ConsentStatus status;
        const char* line;
    };
    const Case cases[] = {
        {ConsentAnswer::Consented, ConsentStatus::Obtained, "Personalised ads: you consented"},
        {ConsentAnswer::Refused, ConsentStatus::Obtained, "Personalised ads: you did not consent"},
        {ConsentAnswer::Refused, ConsentStatus::NotRequired,
         "Personalised ads: you did not consent"},
        {ConsentAnswer::None, ConsentStatus::Required,
         "Personalised ads: not answered yet, so ads are not personalised"},
        {ConsentAnswer::None, ConsentStatus::NotYetDetermined,
         "Personalised ads: not answered yet, so ads are not personalised"},
        {ConsentAnswer::None, ConsentStatus::NotRequired,
         "Personalised ads: allowed, no consent needed where you are"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivacyOptions::StatusLine(c.answer, c.status), c.line);
}

class PrivacyControlTest : public ::testing::Test {
protected:
    explicit PrivacyControlTest(bool inside = false) {
        sdk::ConsentConfig config = InsideArea();
        config.inEEA = inside;
        run = std::make_unique<ConsentRun>(prefs.path, config);
        EXPECT_TRUE(run->h().LoadScene(R"({"scene": "Fixture", "objects": [
            {"name": "BackCanvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "SettingPanel", "components": [
                 {"type": "PrivacyOptions", "statusText": "BackCanvas/SettingPanel/Line"}],
               "children": [
                 {"name": "PrivacyButton", "components": [
                    {"type": "RectTransform", "sizeDelta": [400, 120]}, {"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "BackCanvas/SettingPanel",
                      "component": "PrivacyOptions", "method": "ShowPrivacyOptions"}]}]},
                 {"name": "Line", "components": [{"type": "Text"}]}]}]}]})"));
        run->AddFlow();
    }
    std::string Line() {
        return run->h().Find("BackCanvas/SettingPanel/Line")->GetComponent<engine::Text>()->text;
    }

    PrefsFolder prefs;
    std::unique_ptr<ConsentRun> run;
};

// Outside the area nobody is asked, yet the control lets the player answer and change it.
TEST_F(PrivacyControlTest, ShowsTheFormForEveryPlayerAndTheNewAnswerHolds) {
    auto& h = run->h();
    h.Advance(1.0f);
    ASSERT_FALSE(run->FormShown()) << "not required here";
    EXPECT_EQ(Line(), "Personalised ads: allowed, no consent needed where you are");
    EXPECT_TRUE(run->module().CanRequestPersonalisedAds());

    struct Step {
        const char* control; // on the form; "Escape" is the back key
        ConsentAnswer answer;
        const char* line;
    };
    const Step steps[] = {
        {sdk::ConsentFormView::kRefuseButton, ConsentAnswer::Refused,
         "Personalised ads: you did not consent"},
        {"Escape", ConsentAnswer::Refused, "Personalised ads: you did not consent"},
        {sdk::ConsentFormView::kConsentButton, ConsentAnswer::Consented,
         "Personalised ads: you consented"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.control);
        ASSERT_TRUE(h.Click("PrivacyButton"));
        ASSERT_TRUE(run->WaitForForm(0.5f));
        EXPECT_FALSE(h.Play("click PrivacyButton")) << "the form covers the settings";
        h.log().Clear();
        if (std::string_view(s.control) == "Escape")
            ASSERT_TRUE(h.Key("Escape"));
        else
            ASSERT_TRUE(h.Click(s.control));
        h.Step(2);
        EXPECT_FALSE(run->FormShown());
        EXPECT_EQ(run->module().Answer(), s.answer);
        EXPECT_EQ(Line(), s.line);
        EXPECT_EQ(run->module().CanRequestPersonalisedAds(), s.answer == ConsentAnswer::Consented);
    }
    EXPECT_EQ(h.ErrorCount(), 0);
}

class PrivacyInsideTest : public PrivacyControlTest {
protected:
    PrivacyInsideTest() : PrivacyControlTest(true) {}
};

// Inside the area the flow asks first; the status line follows the answer given there.
TEST_F(PrivacyInsideTest, LineFollowsTheFlowsAnswer) {
    auto& h = run->h();
    ASSERT_TRUE(run->WaitForForm());
    h.Step();
    EXPECT_EQ(Line(), "Personalised ads: not answered yet, so ads are not personalised");
    ASSERT_TRUE(h.Click(sdk::ConsentFormView::kConsentButton));
    h.Advance(1.0f);
    EXPECT_FALSE(run->FormShown());
    EXPECT_EQ(Line(), "Personalised ads: you consented");

    // The developer key clears the store: the settings say so at once, not at the next run,
    // and the player in the area counts as not asked yet.
    AddDeveloperKeys(run->world());
    h.Step();
    ASSERT_TRUE(h.Key("Delete"));
    h.Step(2);
    EXPECT_EQ(run->module().Answer(), ConsentAnswer::None);
    EXPECT_EQ(run->module().Status(), ConsentStatus::Required);
    EXPECT_FALSE(run->module().CanRequestPersonalisedAds());
    EXPECT_EQ(Line(), "Personalised ads: not answered yet, so ads are not personalised");
}

} // namespace
} // namespace game::test
