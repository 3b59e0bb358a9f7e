// ConsentRun: one run of the game with the consent module: a headless world whose preferences
// live in a folder the test chooses (so a second run can read what the first one stored), the
// module configured in code, and optionally the consent flow in a scene object.
#pragma once

#include "engine/core/world.h"
#include "engine/scene/world_setup.h"
#include "game/ads/gdpr_script.h"
#include "game/game_types.h"
#include "sdk/consent/consent_module.h"
#include "tests/support/harness.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace game::test {

/// A fresh preferences folder, removed with the object.
class PrefsFolder {
public:
    PrefsFolder() {
        static std::atomic<int> counter{0};
        std::error_code ec;
        path = (std::filesystem::temp_directory_path(ec) /
                fmt::format("gunstand-consent-{}-{}", ::getpid(), counter.fetch_add(1)))
                   .string();
        std::filesystem::remove_all(path, ec);
    }
    ~PrefsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    PrefsFolder(const PrefsFolder&) = delete;
    PrefsFolder& operator=(const PrefsFolder&) = delete;
    std::string path;
};

/// A player inside the area, quick callbacks raised on the module's own thread.
inline sdk::ConsentConfig InsideArea() {
    sdk::ConsentConfig c;
    c.inEEA = true;
    c.updateSeconds = 0.1;
    c.loadSeconds = 0.1;
    c.callbacksOffMainThread = true;
    return c;
}

class ConsentRun {
public:
    /// A world with the standard systems (preferences in `prefsDir`) and a module from `config`.
    ConsentRun(const std::string& prefsDir, const sdk::ConsentConfig& config) {
        RegisterGameTypes();
        h_ = std::make_unique<engine::test::Harness>(engine::test::Harness::Systems::None);
        engine::AddStandardSystems(
            world(), engine::WorldSetup::ForContent(GUNSTAND_SOURCE_DIR "/content",
                                                    {GUNSTAND_SOURCE_DIR "/content"}, prefsDir));
        module_ = &world().AddSystem<sdk::ConsentModule>(world(), config);
    }

    engine::test::Harness& h() { return *h_; }
    engine::World& world() { return h_->world(); }
    sdk::ConsentModule& module() { return *module_; }

    /// Adds the consent flow on an object "GDPR"; it starts at the next frame.
    GDPRScript& AddFlow() { return world().CreateObject("GDPR").AddComponent<GDPRScript>(); }
    /// True while the form is on screen (the module says so and its overlay is shown).
    bool FormShown() {
        const bool objectShown = world().Find(sdk::ConsentFormView::kOverlayName) != nullptr;
        EXPECT_EQ(objectShown, module_->IsFormShowing()) << "the module and the screen disagree";
        return objectShown;
    }
    /// Runs frames until the form is up or `seconds` passed; true when it is up.
    bool WaitForForm(float seconds = 1.0f) {
        for (float t = 0.0f; t < seconds && !FormShown(); t += h_->dt())
            h_->Step();
        return FormShown();
    }

private:
    std::unique_ptr<engine::test::Harness> h_;
    sdk::ConsentModule* module_ = nullptr;
};

} // namespace game::test
