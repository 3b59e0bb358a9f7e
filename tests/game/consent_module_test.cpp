// The consent module stand-in: where the player is, what the status is, when and where its
// callbacks come, forms that show once, the answer kept across runs, a damaged store, config.
#include "tests/game/consent_run.h"

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace game::test {
namespace {

using sdk::ConsentAnswer;
using sdk::ConsentStatus;
using sdk::DebugGeography;

// 32 uppercase hexadecimal digits, the same form the shipped file's testDeviceId is checked for
// below.
constexpr const char* kDevice = "0123456789ABCDEF0123456789ABCDEF";

// One row of the status table: the fields from inEEA to stored are set up before the update, the
// last three are what the module must report after it.
struct StatusCase {
    const char* name;
    bool inEEA;
    bool listed; // the device is among the request's test devices
    DebugGeography geography;
    bool underAge;
    const char* stored; // the answer in the store, or null
    ConsentStatus status;
    bool formAvailable;
    // Not implied by status: NotRequired comes with true in some rows and with false in others.
    bool personalised;
};

TEST(ConsentModuleTest, StatusFollowsWhereThePlayerIsAndWhatTheyAnswered) {
    // An earlier refusal still counts outside the area: status is NotRequired, yet personalised
    // ads stay off. Under age outweighs a stored "Consented": no form and no personalised ads. The
    // debug geography works only for a listed device, so EEA turns an outside player to Required
    // when listed and changes nothing when not.
    const StatusCase cases[] = {
        {"outside", false, false, DebugGeography::Disabled, false, nullptr,
         ConsentStatus::NotRequired, true, true},
        {"outside, refused earlier", false, false, DebugGeography::Disabled, false, "Refused",
         ConsentStatus::NotRequired, true, false},
        {"inside", true, false, DebugGeography::Disabled, false, nullptr, ConsentStatus::Required,
         true, false},
        {"inside, consented", true, false, DebugGeography::Disabled, false, "Consented",
         ConsentStatus::Obtained, true, true},
        {"inside, refused", true, false, DebugGeography::Disabled, false, "Refused",
         ConsentStatus::Obtained, true, false},
        {"inside, value not understood", true, false, DebugGeography::Disabled, false, "Maybe",
         ConsentStatus::Required, true, false},
        {"test device pretends inside", false, true, DebugGeography::EEA, false, nullptr,
         ConsentStatus::Required, true, false},
        {"test device pretends outside", true, true, DebugGeography::NotEEA, false, nullptr,
         ConsentStatus::NotRequired, true, true},
        {"debug geography off the list does nothing", false, false, DebugGeography::EEA, false,
         nullptr, ConsentStatus::NotRequired, true, true},
        {"under age", true, false, DebugGeography::Disabled, true, "Consented",
         ConsentStatus::NotRequired, false, false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsFolder prefs;
        // The answer is written through a store that ends with this block, before ConsentRun
        // starts on the same folder, so the run can know it only from what was stored.
        if (c.stored) {
            engine::Preferences store(prefs.path);
            store.SetString(sdk::kConsentAnswerKey, c.stored);
        }
        sdk::ConsentConfig config = InsideArea();
        config.inEEA = c.inEEA;
        config.deviceId = kDevice;
        ConsentRun run(prefs.path, config);
        // The list holds a foreign id even when the device is not listed, so a module that looked
        // only for a non-empty list, without matching deviceId, would fail the off-the-list row.
        std::vector<std::string> ids{"SOMEONEELSE"};
        if (c.listed)
            ids.push_back(kDevice);
        const auto params =
            sdk::MakeRequestParameters(c.underAge, sdk::MakeDebugSettings(c.geography, ids));
        int calls = 0;
        run.module().UpdateConsentInfo(params, [&](sdk::MaybeConsentError e) {
            EXPECT_FALSE(e.has_value());
            ++calls;
        });
        run.h().Advance(0.5f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(run.module().Status(), c.status);
        EXPECT_EQ(run.module().IsConsentFormAvailable(), c.formAvailable);
        EXPECT_EQ(run.module().CanRequestPersonalisedAds(), c.personalised);
        // The free function finds its answer through the world and must agree with the module's
        // own.
        EXPECT_EQ(sdk::CanRequestPersonalisedAds(run.world()), c.personalised);
        // The expected error count is picked by the row's name: only "inside, value not
        // understood" logs a line. Renaming that row without this text would change the
        // expectation to 0.
        EXPECT_EQ(run.h().ErrorCount(),
                  std::string_view(c.name).find("not understood") != std::string_view::npos ? 1
                                                                                            : 0);
    }
}

// An answer stored as another type (a number where a text belongs) is never read as consent:
// the player is asked again, and one line says why, however often it is read.
TEST(ConsentModuleTest, AStoredAnswerOfAnotherTypeIsNamedOnce) {
    PrefsFolder prefs;
    {
        engine::Preferences store(prefs.path);
        // The number 1 could pass for a yes if it were converted; the checks below want Required
        // and no personalised ads.
        store.SetInt(sdk::kConsentAnswerKey, 1);
    }
    ConsentRun run(prefs.path, InsideArea());
    for (int update = 0; update < 2; ++update) {
        run.module().UpdateConsentInfo(
            sdk::MakeRequestParameters(false, sdk::MakeDebugSettings(DebugGeography::Disabled, {})),
            [](sdk::MaybeConsentError) {});
        run.h().Advance(0.5f);
    }
    EXPECT_EQ(run.module().Status(), ConsentStatus::Required);
    EXPECT_FALSE(run.module().CanRequestPersonalisedAds());
    EXPECT_EQ(run.h().ErrorCount(), 1);
    EXPECT_TRUE(run.h().log().ContainsPart("is not a text"));
}

TEST(ConsentModuleTest, BeforeAnUpdateNothingIsKnownAndNoFormLoads) {
    PrefsFolder prefs;
    ConsentRun run(prefs.path, InsideArea());
    EXPECT_EQ(run.module().Status(), ConsentStatus::NotYetDetermined);
    EXPECT_FALSE(run.module().IsConsentFormAvailable());
    EXPECT_FALSE(run.module().CanRequestPersonalisedAds());
    // Two optionals in one: the outer is empty until the callback runs, the inner is empty when it
    // brought no error. Both must be asserted before the kind is read.
    std::optional<sdk::MaybeConsentError> got;
    // Starts as true so that the false expected below can only come from the callback having
    // received a null form.
    bool gotForm = true;
    run.module().LoadConsentForm(
        [&](std::shared_ptr<sdk::ConsentForm> f, sdk::MaybeConsentError e) {
            gotForm = f != nullptr;
            got = e;
        });
    run.h().Advance(0.5f);
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->kind, "FormUnavailable");
    EXPECT_FALSE(gotForm);
}

// Callbacks come after the delay, never inside the call, once, and on the module's own thread
// or on the main thread as configured.
TEST(ConsentModuleTest, CallbacksComeLaterOnTheConfiguredThread) {
    for (bool offThread : {true, false}) {
        SCOPED_TRACE(offThread ? "module thread" : "main thread");
        PrefsFolder prefs;
        sdk::ConsentConfig config = InsideArea();
        // The delay lies between the two checks below: at 0.2 s nothing may have come, at 0.3 s
        // the callback must have run.
        config.updateSeconds = 0.25;
        config.callbacksOffMainThread = offThread;
        ConsentRun run(prefs.path, config);
        run.h().Step();
        int calls = 0;
        // A default id equals no running thread, so without a callback it would look like another
        // thread; the check that calls is 1 rules that out.
        std::thread::id where;
        run.module().UpdateConsentInfo({}, [&](sdk::MaybeConsentError) {
            ++calls;
            where = std::this_thread::get_id();
        });
        EXPECT_EQ(calls, 0) << "not inside the call";
        run.h().Advance(0.2f);
        EXPECT_EQ(calls, 0) << "not before the delay";
        run.h().Advance(0.1f);
        EXPECT_EQ(calls, 1);
        // Compares a bool with a bool: with offThread true the ids must differ, with false they
        // must be the same.
        EXPECT_EQ(where != std::this_thread::get_id(), offThread);
        run.h().Advance(1.0f);
        EXPECT_EQ(calls, 1) << "once";
    }
}

TEST(ConsentModuleTest, AFormShowsOnceAndOneFormAtATime) {
    PrefsFolder prefs;
    ConsentRun run(prefs.path, InsideArea());
    // The update has to finish before the load: without one, LoadConsentForm reports
    // FormUnavailable and hands over no form.
    run.module().UpdateConsentInfo({}, {});
    std::shared_ptr<sdk::ConsentForm> form;
    run.h().Advance(0.2f);
    run.module().LoadConsentForm(
        [&](std::shared_ptr<sdk::ConsentForm> f, sdk::MaybeConsentError) { form = f; });
    run.h().Advance(0.2f);
    ASSERT_NE(form, nullptr);
    std::vector<std::string> results;
    // Turns each outcome into a word, the error's kind or "closed" for none, so that the three
    // Show calls below can share one list.
    auto record = [&](sdk::MaybeConsentError e) { results.push_back(e ? e->kind : "closed"); };
    form->Show(record);
    run.h().Step();
    ASSERT_TRUE(run.FormShown());
    run.module().ShowPrivacyOptionsForm(record); // a second form while one is up
    form->Show(record);                          // the same form again
    run.h().Step(2);
    ASSERT_EQ(results.size(), 2u);
    // The two refusals may arrive in either order; sorted, FormShown comes before FormSpent. The
    // first Show has reported nothing yet, as its form is still open.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results[0], "FormShown");
    EXPECT_EQ(results[1], "FormSpent");
    ASSERT_TRUE(run.h().Click(sdk::ConsentFormView::kRefuseButton));
    run.h().Step();
    ASSERT_EQ(results.size(), 3u);
    // Appended after the sort, so index 2 is the outcome of the first Show, which ends without an
    // error although the player refused.
    EXPECT_EQ(results[2], "closed") << "the callback runs after the player closes the form";
    EXPECT_EQ(run.module().Answer(), ConsentAnswer::Refused);
}

// A player who answered is not asked on the next run; one whose store was lost is asked again.
TEST(ConsentModuleTest, TheAnswerOutlivesTheRunButNotADamagedStore) {
    // One folder serves three runs, each in its own block. A run is destroyed before the next
    // begins, so the answer can pass between them only through the folder.
    PrefsFolder prefs;
    {
        ConsentRun first(prefs.path, InsideArea());
        first.AddFlow();
        ASSERT_TRUE(first.WaitForForm());
        ASSERT_TRUE(first.h().Click(sdk::ConsentFormView::kConsentButton));
        first.h().Advance(0.5f);
    }
    {
        ConsentRun second(prefs.path, InsideArea());
        // Read before the flow is added: the stored answer is there at once, while Status is
        // checked only after the flow has had its time.
        EXPECT_EQ(second.module().Answer(), ConsentAnswer::Consented) << "known from the start";
        second.AddFlow();
        EXPECT_FALSE(second.WaitForForm(1.5f));
        EXPECT_EQ(second.module().Status(), ConsentStatus::Obtained);
        EXPECT_TRUE(second.module().CanRequestPersonalisedAds());
    }
    // The store is damaged: the preferences keep it aside and start empty; nothing counts as
    // consent and the form comes back.
    std::ofstream(prefs.path + "/preferences.json", std::ios::trunc)
        << "{\"ConsentAnswer\": \"Cons";
    {
        ConsentRun third(prefs.path, InsideArea());
        // The damaged text breaks off inside the value, after "Cons"; such a fragment must give
        // None and not be taken for "Consented".
        EXPECT_EQ(third.module().Answer(), ConsentAnswer::None);
        EXPECT_FALSE(third.module().CanRequestPersonalisedAds());
        third.AddFlow();
        EXPECT_TRUE(third.WaitForForm());
        // The form is up but unanswered, so the status is still Required.
        EXPECT_EQ(third.module().Status(), ConsentStatus::Required);
    }
}

struct ConfigCase {
    const char* text;
    const char* error; // part of the one error line, or null for none
    // Compared with inEEA after the failed parse; when true, the log must also say that consent is
    // taken to be required.
    bool required;     // the file fails closed: consent is taken to be required
};

TEST(ConsentConfigTest, ReadsEveryKeyAndNamesWhatIsWrong) {
    // The good file gives each key a value that is checked below. It also shows that a comment
    // line is accepted and that 0 is a valid number of seconds.
    sdk::ConsentConfig good;
    ASSERT_TRUE(sdk::ConsentConfig::Parse(R"({
        // a comment
        "region": "EEA", "deviceId": "D", "testDeviceId": "T", "formAvailable": false,
        "updateSeconds": 1.5, "loadSeconds": 0, "updateError": "u", "loadError": "l",
        "showError": "s", "callbacksOffMainThread": false})",
                                          "consent.json", good));
    EXPECT_TRUE(good.inEEA);
    EXPECT_EQ(good.deviceId, "D");
    EXPECT_EQ(good.testDeviceId, "T");
    EXPECT_FALSE(good.formAvailable);
    EXPECT_DOUBLE_EQ(good.updateSeconds, 1.5);
    EXPECT_DOUBLE_EQ(good.loadSeconds, 0.0);
    // Joined in a fixed order, so one comparison finds a lost text as well as two swapped ones.
    EXPECT_EQ(good.updateError + good.loadError + good.showError, "uls");
    EXPECT_FALSE(good.callbacksOffMainThread);

    // Positions are line:column counted from 1. A bad value is reported where the value starts: in
    // {"region": "Mars"} the quote before Mars is column 12. An unknown key is reported at the key
    // itself, column 2. Consent becomes required when the region has a bad value or the text as a
    // whole does not parse to an object, as with the trailing comma; a bad value under another key
    // leaves inEEA false.
    const ConfigCase cases[] = {
        {R"({"region": "Mars"})", "consent.json:1:12: region must be \"EEA\" or \"outside\"", true},
        {R"({"region": 1})", "region must be a text", true},
        {R"({"formAvailable": 1})", "consent.json:1:19: formAvailable must be true or false",
         false},
        {R"({"updateSeconds": -1})", "updateSeconds must be a number of seconds from 0 to 3600",
         false},
        {R"({"loadSeconds": 1e9})", "loadSeconds must be a number of seconds", false},
        {R"({"deviceId": 7})", "deviceId must be a text", false},
        {R"({"regoin": "EEA"})", "consent.json:1:2: unknown key \"regoin\"", false},
        {R"({"region": "EEA",})", "consent.json:1", true},
        {R"([1])", "must be an object", true},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Made before Parse so that its log receives the error line, and anew for each row so that
        // the count starts at 0.
        engine::test::Harness h(engine::test::Harness::Systems::None);
        sdk::ConsentConfig config;
        EXPECT_FALSE(sdk::ConsentConfig::Parse(c.text, "consent.json", config));
        EXPECT_EQ(h.ErrorCount(), 1);
        EXPECT_TRUE(h.log().ContainsPart(c.error)) << h.log().Entries().front().text;
        EXPECT_EQ(config.inEEA, c.required);
        if (c.required) {
            EXPECT_TRUE(h.log().ContainsPart("consent is taken to be required"));
        }
    }
}

// One bad key spoils only itself: the region and every other good key of the file stand.
TEST(ConsentConfigTest, ABadKeyKeepsOnlyItsOwnDefault) {
    engine::test::Harness h(engine::test::Harness::Systems::None);
    sdk::ConsentConfig config;
    // False does not mean the config was left untouched: updateSecs is unknown and makes the parse
    // fail, yet region and loadSeconds have been taken over.
    EXPECT_FALSE(sdk::ConsentConfig::Parse(
        R"({"region": "EEA", "deviceId": "", "updateSecs": 0.3, "loadSeconds": 0.5})",
        "consent.json", config));
    EXPECT_TRUE(config.inEEA);
    EXPECT_DOUBLE_EQ(config.loadSeconds, 0.5);
    EXPECT_EQ(h.ErrorCount(), 1);
}

// The shipped file reads cleanly, and a missing one fails closed.
TEST(ConsentConfigTest, ShippedFileReadsAndAMissingOneAsks) {
    engine::test::Harness h(engine::test::Harness::Systems::None);
    sdk::ConsentConfig shipped;
    // The path is joined from adjacent literals at compile time, so GUNSTAND_SOURCE_DIR must
    // expand to a quoted string.
    EXPECT_TRUE(
        sdk::ConsentConfig::Read(GUNSTAND_SOURCE_DIR "/content/config/consent.json", shipped));
    EXPECT_EQ(shipped.testDeviceId.size(), 32u);
    EXPECT_EQ(shipped.testDeviceId.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(h.ErrorCount(), 0);
    sdk::ConsentConfig missing;
    EXPECT_FALSE(sdk::ConsentConfig::Read("no/such/consent.json", missing));
    EXPECT_EQ(h.ErrorCount(), 1);
    // With no file to read, inEEA ends up true, although a parsed file that merely lacks a region
    // leaves it false.
    EXPECT_TRUE(missing.inEEA);
}

// The module built from a damaged file: an EEA player is asked, and nothing personalised is
// requested before the answer, whatever shape the damage takes.
TEST(ConsentModuleTest, ADamagedFileFailsClosed) {
    // The first two rows keep their readable "EEA" and lose only the bad key. In the other four no
    // region can be read, so Required comes from failing closed.
    const char* files[] = {
        R"({"region": "EEA", "deviceId": "", "updateSecs": 0.3})", // the unknown key alone goes
        R"({"region": "EEA", "formAvailable": "yes"})",
        R"({"region": "Europe"})",
        R"({"region": "EEA",)",
        "not json at all",
        nullptr, // no file
    };
    for (const char* text : files) {
        SCOPED_TRACE(text ? text : "no file");
        PrefsFolder prefs;
        engine::test::Harness h(engine::test::Harness::Systems::Standard);
        // An ofstream does not create folders, so this one must exist before the file is written.
        std::filesystem::create_directories(prefs.path);
        const std::string path = prefs.path + "/consent.json";
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before AddTo reads the path. For the null row nothing is written and AddTo gets a path
        // without a file.
        if (text)
            std::ofstream(path) << text;
        sdk::ConsentModule& module = sdk::ConsentModule::AddTo(h.world(), path);
        int calls = 0;
        module.UpdateConsentInfo(
            sdk::MakeRequestParameters(false, sdk::MakeDebugSettings(DebugGeography::Disabled, {})),
            [&](sdk::MaybeConsentError) { ++calls; });
        // No row sets updateSeconds, so the default delay applies; it must be shorter than these 4
        // seconds for calls to reach 1.
        h.Advance(4.0f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(module.Status(), ConsentStatus::Required);
        EXPECT_FALSE(module.CanRequestPersonalisedAds());
        EXPECT_EQ(h.ErrorCount(), 1) << "one line names what is wrong";
    }
}

} // namespace
} // namespace game::test
