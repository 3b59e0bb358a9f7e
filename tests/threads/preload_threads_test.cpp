// A scene's images decoded on the preloader's worker while the main thread runs frames, decodes
// and frees the same sprites itself, and tears the world down mid-way; its clips and sounds read
// on the file worker while the main thread loads some of them itself (also run under
// ThreadSanitizer, the tsan preset).
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_preloader.h"
#include "engine/scene/world_setup.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace game::test {
namespace {

// Keeps textures as far as the preloader can tell; the images handed over are only counted.
class CountingRenderer final : public engine::Renderer {
public:
    int handed = 0;
    bool keepsTextures() const override { return true; }
    bool Preload(const engine::Sprite& sprite, bool) override {
        ++handed;
        sprite.ReleasePixels();
        return true;
    }

protected:
    void Submit(engine::World&, const engine::RenderFrame&, engine::RenderStats&) override {}
};

class PreloadThreadsTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(h().scenes()->LoadSceneNow("Splash"));
        renderer_ = &world().AddSystemAs<engine::Renderer, CountingRenderer>();
    }
    CountingRenderer* renderer_ = nullptr;
};

TEST_F(PreloadThreadsTest, ImagesDecodedOffThreadWhileTheMainThreadUsesTheSameSprites) {
    auto* resources = world().GetSystem<engine::Resources>();
    auto* preloader = world().GetSystem<engine::ScenePreloader>();
    ASSERT_NE(preloader, nullptr);
    // Shared by the splash and GamePlay: decoded and freed here while the worker decodes it.
    auto shared = resources->Load<engine::Sprite>("Texture/CartridgeFull");
    ASSERT_NE(shared, nullptr);
    auto load = h().scenes()->LoadSceneAsync("GamePlay");
    load->allowSceneActivation = false;
    ASSERT_TRUE(h().StepUntil([&] {
        shared->Decode();
        shared->ReleasePixels();
        return load->progress >= 0.9f && preloader->preloaded() > 0 && preloader->pending() == 0;
    }));
    EXPECT_EQ(renderer_->handed, preloader->preloaded());
    load->allowSceneActivation = true;
    ASSERT_TRUE(h().StepUntil([&] { return load->isDone; }));
    EXPECT_EQ(h().scenes()->activeSceneName(), "GamePlay");
}

TEST_F(PreloadThreadsTest, ClipsReadOffThreadWhileTheMainThreadLoadsSomeOfThemItself) {
    auto* resources = world().GetSystem<engine::Resources>();
    auto* preloader = world().GetSystem<engine::ScenePreloader>();
    auto load = h().scenes()->LoadSceneAsync("GamePlay");
    load->allowSceneActivation = false;
    // Whichever thread reads a file first, one object is cached for it and the scene uses it.
    std::shared_ptr<const engine::AudioClip> crack;
    std::shared_ptr<const engine::AnimationClip> idle;
    ASSERT_TRUE(h().StepUntil([&] {
        if (!crack)
            crack = resources->Load<engine::AudioClip>("Sound/ScreenCrack");
        if (!idle)
            idle = resources->Load<engine::AnimationClip>("clips/Gun08_Idle");
        return preloader->Prepared(*load) && preloader->pending() == 0;
    }));
    EXPECT_GT(preloader->filesPreloaded(), 20);
    EXPECT_EQ(resources->Load<engine::AudioClip>("Sound/ScreenCrack"), crack);
    EXPECT_EQ(resources->Load<engine::AnimationClip>("clips/Gun08_Idle"), idle);
    load->allowSceneActivation = true;
    ASSERT_TRUE(h().StepUntil([&] { return load->isDone; }));
    EXPECT_EQ(h().scenes()->activeSceneName(), "GamePlay");
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PreloadThreadsTest, WorldsTornDownWhileTheirImagesAreDecoded) {
    const std::string prefs = (std::filesystem::temp_directory_path() /
                               ("gunstand-preload-threads-" + std::to_string(::getpid())))
                                  .string();
    for (int round = 0; round < 8; ++round) {
        auto other = std::make_unique<engine::World>();
        engine::AddStandardSystems(
            *other, engine::WorldSetup::ForContent(
                        GUNSTAND_SOURCE_DIR "/content",
                        {GUNSTAND_SOURCE_DIR "/content", GUNSTAND_BINARY_DIR "/assets"}, prefs));
        other->AddSystemAs<engine::Renderer, CountingRenderer>();
        auto load = other->GetSystem<engine::SceneManager>()->LoadSceneAsync("GamePlay");
        load->allowSceneActivation = false;
        // Frames until the read is in and the worker starts on the images, then a few more on
        // odd rounds; the world goes with the worker likely mid-way.
        for (int i = 0; i < 2000 && load->progress < 0.9f; ++i) {
            other->Step(1.0f / 60.0f);
            std::this_thread::yield();
        }
        for (int frame = 0; frame < round % 2 * 2; ++frame)
            other->Step(1.0f / 60.0f);
        other.reset();
        h().Step();
    }
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
}

} // namespace
} // namespace game::test
