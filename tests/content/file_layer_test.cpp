// Every file the shipped game reads goes through the engine's file layer (which a phone backs
// with SDL_RWops over its packaged assets): a recording reader sees the scene, its templates,
// animation clips, sprites, sounds and a script being read, and a reader that fails them all
// leaves the game reporting what is missing instead of reading around the layer.
#include "engine/automation/script_player.h"
#include "engine/platform/file_reader.h"
#include "engine/scene/world_setup.h"
#include "game/game_types.h"
#include "sdk/consent/consent_module.h"
#include "tests/content/gameplay_content.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace game::test {
namespace {

// A path join: std::string's operator+ on the long literal trips g++ 12's -Warray-bounds.
const std::string kScript =
    (std::filesystem::path(GUNSTAND_SOURCE_DIR) / "content/scripts/gameplay.txt").string();

class RecordingReader final : public engine::FileReader {
public:
    explicit RecordingReader(bool fail) : fail_(fail) {}
    bool Read(const std::string& path, std::string& out) const override {
        Note(path);
        return !fail_ && std_.Read(path, out);
    }
    bool Exists(const std::string& path) const override {
        Note(path);
        return !fail_ && std_.Exists(path);
    }
    // True when some path asked for ends with `suffix`.
    bool Saw(const std::string& suffix) const {
        std::lock_guard lock(mutex_);
        return std::any_of(paths_.begin(), paths_.end(), [&](const std::string& p) {
            return p.size() >= suffix.size() &&
                   p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0;
        });
    }

private:
    void Note(const std::string& path) const {
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
    }
    bool fail_;
    engine::StdFileReader std_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> paths_;
};

// Installs a reader for one test and puts the standard one back.
struct ReaderScope {
    explicit ReaderScope(std::shared_ptr<const engine::FileReader> r) {
        engine::InstallFileReader(std::move(r));
    }
    ~ReaderScope() { engine::InstallFileReader(nullptr); }
};

// The reader goes in before the world is made: its set-up reads files too (templates, config).
std::unique_ptr<engine::test::Harness> MakeHarness() {
    game::RegisterGameTypes();
    return std::make_unique<engine::test::Harness>();
}

TEST(FileLayerTest, TheShippedGameReadsEveryKindOfFileThroughTheLayer) {
    auto reader = std::make_shared<RecordingReader>(false);
    ReaderScope scope(reader);
    auto h = MakeHarness();
    double ms = 0.0;
    ASSERT_TRUE(LoadGamePlayTimed(h->world(), ms));
    h->Step(2);
    engine::ScriptPlayer script;
    ASSERT_TRUE(script.LoadFile(kScript));
    struct Kind {
        const char* what;
        const char* suffix;
    };
    const Kind kinds[] = {
        {"scene", "/scenes/GamePlay.json"},
        {"template", "/templates/Casing.json"},
        {"animation clip", ".anim.json"},
        {"sprite", ".png"},
        {"sound", ".wav"},
        {"script", "/scripts/gameplay.txt"},
    };
    for (const Kind& k : kinds)
        EXPECT_TRUE(reader->Saw(k.suffix))
            << "no " << k.what << " (" << k.suffix << ") was read through the file layer";
}

TEST(FileLayerTest, WhatTheLayerCannotReadIsMissingNotReadAroundIt) {
    ReaderScope scope(std::make_shared<RecordingReader>(true));
    auto h = MakeHarness();
    double ms = 0.0;
    EXPECT_FALSE(LoadGamePlayTimed(h->world(), ms)) << "the scene was read around the layer";
    engine::ScriptPlayer script;
    EXPECT_FALSE(script.LoadFile(kScript));
    EXPECT_GT(h->ErrorCount(), 0);
}

// A phone's package: files read by relative path under "apk/", never listable. The content index
// is the one the build wrote; anything asked for outside the package fails.
class PackageReader final : public engine::FileReader {
public:
    bool Read(const std::string& path, std::string& out) const override {
        const std::string real = RealPath(path);
        return !real.empty() && std_.Read(real, out);
    }
    bool Exists(const std::string& path) const override {
        const std::string real = RealPath(path);
        return !real.empty() && std_.Exists(real);
    }

private:
    static std::string RealPath(const std::string& path) {
        namespace fs = std::filesystem;
        for (const auto& [from, to] :
             {std::pair<std::string, fs::path>{"apk/content/content-index.txt",
                                               fs::path(GUNSTAND_BINARY_DIR) / "content-index.txt"},
              {"apk/content/", fs::path(GUNSTAND_SOURCE_DIR) / "content"},
              {"apk/assets/", fs::path(GUNSTAND_BINARY_DIR) / "assets"}})
            if (path.compare(0, from.size(), from) == 0)
                return from.back() == '/' ? (to / path.substr(from.size())).string() : to.string();
        return {};
    }
    engine::StdFileReader std_;
};

// The shipped game starts from a package that cannot be listed: its templates (the guns too) are
// found through the content index the build wrote, so that index lists every one of them.
TEST(FileLayerTest, TheShippedGamePlaysFromAPackageThatCannotBeListed) {
    ReaderScope scope(std::make_shared<PackageReader>());
    game::RegisterGameTypes();
    engine::test::Harness h(engine::test::Harness::Systems::None);
    const std::string prefs =
        (std::filesystem::path(GUNSTAND_BINARY_DIR) / "test-user" / "package-prefs").string();
    engine::AddStandardSystems(h.world(), engine::WorldSetup::ForContent(
                                              "apk/content", {"apk/content", "apk/assets"}, prefs));
    sdk::AdServices::AddTo(h.world(), "apk/content/config/ads.json");
    sdk::ConsentModule::AddTo(h.world(), "apk/content/config/consent.json");
    auto* scenes = h.world().GetSystem<engine::SceneManager>();
    ASSERT_NE(scenes, nullptr);
    ASSERT_TRUE(scenes->LoadSceneNow("GamePlay"));
    EXPECT_EQ(MissingGameplayContent(h.world()), "");
    h.Step(30);
    EXPECT_EQ(h.ErrorCount(), 0) << UnexpectedErrors(h.log());
    EXPECT_GT(scenes->templates().size(), 20u);
}

} // namespace
} // namespace game::test
