// HeadlessPlatform records what the game asks of the device; PathCombine joins paths.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(PlatformHeadless, RegisteredBehindTheInterfaceAndRecordsTheCalls) {
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    World world;
    // The system is registered under the interface type, so game code looks it up as
    // PlatformServices; the concrete reference is kept because the test needs the setters and the
    // call record, which it reads through HeadlessPlatform.
    HeadlessPlatform& headless = world.AddSystemAs<PlatformServices, HeadlessPlatform>();
    headless.SetCompanyName("Acme Games");
    headless.SetPlatform(RuntimePlatform::Android);
    headless.SetPersistentDataPath("saves");

    PlatformServices* p = world.GetSystem<PlatformServices>();
    ASSERT_EQ(p, &headless);
    EXPECT_EQ(p->companyName(), "Acme Games");
    EXPECT_EQ(p->platform(), RuntimePlatform::Android);
    EXPECT_EQ(p->persistentDataPath(), "saves");

    p->Vibrate();
    p->Vibrate();
    EXPECT_TRUE(p->OpenURL("market://details?id=x"));
    p->SetScreenSleepTimeout(PlatformServices::kNeverSleep);
    p->SetFullScreen(true);
    // Checking for zero errors here pins the single error counted below on the refused capture,
    // not on an earlier call.
    EXPECT_EQ(log->ErrorCount(), 0);
    EXPECT_FALSE(p->CaptureScreenshot("shots/1.png", 4));
    EXPECT_EQ(log->ErrorCount(), 1) << "a refused capture says so";
    EXPECT_FALSE(p->quitRequested());
    p->Quit();

    // Calls are recorded in order, refused ones included, with arguments as text: kNeverSleep
    // becomes "-1", true becomes "true", and the capture's path and factor 4 become "shots/1.png
    // x4". The setters used for setup above leave no entry.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Vibrate", ""},
        {"Vibrate", ""},
        {"OpenURL", "market://details?id=x"},
        {"SetScreenSleepTimeout", "-1"},
        {"SetFullScreen", "true"},
        {"CaptureScreenshot", "shots/1.png x4"},
        {"Quit", ""},
    };
    // This must be an ASSERT: the loop below indexes calls() up to expected.size(), so a shorter
    // record would be read past its end.
    ASSERT_EQ(headless.calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(headless.calls()[i].name, expected[i].first) << i;
        EXPECT_EQ(headless.calls()[i].argument, expected[i].second) << i;
    }
    EXPECT_EQ(headless.CountOf("Vibrate"), 2);
    EXPECT_EQ(headless.CountOf("Shake"), 0);
    EXPECT_EQ(headless.LastArgument("OpenURL"), "market://details?id=x");
    EXPECT_TRUE(p->fullScreen());
    EXPECT_TRUE(p->quitRequested());
    EXPECT_EQ(headless.screenSleepTimeout(), PlatformServices::kNeverSleep);

    // The refusal changes the result and logs an error, but the call still counts, so OpenURL goes
    // from 1 to 2.
    headless.SetOpenURLResult(false);
    EXPECT_FALSE(p->OpenURL("https://example.org"));
    EXPECT_EQ(log->ErrorCount(), 2) << "a refused URL is logged";
    EXPECT_EQ(headless.CountOf("OpenURL"), 2);
    Log::RemoveSink(log);
}

// A long headless run asks for a vibration a shot: the record keeps the recent calls in order
// and counts all of them, at a size that does not grow with the run.
TEST(PlatformHeadless, TheRecordOfALongRunKeepsItsSize) {
    HeadlessPlatform headless;
    constexpr int kShots = 100000;
    for (int i = 0; i < kShots; ++i) {
        headless.Vibrate();
        // True for i = 0, 1000, ... 99000, so 100 URLs are opened, which is kShots / 1000.
        if (i % 1000 == 0)
            headless.OpenURL("https://example.org/" + std::to_string(i));
    }
    const std::vector<PlatformCall> calls = headless.calls();
    ASSERT_EQ(calls.size(), HeadlessPlatform::kRecentCalls);
    EXPECT_EQ(calls.back().name, "Vibrate");
    EXPECT_EQ(headless.CountOf("Vibrate"), kShots);
    EXPECT_EQ(headless.CountOf("OpenURL"), kShots / 1000);
    // The count and the last argument outlive the ring's entries: this URL is found although the
    // loop below sees no OpenURL among the recent calls. Vibrations 99001 to 99999 came after it,
    // so that holds only while kRecentCalls is at most 999.
    EXPECT_EQ(headless.LastArgument("OpenURL"), "https://example.org/99000");
    // The ring holds the last ones, oldest first: the newest URL sits 1000 vibrations back.
    int urls = 0;
    for (const PlatformCall& c : calls)
        urls += c.name == "OpenURL";
    EXPECT_EQ(urls, 0);
    headless.OpenURL("https://example.org/last");
    EXPECT_EQ(headless.calls().back().argument, "https://example.org/last");
    EXPECT_EQ(headless.calls().front().name, "Vibrate");
    // Clearing resets the running counts too, not just the recent calls.
    headless.ClearCalls();
    EXPECT_TRUE(headless.calls().empty());
    EXPECT_EQ(headless.CountOf("Vibrate"), 0);
}

TEST(PlatformHeadless, PathCombinePutsOneSeparatorBetween) {
    struct Case {
        std::string_view a, b, joined;
    };
    // Separators at the joint collapse to one "/", while an empty side adds none. A trailing
    // backslash is replaced as well, but the one inside "C:\Gun" stays.
    const Case cases[] = {
        {"data", "file.png", "data/file.png"},
        {"data/", "file.png", "data/file.png"},
        {"data", "/file.png", "data/file.png"},
        {"data//", "//x/y", "data/x/y"},
        {"", "file.png", "file.png"},
        {"data", "", "data"},
        {"/", "etc", "/etc"},
        {"C:\\Gun\\", "1.png", "C:\\Gun/1.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathCombine(c.a, c.b), c.joined) << "'" << c.a << "' + '" << c.b << "'";
}

} // namespace
} // namespace engine
