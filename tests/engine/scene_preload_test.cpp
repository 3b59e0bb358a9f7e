// Preparing a scene loaded in the background: which images its file starts with (active
// objects, enabled components, template instances and their overrides), handing them decoded to
// a renderer that keeps textures before the swap, the renderer's draw states stepped meanwhile,
// and nothing at all for the headless renderer. Also the CPU mip levels renderers upload.
#include "engine/core/world.h"
#include "engine/image/mip_chain.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_preloader.h"
#include "engine/scene/scene_resources.h"
#include "engine/ui/image.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

// A backend that keeps textures: notes each image it is handed and counts draw-state steps.
class RecordingRenderer final : public Renderer {
public:
    struct Call {
        const Sprite* sprite;
        bool mipmaps;
        bool decoded; // the pixels were there when handed over
    };
    std::map<std::string, Call> preloaded;
    int steps = 0;
    static constexpr int kSteps = 3;

    bool keepsTextures() const override { return true; }
    bool Preload(const Sprite& sprite, bool mipmaps) override {
        preloaded[sprite.path()] = {&sprite, mipmaps, sprite.HasPixels()};
        return true;
    }
    bool PrepareDrawStates() override { return ++steps < kSteps; }

protected:
    void Submit(World&, const RenderFrame&, RenderStats&) override {}
};

// Scene "Next": what its first frame can draw, and what it cannot.
constexpr const char* kNext = R"({"scene": "Next", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Menu", "components": [{"type": "RectTransform"},
                                    {"type": "Image", "sprite": "Texture/MenuBackground"}],
     "children": [{"name": "Later", "active": false, "components": [
                     {"type": "RectTransform"}, {"type": "Image", "sprite": "Texture/TitleLogo"}]},
                  {"name": "Off", "components": [{"type": "RectTransform"},
                     {"type": "Image", "enabled": false, "sprite": "Texture/BackButtonOff"}]},
                  {"name": "Same", "components": [{"type": "RectTransform"},
                     {"type": "Image", "sprite": "Texture/Concrete"}]}]},
    {"template": "Badge", "name": "Badge1",
     "overrides": {"Image": {"sprite": "Texture/YesButtonOff"}}},
    {"template": "Badge", "name": "Badge2", "active": false,
     "overrides": {"Image": {"sprite": "Texture/NoButtonOff"}}}]},
  {"name": "Wall", "components": [{"type": "MeshRenderer", "texture": "Texture/Concrete"}]}
]})";
constexpr const char* kBadge = R"({"template": "Badge", "object": {"name": "Badge",
  "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "Texture/ExitButtonOff"}],
  "children": [{"name": "Icon", "components": [{"type": "RectTransform"},
                  {"type": "Image", "sprite": "Texture/CartridgeFull"}]}]}})";

class ScenePreloadTest : public ::testing::Test {
protected:
    ScenePreloadTest() {
        h.scenes()->RegisterSceneText("Next", kNext);
        EXPECT_TRUE(h.scenes()->templates().AddFromText("Badge", kBadge));
    }
    ScenePreloader& preloader() { return *h.world().GetSystem<ScenePreloader>(); }
    std::shared_ptr<AsyncSceneLoad> HeldLoad() {
        auto load = h.scenes()->LoadSceneAsync("Next");
        load->allowSceneActivation = false;
        return load;
    }

    test::Harness h;
};

TEST_F(ScenePreloadTest, TheFilesStartingImagesAreCollectedOnce) {
    const SceneRecipe* recipe = nullptr;
    auto load = HeldLoad();
    ASSERT_TRUE(h.StepUntil([&] { return h.scenes()->ReadyBackgroundLoad(recipe) != nullptr; }));
    std::vector<std::string> found;
    for (const SceneResourceUse& use :
         CollectStartingResources(*recipe, &h.scenes()->templates(), typeid(Sprite)))
        found.push_back(use.path + " " + use.component->name);
    // Not the inactive object, the disabled image, the template's sprite its instance
    // overrides, nor anything of the inactive instance.
    const std::vector<std::string> expected = {
        "Texture/MenuBackground Image",  "Texture/Concrete Image",
        "Texture/CartridgeFull Image",   "Texture/YesButtonOff Image",
        "Texture/Concrete MeshRenderer",
    };
    EXPECT_EQ(found, expected);
}

TEST_F(ScenePreloadTest, HeldLoadsImagesAreDecodedAndHandedOverBeforeTheSwap) {
    auto& renderer = h.world().AddSystemAs<Renderer, RecordingRenderer>();
    auto load = HeldLoad();
    ASSERT_TRUE(h.StepUntil([&] { return preloader().preloaded() == 4; }));
    EXPECT_EQ(preloader().pending(), 0u);
    ASSERT_EQ(renderer.preloaded.size(), 4u);
    for (const auto& [path, call] : renderer.preloaded)
        EXPECT_TRUE(call.decoded) << path << ": decoded on the worker";
    // Mipmaps for the image a mesh samples, even though an Image shows it too.
    EXPECT_TRUE(renderer.preloaded.at("Texture/Concrete").mipmaps);
    EXPECT_FALSE(renderer.preloaded.at("Texture/MenuBackground").mipmaps);
    EXPECT_EQ(renderer.steps, RecordingRenderer::kSteps) << "stepped until done, then left";
    EXPECT_NE(h.scenes()->activeSceneName(), "Next") << "still held";

    // The built scene uses the very sprites handed over (the cache's), so nothing is made again.
    load->allowSceneActivation = true;
    h.Step();
    ASSERT_EQ(h.scenes()->activeSceneName(), "Next");
    const Image* menu = h.Find("Canvas/Menu")->GetComponent<Image>();
    EXPECT_EQ(menu->sprite.get(), renderer.preloaded.at("Texture/MenuBackground").sprite);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(ScenePreloadTest, FixedStepRunsFinishEveryImageInTheFrameTheSwapIsAllowed) {
    auto& renderer = h.world().AddSystemAs<Renderer, RecordingRenderer>();
    auto load = HeldLoad();
    // The preparation starts in the frame the read is seen ready; the swap is allowed at once,
    // while the worker may still be decoding.
    ASSERT_TRUE(h.StepUntil([&] { return load->progress >= 0.9f; }));
    load->allowSceneActivation = true;
    h.Step();
    EXPECT_EQ(h.scenes()->activeSceneName(), "Next");
    EXPECT_EQ(renderer.preloaded.size(), 4u);
    EXPECT_EQ(renderer.steps, RecordingRenderer::kSteps);
    EXPECT_EQ(preloader().pending(), 0u);
}

TEST_F(ScenePreloadTest, ARendererThatKeepsNoTexturesGetsNothingAndNothingIsDecoded) {
    h.world().AddSystemAs<Renderer, HeadlessRenderer>();
    auto load = HeldLoad();
    ASSERT_TRUE(h.StepUntil([&] { return load->progress >= 0.9f; }));
    h.Step(5);
    EXPECT_EQ(preloader().preloaded(), 0);
    EXPECT_EQ(preloader().pending(), 0u);
    load->allowSceneActivation = true;
    h.Step();
    ASSERT_EQ(h.scenes()->activeSceneName(), "Next");
    EXPECT_FALSE(h.Find("Canvas/Menu")->GetComponent<Image>()->sprite->HasPixels());
}

TEST(MipChainTest, EachLevelHalvesAndAveragesItsBlocks) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint8_t> in; // one channel shown; all four carry it
        int outWidth, outHeight;
        std::vector<std::uint8_t> out;
    };
    const Case cases[] = {
        {"2x2 to its mean, rounded", 2, 2, {1, 2, 2, 2}, 1, 1, {2}},
        {"4x2 in two blocks", 4, 2, {0, 0, 255, 255, 0, 0, 255, 255}, 2, 1, {0, 255}},
        {"odd side: the last column is left out", 3, 2, {10, 20, 99, 30, 40, 99}, 1, 1, {25}},
        {"a column of 1 averages along its length", 1, 4, {0, 100, 200, 200}, 1, 2, {50, 200}},
        {"a row of 1", 2, 1, {0, 3}, 1, 1, {2}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> in;
        for (std::uint8_t v : c.in)
            in.insert(in.end(), {v, v, v, v});
        int w = c.width, h = c.height;
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(HalveImage(in, w, h, out)) << c.what;
        EXPECT_EQ(w, c.outWidth) << c.what;
        EXPECT_EQ(h, c.outHeight) << c.what;
        std::vector<std::uint8_t> expected;
        for (std::uint8_t v : c.out)
            expected.insert(expected.end(), {v, v, v, v});
        EXPECT_EQ(out, expected) << c.what;
    }
    // Nothing below 1x1, and a buffer that is not the size said is refused.
    std::vector<std::uint8_t> out, one(4, 7), short3(8, 0);
    int w = 1, h = 1;
    EXPECT_FALSE(HalveImage(one, w, h, out));
    w = 2, h = 2;
    EXPECT_FALSE(HalveImage(short3, w, h, out));
    EXPECT_EQ(w, 2);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace engine
