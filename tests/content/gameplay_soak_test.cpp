// The soak: a seeded random player over the shipped game from its first scene (the splash with
// the consent form, the loading screen, the menus and the HUD with the banner and the paced
// interstitials, the settings' Privacy control) for a number of frames, with every invariant of
// the random-play tests checked after each frame, plus: at most one gun shown, the world's total
// object count bounded, no error line at all. Beyond the frenzy test's taps and holds, it works
// the view and stand axes, the arrow and WASD keys, holds on any control, taps anywhere (covered
// spots, between controls), waits (through an ad's countdown), other frame times and screen
// sizes, live resizes (a new size each frame, a control held through them) and focus lost (every
// press let go at once, the sound paused) and two fingers at once (one holding a control, the
// other dragging or tapping). A failure prints the seed and the last actions.
//
//   scripts/soak 1000000 7        (frames, seed: GUNSTAND_SOAK_FRAMES, GUNSTAND_SOAK_SEED)
// prints frames, time, peak RSS and the object count over the run.
#include "tests/content/random_play.h"

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "sdk/consent/consent_form_view.h"
#include "tests/content/shot_tally.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

std::int64_t EnvNumber(const char* name, std::int64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

long PeakRssKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident set now (a creep shows as steps here, where the peak only says the highest).
long CurrentRssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

class GamePlaySoakTest : public RandomPlayTest {
protected:
    bool StartsAtFirstScene() const override { return true; }

    std::string Broken() override {
        if (std::string broken = RandomPlayTest::Broken(); !broken.empty())
            return broken;
        int shown = 0;
        for (Player* p : world().FindObjectsOfType<Player>())
            shown += p->isActiveAndEnabled();
        if (shown > 1)
            return std::to_string(shown) + " guns shown at once";
        if (world().objectCount() > kMaxObjects)
            return "objects pile up: " + std::to_string(world().objectCount()) + " in the world";
        return {};
    }

    void Note(std::string line) {
        last_.push_back(std::to_string(world().time().frameCount) + ": " + std::move(line));
        if (last_.size() > 40)
            last_.pop_front();
    }
    std::string Story(std::uint32_t seed) const {
        std::string out = "seed " + std::to_string(seed) +
                          " (GUNSTAND_SOAK_SEED=" + std::to_string(seed) +
                          " replays it); the last actions:\n";
        for (const std::string& line : last_)
            out += "  " + line + "\n";
        return out;
    }

    static constexpr std::size_t kMaxObjects = 6000;
    // Fingers of the two-finger action, apart from the script's own (finger 0).
    static constexpr int kHoldFinger = 1, kOtherFinger = 2;
    std::deque<std::string> last_;
};

TEST_F(GamePlaySoakTest, RandomPlayHoldsEveryInvariantFrameAfterFrame) {
    const auto frames = EnvNumber("GUNSTAND_SOAK_FRAMES", 30000);
    const ShotTally& tally = ShotTally::AddTo(world());
    const auto seed = static_cast<std::uint32_t>(EnvNumber("GUNSTAND_SOAK_SEED", 20261224));
    std::mt19937 pick(seed);
    const auto chance = [&](float p) { return std::uniform_real_distribution<float>()(pick) < p; };
    const auto between = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(pick);
    };
    const auto any = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(pick);
    };
    const char* keys[] = {"Space", "R",    "Q", "E", "M", "Escape", "Left",   "Right",
                          "Up",    "Down", "W", "A", "S", "D",      "Return", "Tab"};
    const char* axes[] = {"Horizontal", "Vertical"};
    const struct {
        int w, h;
    } screens[] = {{1920, 1080}, {1280, 720}, {2400, 1080}, {1080, 2400}, {1024, 768},
                   {800, 1280},  {320, 180},  {1, 1},       {16000, 9000}};
    const float frameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f, 0.1f, 0.25f};

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::size_t> objectTrend;
    std::vector<long> rssTrend; // MiB, at each sample
    // What the run met, for its summary: a soak that never saw the form or an ad proves little.
    std::map<std::string, int> met;
    bool adWasUp = false, formWasUp = false;
    const std::int64_t startFrame = world().time().frameCount;
    std::int64_t nextSample = 0;
    auto& audio = *world().GetSystem<engine::AudioSystem>();
    // A frame within an action (a live resize, the return of focus), checked as every frame is.
    const auto stepAndCheck = [&] {
        before_ = CurrentShown();
        h().Step();
        const std::string broken = Broken();
        ASSERT_EQ(broken, "") << Story(seed);
    };
    while (world().time().frameCount - startFrame < frames) {
        std::vector<engine::SceneObject*> controls = Reachable();
        // A player who said Yes to quitting is gone; the quit path is checked once at the end.
        std::erase_if(controls, [](auto* o) { return o->name() == "YesButton"; });
        const float roll = between(0.0f, 1.0f);
        engine::Overlay* modal = world().GetSystem<engine::UiSystem>()->ModalOverlay();
        if (modal && chance(0.1f)) {
            // The back key on the form or the ad: it closes either, never a screen below.
            ++met["back key on " + modal->gameObject().name()];
            Note("back key on " + modal->gameObject().name());
            h().Key("Escape");
        } else if (roll < 0.30f && !controls.empty()) {
            engine::SceneObject* c = controls[any(controls.size())];
            Note("tap " + c->name());
            ++met[c->name()];
            h().Click(c->name());
        } else if (roll < 0.45f && !controls.empty()) {
            // A hold on any control: fire, the stand's rotate buttons, a menu button.
            engine::SceneObject* c = controls[any(controls.size())];
            const glm::vec2 at = h().ReferencePointOf(*c);
            const float seconds = between(0.05f, 2.0f);
            Note("hold " + c->name() + " " + std::to_string(seconds) + " s");
            h().PointerDown(at.x, at.y);
            h().Advance(seconds);
            h().PointerUp(at.x, at.y);
            lockedSince_ = world().time().unscaledTime;
        } else if (roll < 0.55f) {
            const char* key = keys[any(std::size(keys))];
            Note(std::string("key ") + key);
            h().Key(key);
        } else if (roll < 0.63f) {
            const char* axis = axes[any(std::size(axes))];
            const float value = chance(0.3f) ? 0.0f : between(-1.0f, 1.0f);
            Note(std::string("axis ") + axis + " " + std::to_string(value));
            h().Axis(axis, value);
        } else if (roll < 0.73f) {
            // Anywhere: covered spots, gaps between controls, the stage.
            const float x = between(0.0f, 1920.0f), y = between(0.0f, 1080.0f);
            Note("tap at " + std::to_string(x) + "," + std::to_string(y));
            h().Tap(x, y);
        } else if (roll < 0.79f) {
            const float x = between(200.0f, 1700.0f), y = between(200.0f, 900.0f);
            Note("drag from " + std::to_string(x) + "," + std::to_string(y));
            h().TouchBegin(x, y);
            h().TouchMove(x + between(-400.0f, 400.0f), y + between(-200.0f, 200.0f));
            h().TouchEnd();
        } else if (roll < 0.81f) {
            const auto s = screens[any(std::size(screens))];
            Note("screen " + std::to_string(s.w) + "x" + std::to_string(s.h));
            world().screen().width = s.w;
            world().screen().height = s.h;
        } else if (roll < 0.83f) {
            const float dt = frameTimes[any(std::size(frameTimes))];
            Note("frame time " + std::to_string(dt));
            h().SetDt(dt);
        } else if (roll < 0.85f) {
            // A player who looks away: long enough for an ad's countdown to run out.
            const float seconds = between(0.5f, 7.0f);
            Note("wait " + std::to_string(seconds) + " s");
            h().Advance(seconds);
        } else if (roll < 0.865f) {
            // Focus lost, as the window loop feeds it: every press let go at once (often in
            // the middle of a hold), the sound paused and no frame while away; back with a
            // frame of 1/60 s, and sometimes the mouse's own late release of the old hold.
            const bool holding = !controls.empty() && chance(0.6f);
            glm::vec2 at(0.0f);
            if (holding) {
                engine::SceneObject* c = controls[any(controls.size())];
                at = h().ReferencePointOf(*c);
                Note("hold " + c->name() + ", then focus lost");
                h().PointerDown(at.x, at.y);
                h().Advance(between(0.02f, 0.6f));
            } else {
                Note("focus lost");
            }
            ++met["focus lost"];
            h().input()->ReleaseAll();
            audio.device().SetAllPaused(true);
            audio.device().SetAllPaused(false);
            const float dt = h().dt();
            h().SetDt(1.0f / 60.0f);
            stepAndCheck();
            h().SetDt(dt);
            if (HasFatalFailure())
                return;
            if (holding && chance(0.5f))
                h().PointerUp(at.x, at.y);
            lockedSince_ = world().time().unscaledTime;
        } else if (roll < 0.87f && !controls.empty()) {
            // Two fingers, as on a phone: one holds a control (fire, rotate) while the other
            // drags the view or taps; they lift in either order, or the system cancels both.
            engine::Input& in = *h().input();
            engine::SceneObject* c = controls[any(controls.size())];
            const glm::vec2 held = world().GetSystem<engine::UiSystem>()->ControlCenter(*c);
            const glm::vec2 other(between(0.0f, static_cast<float>(world().screen().width)),
                                  between(0.0f, static_cast<float>(world().screen().height)));
            const int frames = 1 + static_cast<int>(any(40));
            const bool cancel = chance(0.15f), holdLiftsFirst = chance(0.5f);
            Note("two fingers: hold " + c->name() + ", the other from " + std::to_string(other.x) +
                 "," + std::to_string(other.y) + " over " + std::to_string(frames) + " frames" +
                 (cancel ? ", cancelled" : ""));
            ++met["two fingers"];
            in.InjectTouchBegin(kHoldFinger, held);
            stepAndCheck();
            if (HasFatalFailure())
                return;
            in.InjectTouchBegin(kOtherFinger, other);
            const glm::vec2 drag(between(-30.0f, 30.0f), between(-20.0f, 20.0f));
            for (int i = 1; i <= frames; ++i) {
                in.InjectTouchMove(kOtherFinger, other + drag * static_cast<float>(i));
                stepAndCheck();
                if (HasFatalFailure())
                    return;
            }
            if (cancel) {
                in.InjectTouchCancel(kHoldFinger);
                in.InjectTouchCancel(kOtherFinger);
            } else {
                in.InjectTouchEnd(holdLiftsFirst ? kHoldFinger : kOtherFinger);
                stepAndCheck();
                if (HasFatalFailure())
                    return;
                in.InjectTouchEnd(holdLiftsFirst ? kOtherFinger : kHoldFinger);
            }
            lockedSince_ = world().time().unscaledTime;
        } else if (roll < 0.885f) {
            // A live resize: the window's edge dragged over several frames, each a new size,
            // sometimes with a control held through it.
            const bool holding = !controls.empty() && chance(0.4f);
            glm::vec2 at(0.0f);
            if (holding) {
                engine::SceneObject* c = controls[any(controls.size())];
                at = h().ReferencePointOf(*c);
                h().PointerDown(at.x, at.y);
            }
            const int steps = 3 + static_cast<int>(any(18));
            Note("live resize over " + std::to_string(steps) + " frames" +
                 (holding ? " holding a control" : ""));
            ++met["live resizes"];
            for (int i = 0; i < steps; ++i) {
                world().screen().width = 1 + static_cast<int>(any(5000));
                world().screen().height = 1 + static_cast<int>(any(5000));
                stepAndCheck();
                if (HasFatalFailure())
                    return;
            }
            if (holding)
                h().PointerUp(at.x, at.y);
            lockedSince_ = world().time().unscaledTime;
        }
        h().Advance(between(0.0f, 0.5f));
        before_ = CurrentShown();
        h().Step();
        if (world().time().frameCount - startFrame >= nextSample) {
            objectTrend.push_back(world().objectCount());
            rssTrend.push_back(CurrentRssKb() / 1024);
            nextSample += std::clamp<std::int64_t>(frames / 10, 1, 100000);
        }
        const std::string broken = Broken();
        ASSERT_EQ(broken, "") << Story(seed);
        const bool adUp = AdUp();
        met["ads shown"] += adUp && !adWasUp;
        adWasUp = adUp;
        const bool formUp = world().Find(sdk::ConsentFormView::kOverlayName) != nullptr;
        met["consent forms shown"] += formUp && !formWasUp;
        formWasUp = formUp;
    }
    // The quit path: the exit dialog's Yes ends the game with a quit request, no error.
    world().screen() = {};
    h().SetDt(1.0f / 60.0f);
    for (int tries = 0; tries < 20 && !h().platform()->quitRequested(); ++tries) {
        std::vector<engine::SceneObject*> controls = Reachable();
        auto find = [&](const char* name) {
            for (auto* c : controls)
                if (c->name() == name)
                    return c;
            return static_cast<engine::SceneObject*>(nullptr);
        };
        if (auto* yes = find("YesButton"))
            h().Click(yes->name());
        else if (auto* exit = find("ExitButton"))
            h().Click(exit->name());
        else
            h().Key("Escape");
        h().Step(3);
    }
    EXPECT_EQ(ErrorsBesidesOfflineLoads(), "");

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ostringstream trend;
    for (std::size_t n : objectTrend)
        trend << " " << n;
    trend << "; resident MiB over the run:";
    for (long mib : rssTrend)
        trend << " " << mib;
    std::cout << "[soak] seed " << seed << ": " << (world().time().frameCount - startFrame)
              << " frames in " << seconds << " s, peak RSS " << PeakRssKb() / 1024
              << " MiB, objects over the run:" << trend.str() << ", quit "
              << (h().platform()->quitRequested() ? "reached" : "not reached") << ", "
              << tally.shots() << " shots\n[soak] met:";
    for (const char* name :
         {"consent forms shown", "ConsentButton", "DoNotConsentButton", "back key on ConsentForm",
          "ads shown", "AdClose", "AdTap", "AdBanner", "back key on AdFullScreen", "PrivacyButton",
          "focus lost", "live resizes", "two fingers"})
        std::cout << " " << name << " " << met[name] << ";";
    std::cout << "\n";
    EXPECT_GT(met["consent forms shown"], 0) << "the run never met the consent form";
    EXPECT_GT(met["ads shown"], 0) << "the run never met an interstitial";
    EXPECT_GT(tally.shots(), 0) << "the run never reached a gun";
    EXPECT_GT(met["focus lost"], 0);
    EXPECT_GT(met["live resizes"], 0);
    EXPECT_GT(met["two fingers"], 0);
    EXPECT_TRUE(h().platform()->quitRequested()) << "the exit dialog was never reached";
}

} // namespace
} // namespace game::test
