// Draw batching, headless: alike meshes (same mesh, materials alike but for their colour) share
// one instanced draw whatever they are; unlike ones, or blended ones another draw separates in
// the back-to-front order, do not; what no camera sees is not drawn, and what cannot shadow the
// light's box is not drawn into the shadow map. And the render scale's steps and hysteresis.
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scale.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite_renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class RenderBatchTest : public ::testing::Test {
protected:
    RenderBatchTest() : scope(world) {
        RegisterEngineTypes();
        world.screen() = Screen{1280, 720};
        SceneObject& cam = world.CreateObject("Camera");
        cam.transform().SetLocalPosition({0, 1, -10});
        camera = &cam.AddComponent<Camera>();
        renderer = &world.AddSystem<HeadlessRenderer>();
    }
    MeshRenderer& AddMesh(glm::vec3 pos, PrimitiveKind kind = PrimitiveKind::Box,
                          Color color = Color{0.5f, 0.5f, 0.5f, 1}) {
        SceneObject& o = world.CreateObject("Mesh");
        o.transform().SetLocalPosition(pos);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = kind;
        r.material().SetColor("_Color", color);
        return r;
    }
    const RenderFrame& Frame() {
        world.Step(kDt);
        return renderer->frame();
    }
    // The camera's batches: opaque ones, then blended ones.
    std::vector<DrawBatch> CameraBatches(const RenderFrame& f, bool blended) {
        const CameraView& v = f.cameras.at(0);
        const std::uint32_t first = blended ? v.firstBatch + v.opaqueBatches : v.firstBatch;
        const std::uint32_t count = blended ? v.blendedBatches : v.opaqueBatches;
        return {f.batches.begin() + first, f.batches.begin() + first + count};
    }

    World world;
    CurrentWorldScope scope;
    Camera* camera = nullptr;
    HeadlessRenderer* renderer = nullptr;
};

TEST_F(RenderBatchTest, AlikeMeshesShareOneDrawAndEachInstanceKeepsItsPoseAndColour) {
    // A pile of casings, each its own colour (a fade), and the range's walls in another material.
    for (int i = 0; i < 40; ++i)
        AddMesh({0.1f * static_cast<float>(i), 0, 0}, PrimitiveKind::Cylinder,
                Color{1, 0.8f, 0.2f * static_cast<float>(i % 5), 1});
    for (int i = 0; i < 3; ++i)
        AddMesh({static_cast<float>(i), 0, 3}, PrimitiveKind::Box).material().shader =
            ShaderKind::LitMetal;
    const RenderFrame& f = Frame();
    const auto opaque = CameraBatches(f, false);
    ASSERT_EQ(opaque.size(), 2u);
    std::uint32_t cylinders = 0, boxes = 0;
    for (const DrawBatch& b : opaque) {
        ASSERT_NE(b.material, nullptr);
        (b.material->shader == ShaderKind::LitMetal ? boxes : cylinders) = b.count;
    }
    EXPECT_EQ(cylinders, 40u);
    EXPECT_EQ(boxes, 3u);
    // Every instance is one of the gathered items, with its own matrix and main colour.
    for (const DrawBatch& b : opaque)
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            const InstanceData& inst = f.instances[i];
            const auto match =
                std::find_if(f.opaque.begin(), f.opaque.end(), [&](const MeshItem& m) {
                    const Color c = m.material->MainColor();
                    return m.model == inst.model && glm::vec4(c.r, c.g, c.b, c.a) == inst.color;
                });
            EXPECT_NE(match, f.opaque.end());
        }
    // The headless count: the camera's two draws and the shadow map's (one per mesh).
    EXPECT_EQ(f.shadowBatches, 2u);
    EXPECT_EQ(renderer->stats().drawCalls, 4);
    EXPECT_EQ(renderer->stats().instances, 2 * 43);
}

TEST_F(RenderBatchTest, WhatDrawsDifferentlyIsNotBatched) {
    // Each row differs from the first in one thing a draw cannot vary per instance.
    const struct {
        const char* what;
        void (*change)(MeshRenderer&);
    } cases[] = {
        {"mesh", [](MeshRenderer& r) { r.mesh = PrimitiveKind::Sphere; }},
        {"shader", [](MeshRenderer& r) { r.material().shader = ShaderKind::Unlit; }},
        {"tiling",
         [](MeshRenderer& r) {
             r.material().tiling = {2.0f, 1.0f};
         }},
        {"shininess", [](MeshRenderer& r) { r.material().shininess = 5.0f; }},
        {"specColor",
         [](MeshRenderer& r) {
             r.material().SetColor("_SpecColor", Color{1, 0, 0, 1});
         }},
        {"texture",
         [](MeshRenderer& r) {
             r.material().texture = Sprite::Solid(2, 2, Color{1, 1, 1, 1}, "test/tex");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        CurrentWorldScope s(w);
        w.screen() = Screen{640, 360};
        w.CreateObject("Camera").AddComponent<Camera>().transform().SetLocalPosition({0, 0, -8});
        auto& r = w.AddSystem<HeadlessRenderer>();
        for (int i = 0; i < 2; ++i)
            w.CreateObject("A").AddComponent<MeshRenderer>().transform().SetLocalPosition(
                {static_cast<float>(i), 0, 0});
        auto& odd = w.CreateObject("B").AddComponent<MeshRenderer>();
        odd.transform().SetLocalPosition({-1, 0, 0});
        c.change(odd);
        w.Step(kDt);
        EXPECT_EQ(r.frame().cameras[0].opaqueBatches, 2u);
    }
}

TEST_F(RenderBatchTest, BlendedRunsBatchOnlyWhereNothingLiesBetweenThem) {
    // Smoke puffs back to front, a flash (another material) between the far and near ones.
    auto puff = [&](float z) {
        MeshRenderer& r = AddMesh({0, 1, z}, PrimitiveKind::Quad, Color{});
        r.material().shader = ShaderKind::Effect;
        r.material().SetColor("_TintColor", Color{0.6f, 0.6f, 0.6f, 0.3f + 0.01f * z});
        return &r;
    };
    puff(6);
    puff(5);
    MeshRenderer& flash = AddMesh({0, 1, 4}, PrimitiveKind::Quad, Color{});
    flash.material().shader = ShaderKind::Additive;
    puff(3);
    puff(2);
    puff(1);
    const auto blended = CameraBatches(Frame(), true);
    ASSERT_EQ(blended.size(), 3u);
    EXPECT_EQ(blended[0].count, 2u);
    EXPECT_EQ(blended[1].material->shader, ShaderKind::Additive);
    EXPECT_EQ(blended[2].count, 3u);
}

TEST_F(RenderBatchTest, WorldSpritesOfOneImageBatchAndAFlipMirrorsTheirMatrix) {
    const auto image = Sprite::Solid(50, 50, Color{1, 1, 1, 1}, "test/hole");
    for (int i = 0; i < 4; ++i) {
        SceneObject& o = world.CreateObject("Hole");
        o.transform().SetLocalPosition({static_cast<float>(i), 1, 2});
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = image;
        s.flipX = i == 1;
    }
    const RenderFrame& f = Frame();
    const auto blended = CameraBatches(f, true);
    ASSERT_EQ(blended.size(), 1u);
    EXPECT_EQ(blended[0].sprite, image.get());
    EXPECT_EQ(blended[0].material, nullptr);
    ASSERT_EQ(blended[0].count, 4u);
    int mirrored = 0;
    for (std::uint32_t i = blended[0].first; i < blended[0].first + 4; ++i)
        mirrored += f.instances[i].model[0].x < 0.0f;
    EXPECT_EQ(mirrored, 1);
}

TEST_F(RenderBatchTest, OnlyWhatTheCameraOrTheLightsBoxHoldsIsDrawn) {
    AddMesh({0, 0, 0});
    AddMesh({0, 0, -30});  // behind the camera
    AddMesh({200, 0, 40}); // far off to the side
    // Wide and flat, its centre out of view but its edge in it: kept.
    MeshRenderer& wall = AddMesh({30, 0, 5});
    wall.transform().SetLocalScale({58, 1, 1});
    MeshRenderer& ceiling = AddMesh({0, 3, 2});
    ceiling.castShadows = false;
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.cameras[0].opaqueBatches, 1u);
    EXPECT_EQ(f.batches[f.cameras[0].firstBatch].count, 3u);
    // The light's box (16 m across round 5 m ahead of the camera) holds the first box and the
    // wall's near end; the ceiling casts none, and the rest lie outside it.
    ASSERT_EQ(f.shadowBatches, 1u);
    const DrawBatch& casters = f.batches[f.shadowFirstBatch];
    std::vector<float> x;
    for (std::uint32_t i = casters.first; i < casters.first + casters.count; ++i)
        x.push_back(f.instances[i].model[3].x);
    std::sort(x.begin(), x.end());
    EXPECT_EQ(x, (std::vector<float>{0.0f, 30.0f}));
}

TEST(FrustumTest, SpheresInsideTouchingAndOutsideEachPlane) {
    const glm::mat4 vp = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
                         glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const Frustum f(vp);
    const struct {
        glm::vec3 centre;
        float radius;
        bool seen;
    } cases[] = {
        {{0, 0, -10}, 0.1f, true},    {{0, 0, 10}, 1.0f, false},   {{0, 0, -150}, 1.0f, false},
        {{0, 0, -150}, 60.0f, true},  {{20, 0, -10}, 1.0f, false}, {{20, 0, -10}, 15.0f, true},
        {{0, -20, -10}, 1.0f, false}, {{0, 0, 0.5f}, 0.65f, true}, {{0, 0, 0.5f}, 0.45f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.Sees(c.centre, c.radius), c.seen)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
}

// Feeds `seconds` long frames for `duration` seconds of frames; the scale changes counted.
int Feed(RenderScale& s, double seconds, double duration) {
    int changes = 0;
    for (double t = 0.0; t < duration; t += seconds)
        changes += s.AddFrame(seconds);
    return changes;
}

// An adaptive scale brought up to 1 by fast frames (it starts at the middle step), settled.
void AtFullScale(RenderScale& s) {
    s.Configure(0.0f, true);
    for (int frame = 0; frame < 60 * 30 && s.scale() < 1.0f; ++frame)
        s.AddFrame(0.005);
    ASSERT_FLOAT_EQ(s.scale(), 1.0f);
    // The window after a change is not judged: let it and one more (64 frames each) pass.
    for (int frame = 0; frame < 128; ++frame)
        s.AddFrame(0.005);
}

TEST(RenderScaleTest, ChosenScalesAreFixedAndClampedAndAutomaticIsFixedOnHardware) {
    const struct {
        float asked;
        bool software;
        float scale;
        bool adapts;
    } cases[] = {{0.7f, true, 0.7f, false},  {0.2f, true, 0.5f, false}, {3.0f, false, 1.0f, false},
                 {0.0f, false, 1.0f, false}, {0.0f, true, 0.7f, true},  {-1.0f, true, 0.7f, true}};
    for (const auto& c : cases) {
        RenderScale s;
        s.Configure(c.asked, c.software);
        EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.asked;
        EXPECT_EQ(s.adaptive(), c.adapts) << c.asked;
        EXPECT_EQ(Feed(s, 0.1, 20.0), c.adapts ? 1 : 0) << c.asked;
    }
}

TEST(RenderScaleTest, SlowFramesStepDownAtOnceAsFarAsThePixelsShareSays) {
    const struct {
        double frameMs;
        float scale;
    } cases[] = {{15.0, 1.0f}, {18.0, 0.85f}, {30.0, 0.7f},
                 {40.0, 0.6f}, {60.0, 0.5f},  {200.0, 0.5f}};
    for (const auto& c : cases) {
        RenderScale s;
        AtFullScale(s);
        const int changes = Feed(s, c.frameMs / 1000.0, 1.2);
        EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.frameMs << " ms";
        EXPECT_LE(changes, 1) << c.frameMs << " ms";
    }
}

TEST(RenderScaleTest, FastFramesClimbOneStepAtATimeAfterAWait) {
    RenderScale s;
    AtFullScale(s);
    Feed(s, 0.060, 0.6);
    ASSERT_FLOAT_EQ(s.scale(), 0.5f);
    // Plenty of room: back up, but one step per wait, not at once.
    EXPECT_EQ(Feed(s, 0.005, 1.9), 0);
    EXPECT_EQ(Feed(s, 0.005, 0.6), 1);
    EXPECT_FLOAT_EQ(s.scale(), 0.6f);
    Feed(s, 0.005, 30.0);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScaleTest, FramesNearTheBudgetDoNotPumpAndASingleHitchIsIgnored) {
    // Frames whose time is all pixels, 20 ms at full scale: 0.85 holds (14.5 ms), and 1.0 is
    // never tried again, since at 0.85 they have no 20 % of room.
    RenderScale s;
    AtFullScale(s);
    int changes = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        const double ms = 20.0 * static_cast<double>(s.scale() * s.scale());
        // A hitch every two seconds (a scene swapped in, a screenshot).
        changes += s.AddFrame((frame % 120 == 0 ? 150.0 : ms) / 1000.0);
    }
    EXPECT_FLOAT_EQ(s.scale(), 0.85f);
    EXPECT_EQ(changes, 1);
    // A load that comes and goes: each time back at full scale fails, the wait doubles.
    RenderScale t;
    AtFullScale(t);
    changes = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        const double pixels = (frame / 60) % 10 < 5 ? 30.0 : 14.0;
        changes += t.AddFrame(pixels * static_cast<double>(t.scale() * t.scale()) / 1000.0);
    }
    EXPECT_LE(changes, 14) << "two minutes of a changing load";
}

} // namespace
} // namespace engine
