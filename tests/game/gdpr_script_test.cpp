// The consent flow step by step: update, load, show while required, reload after each
// dismissal, one error line and the end of the flow at any failed step.
#include "tests/game/consent_run.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

// Runs a consent flow against a configured consent module and checks what it logs, which form it
// stores and how the status and the answer end up. Start builds a ConsentRun from a configuration
// and the preferences folder and adds the flow; after that the flow moves on only as the harness
// is stepped or advanced. Loads and shows are counted by these two exact log lines. Tests with
// several cases drop the run after each case, so the next one begins in a new world.
constexpr const char* kLoaded = "consent: form loaded";
constexpr const char* kShown = "consent: form shown";

class GDPRScriptTest : public ::testing::Test {
protected:
    // Callers reset run before starting again: make_unique builds the new run before the
    // assignment destroys an old one, so two would share the preferences folder. flow belongs to
    // the run and dies with it.
    void Start(const sdk::ConsentConfig& config) {
        run = std::make_unique<ConsentRun>(prefs.path, config);
        flow = &run->AddFlow();
    }
    engine::test::Harness& h() { return run->h(); }
    int Count(const char* line) { return h().log().Count(line); }

    // Declared before run and so destroyed after it: the folder object outlasts the run that uses
    // its path.
    PrefsFolder prefs;
    std::unique_ptr<ConsentRun> run;
    GDPRScript* flow = nullptr;
};

TEST_F(GDPRScriptTest, NotRequiredLoadsTheFormButDoesNotShowIt) {
    sdk::ConsentConfig outside = InsideArea();
    outside.inEEA = false;
    Start(outside);
    h().Advance(1.0f);
    EXPECT_EQ(Count(kLoaded), 1);
    EXPECT_EQ(Count(kShown), 0);
    EXPECT_FALSE(run->FormShown());
    EXPECT_NE(flow->_consentForm, nullptr) << "the loaded form stays stored";
    EXPECT_EQ(run->module().Status(), sdk::ConsentStatus::NotRequired);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(GDPRScriptTest, DismissedWhileRequiredShowsAgainAfterTheReload) {
    Start(InsideArea());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(run->WaitForForm());
        EXPECT_EQ(Count(kShown), round);
        ASSERT_TRUE(h().Key("Escape")); // the back key: closed without an answer
        EXPECT_FALSE(run->FormShown());
        EXPECT_EQ(run->module().Status(), sdk::ConsentStatus::Required);
    }
    ASSERT_TRUE(run->WaitForForm()) << "still required: shown once more";
    // One load at the start and one after each of the three dismissals: 1 + 3 = 4.
    EXPECT_EQ(Count(kLoaded), 4);
    EXPECT_EQ(run->module().Answer(), sdk::ConsentAnswer::None);
    EXPECT_EQ(h().ErrorCount(), 0);
}

struct AnswerCase {
    const char* button;
    sdk::ConsentAnswer answer;
    const char* stored;
    bool personalised;
};

// Either answer ends the flow the same way: one more load, no show.
TEST_F(GDPRScriptTest, AnswerEndsTheFlowWithALoadedUnshownForm) {
    const AnswerCase cases[] = {
        {sdk::ConsentFormView::kConsentButton, sdk::ConsentAnswer::Consented, "Consented", true},
        {sdk::ConsentFormView::kRefuseButton, sdk::ConsentAnswer::Refused, "Refused", false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.button);
        Start(InsideArea());
        ASSERT_TRUE(run->WaitForForm());
        // For comparison only: once the answer is given the flow stores another form, and this
        // pointer must not be followed.
        const auto* formBefore = flow->_consentForm.get();
        ASSERT_TRUE(h().Click(c.button));
        h().Advance(1.0f);
        EXPECT_FALSE(run->FormShown());
        EXPECT_EQ(Count(kLoaded), 2);
        EXPECT_EQ(Count(kShown), 1);
        EXPECT_NE(flow->_consentForm.get(), formBefore) << "the new form is stored";
        EXPECT_EQ(run->module().Status(), sdk::ConsentStatus::Obtained);
        EXPECT_EQ(run->module().Answer(), c.answer);
        EXPECT_EQ(run->module().CanRequestPersonalisedAds(), c.personalised);
        EXPECT_EQ(run->world().GetSystem<engine::Preferences>()->GetString(sdk::kConsentAnswerKey),
                  c.stored);
        EXPECT_EQ(h().ErrorCount(), 0);
        run.reset();
        // Deletes the answer saved in the preferences, so the refusal case does not start from the
        // consent just given; the run using the folder is gone by now.
        std::filesystem::remove_all(prefs.path);
    }
}

struct ErrorCase {
    const char* step;
    sdk::ConsentConfig config;
    const char* line; // the start of the one error line
    int loads;        // loads that succeeded
    int shows;
};

sdk::ConsentConfig Failing(std::string sdk::ConsentConfig::*step) {
    sdk::ConsentConfig c = InsideArea();
    // step is a pointer to one of the configuration's error strings, so one helper can make the
    // update, the load or the show fail.
    c.*step = "offline";
    return c;
}

TEST_F(GDPRScriptTest, AnErrorAtAnyStepLogsOneLineAndEndsTheFlow) {
    const ErrorCase cases[] = {
        {"update", Failing(&sdk::ConsentConfig::updateError),
         "GDPRScript: consent information update failed : Network: offline", 0, 0},
        {"load", Failing(&sdk::ConsentConfig::loadError),
         "GDPRScript: consent form failed to load : Network: offline", 0, 0},
        {"show", Failing(&sdk::ConsentConfig::showError),
         "GDPRScript: consent form failed to show : Internal: offline", 1, 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.step);
        Start(c.config);
        // Time enough for a retry to show up as a second error or a further load.
        h().Advance(3.0f);
        EXPECT_EQ(h().ErrorCount(), 1);
        EXPECT_TRUE(h().log().Contains(c.line));
        EXPECT_EQ(Count(kLoaded), c.loads) << "no retry";
        EXPECT_EQ(Count(kShown), c.shows);
        EXPECT_FALSE(run->FormShown());
        run.reset();
    }
}

TEST_F(GDPRScriptTest, NoFormAvailableEndsAfterTheUpdate) {
    sdk::ConsentConfig c = InsideArea();
    c.formAvailable = false;
    Start(c);
    h().Advance(1.0f);
    EXPECT_EQ(Count(kLoaded), 0);
    EXPECT_EQ(run->module().Status(), sdk::ConsentStatus::Required);
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The scene goes away while the update is under way: the callback finds no flow and ends.
TEST_F(GDPRScriptTest, FlowWhoseObjectIsGoneEndsQuietly) {
    Start(InsideArea());
    // One frame gets the update under way; the flow is then destroyed before the answer comes.
    h().Step();
    run->world().Destroy(&flow->gameObject());
    h().Advance(1.0f);
    EXPECT_EQ(Count(kLoaded), 0);
    EXPECT_FALSE(run->FormShown());
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The debug geography the flow asks with puts the build's test device in the area.
TEST_F(GDPRScriptTest, TestDeviceTakesTheDebugGeography) {
    sdk::ConsentConfig c = InsideArea();
    c.inEEA = false;
    c.testDeviceId = "0123456789ABCDEF0123456789ABCDEF";
    // inEEA alone would mean no form, as in the first test; the matching ids are what make consent
    // required here.
    c.deviceId = c.testDeviceId;
    Start(c);
    EXPECT_TRUE(run->WaitForForm());
}

} // namespace
} // namespace game::test
