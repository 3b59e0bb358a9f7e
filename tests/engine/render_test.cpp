// Render module, headless: camera mappings, the main camera, primitive meshes and their cache,
// materials from scene fields, and what the frame builder gathers (order, culling of disabled
// and inactive parts, blended sorting).
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// One step of world time in seconds. The shake test counts in these steps: one and then twelve
// more come to 13/60, about 0.217 s.
constexpr float kDt = 1.0f / 60.0f;

// Compares axis by axis, so eps bounds the error on each axis and not the distance between the
// points, and a failure shows which axis is off.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// GoogleTest builds a new fixture for each test, so objects, systems and the screen size never
// carry over from one test to the next.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() : scope(world) {
        // Runs again for each test in the same process, so registering has to stand being
        // repeated. The material test needs it to find MeshRenderer by name in the registry.
        RegisterEngineTypes();
        // The pixel numbers expected below, such as 640 for the middle and 720 for the top edge,
        // follow from this size.
        world.screen() = Screen{1280, 720};
    }
    // Sets the pose and leaves the camera's own settings at their defaults. The perspective test
    // leans on that: it sets a field of view and never touches orthographic.
    Camera& AddCamera(const char* name, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f)) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(pos);
        o.transform().SetLocalEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
    MeshRenderer& AddMesh(const char* name, glm::vec3 pos,
                          PrimitiveKind kind = PrimitiveKind::Box) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(pos);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = kind;
        return r;
    }

    // Must stay declared before scope: members are built in this order and destroyed in reverse,
    // so the scope gets a finished world and ends before that world does.
    World world;
    CurrentWorldScope scope;
};

TEST_F(RenderTest, CameraMappingsRoundTripAndAgreeWithTheRay) {
    struct Case {
        const char* what;
        bool orthographic;
        glm::vec3 position;
        glm::vec3 euler;
    };
    const Case cases[] = {
        {"perspective at the origin", false, {0, 0, 0}, {0, 0, 0}},
        {"perspective turned and raised", false, {2, 3, -10}, {20, 35, 0}},
        {"orthographic turned", true, {1, 1, -5}, {0, -90, 0}},
    };
    // Cameras from earlier cases stay in the world. That does no harm here, since each mapping is
    // asked of the case's own camera.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& cam = AddCamera(c.what, c.position, c.euler);
        cam.orthographic = c.orthographic;
        const Screen& s = world.screen();
        // The screen centre looks straight along the camera's forward.
        const Ray centre = cam.ScreenPointToRay({s.width / 2.0f, s.height / 2.0f});
        ExpectNear(centre.direction, cam.transform().forward());
        // x and y are pixels and z is the depth in world units. The second point is the top right
        // corner, where an error in the scale would show most.
        for (glm::vec3 sp :
             {glm::vec3{0, 0, 5}, glm::vec3{1280, 720, 20}, glm::vec3{100, 600, 1}}) {
            const glm::vec3 w = cam.ScreenToWorldPoint(sp);
            ExpectNear(cam.WorldToScreenPoint(w), sp, 2e-2f);
            // The ray through that pixel passes through the point.
            const Ray ray = cam.ScreenPointToRay({sp.x, sp.y});
            // Projects the point onto the ray, which takes a direction of unit length.
            // GetPoint(along) is then the ray's nearest point to w, so the check below measures
            // how far the ray misses it, wherever the ray starts. The tolerance grows with depth:
            // 0.003 at depth 1, 0.041 at depth 20.
            const float along = glm::dot(w - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), w, 2e-3f * sp.z + 1e-3f);
        }
    }
}

TEST_F(RenderTest, PerspectiveEdgesFollowTheFieldOfView) {
    // No rotation, so the camera looks along +Z and the points below can be read directly as
    // right, up and distance.
    Camera& cam = AddCamera("Cam", {0, 0, 0});
    cam.fieldOfView = 90.0f;
    // At distance 1 a 90° vertical view spans y in [-1, 1]: the top edge of the screen.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 1, 1}).y, 720.0f, 1e-2f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 1}).x, 640.0f, 1e-2f);
    // +X is to the right on the screen; behind the camera the depth is negative.
    EXPECT_GT(cam.WorldToScreenPoint({0.5f, 0, 1}).x, 640.0f);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -3}).z, 0.0f);
}

// A camera with a narrowest shape keeps its width on narrower screens and changes nothing on
// wider ones; picking rays agree with the drawing on every shape.
TEST_F(RenderTest, MinAspectKeepsTheViewsWidthOnNarrowScreens) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = AddCamera("Cam", {0, 0, 0});
        cam.orthographic = ortho;
        cam.fieldOfView = 50.0f;
        cam.minAspect = 16.0f / 9.0f;
        // The aspects are 1.78, 1.33 and 2.22, so one equals minAspect, one is narrower and one is
        // wider. Passing the screen to each call leaves the world's own screen as it is.
        const Screen wide{1280, 720}, tablet{1024, 768}, ultra{1600, 720};
        // The middle of the right edge at depth 4, on the screen whose aspect is exactly
        // minAspect.
        const glm::vec3 right = cam.ScreenToWorldPoint({1280, 360, 4}, wide);
        // The same world point stands at the right edge of the 4:3 screen too.
        EXPECT_NEAR(cam.WorldToScreenPoint(right, tablet).x, 1024.0f, 0.5f);
        // Wider screens are untouched: the vertical view stays what it was.
        const glm::vec3 top = cam.ScreenToWorldPoint({640, 720, 4}, wide);
        EXPECT_NEAR(cam.WorldToScreenPoint(top, ultra).y, 720.0f, 0.5f);
        // Off, the 4:3 screen cuts the sides.
        cam.minAspect = 0.0f;
        // With the vertical view fixed, the point lies 1.78 half heights from the centre. Half the
        // tablet's height is 384 pixels, so it lands near 512 + 683 = 1195, well past the edge at
        // 1024.
        EXPECT_GT(cam.WorldToScreenPoint(right, tablet).x, 1024.0f + 50.0f);
        // Back on before the ray is made, so picking is checked with the widened view and not the
        // plain one. The pixel is off centre on both axes, so a wrong scale on either would show.
        cam.minAspect = 16.0f / 9.0f;
        const Ray ray = cam.ScreenPointToRay({1000, 100}, tablet);
        const glm::vec3 hit = ray.GetPoint(3.0f);
        const glm::vec3 back = cam.WorldToScreenPoint(hit, tablet);
        EXPECT_NEAR(back.x, 1000.0f, 0.5f);
        EXPECT_NEAR(back.y, 100.0f, 0.5f);
        // Each pass removes its camera and steps the world, so the orthographic pass does not
        // start with the perspective camera still in place.
        world.Destroy(&cam.gameObject());
        world.Step(0.016f);
    }
}

TEST_F(RenderTest, MainCameraIsTheFirstActiveEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(world), nullptr);
    // Created first and left without a tag, so a lookup that took any first camera would return
    // this one and fail.
    Camera& untagged = AddCamera("Untagged", {0, 0, 0});
    Camera& disabled = AddCamera("Disabled", {0, 0, 0});
    Camera& inactive = AddCamera("Inactive", {0, 0, 0});
    Camera& second = AddCamera("Second", {0, 0, 0});
    Camera& third = AddCamera("Third", {0, 0, 0});
    for (Camera* c : {&disabled, &inactive, &second, &third})
        c->gameObject().SetTag("MainCamera");
    disabled.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(world), &second) << "past the disabled one, the first in order";
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(world), &third);
    // Both come back, and the earlier one wins: the order is that of the objects, not of who was
    // enabled last. No Step runs in between, so main has to answer from the current state.
    second.SetEnabled(true);
    disabled.SetEnabled(true);
    EXPECT_EQ(Camera::main(world), &disabled);
    (void)untagged;
}

TEST_F(RenderTest, PrimitivesAreClosedToTheUnitCubeAndCachedByKindAndSegments) {
    MeshCache cache;
    for (auto kind : {PrimitiveKind::Box, PrimitiveKind::Cylinder, PrimitiveKind::Cone,
                      PrimitiveKind::Sphere, PrimitiveKind::Quad}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Mesh* m = cache.Get(kind, 12);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->indices.empty());
        EXPECT_EQ(m->indices.size() % 3, 0u);
        for (std::uint32_t i : m->indices)
            ASSERT_LT(i, m->vertices.size());
        // Centred on the origin, a unit cube reaches 0.5 on each axis; the extra 0.0001 is room
        // for rounding.
        for (const MeshVertex& v : m->vertices) {
            EXPECT_LE(
                std::max({std::abs(v.position.x), std::abs(v.position.y), std::abs(v.position.z)}),
                0.5001f);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // The same pointer, not just an equal mesh: the second request must come from the cache.
        EXPECT_EQ(cache.Get(kind, 12), m);
    }
    EXPECT_EQ(cache.Get(PrimitiveKind::None, 12), nullptr);
    // Boxes ignore segments; round shapes are told apart by them, clamped to at least 3.
    EXPECT_EQ(cache.Get(PrimitiveKind::Box, 40), cache.Get(PrimitiveKind::Box, 12));
    EXPECT_NE(cache.Get(PrimitiveKind::Sphere, 40), cache.Get(PrimitiveKind::Sphere, 12));
    // A count of -5 is raised to 3 before the lookup, so both requests share one entry.
    EXPECT_EQ(cache.Get(PrimitiveKind::Cone, -5), cache.Get(PrimitiveKind::Cone, 3));
}

TEST_F(RenderTest, MaterialColoursByNameAndFromSceneFields) {
    // A new material already has _Color, while a colour that was never set reads as a default
    // Color and still counts as absent.
    Material m;
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_Emission"));
    EXPECT_EQ(m.GetColor("_Emission"), Color{});
    m.SetColor("_Emission", Color{1, 0, 0, 1});
    EXPECT_EQ(m.GetColor("_Emission"), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(m.IsTransparent());
    // Alpha below 1 in _Color is enough to make the material transparent; the shader is not
    // touched.
    m.SetColor("_Color", Color{1, 1, 1, 0.5f});
    EXPECT_TRUE(m.IsTransparent());

    // From here the fields are set by name from JSON through the registered type, not through the
    // material's own setters.
    const TypeInfo* type = TypeRegistry::Instance().Find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    SceneObject& o = world.CreateObject("Flash");
    auto& r = o.AddComponent<MeshRenderer>();
    std::string err;
    ASSERT_TRUE(type->FindField("shader")->read(r, Json("Effect"), nullptr, err)) << err;
    ASSERT_TRUE(type->FindField("tintColor")->read(r, Json::array({1, 0.5, 0, 0.25}), nullptr, err))
        << err;
    ASSERT_TRUE(type->FindField("mesh")->read(r, Json("Sphere"), nullptr, err)) << err;
    // An unknown shader name is refused without touching the field: the next check still finds
    // Effect from the earlier read.
    EXPECT_FALSE(type->FindField("shader")->read(r, Json("Shiny"), nullptr, err));
    EXPECT_EQ(r.material().shader, ShaderKind::Effect);
    EXPECT_EQ(r.mesh, PrimitiveKind::Sphere);
    EXPECT_FLOAT_EQ(r.material().GetColor("_TintColor").a, 0.25f);
    // The green of 0.5 was given as tintColor, so for the Effect shader the main colour is the
    // tint.
    EXPECT_FLOAT_EQ(r.material().MainColor().g, 0.5f);
}

TEST_F(RenderTest, FrameGathersWhatIsActiveAndEnabledInDrawOrder) {
    auto& renderer = world.AddSystem<HeadlessRenderer>();
    // Created before Base but with the greater depth, so the camera order checked below can only
    // come from sorting by depth.
    Camera& overlay = AddCamera("Overlay", {0, 0, -10});
    overlay.depth = 5.0f;
    Camera& base = AddCamera("Base", {0, 0, -10});
    base.depth = -1.0f;
    AddCamera("Off", {0, 0, -10}).gameObject().SetActive(false);

    AddMesh("Box", {0, 0, 0});
    AddMesh("Hidden", {0, 0, 0}).SetEnabled(false);
    AddMesh("Inactive", {0, 0, 0}).gameObject().SetActive(false);
    MeshRenderer& near = AddMesh("NearFx", {0, 0, -5}, PrimitiveKind::Quad);
    near.material().shader = ShaderKind::Effect;
    MeshRenderer& far = AddMesh("FarFx", {0, 0, 5}, PrimitiveKind::Quad);
    far.material().shader = ShaderKind::Effect;
    MeshRenderer& faded = AddMesh("Faded", {0, 0, 1});
    // Alpha 0 would draw nothing, so this mesh must appear in neither the opaque nor the blended
    // list.
    faded.material().SetColor("_Color", Color{1, 1, 1, 0});
    auto& sprite = world.CreateObject("Sprite").AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::Solid(50, 100, Color{}, "test/solid");
    sprite.gameObject().transform().SetLocalPosition({0, 0, 0});

    world.Step(kDt);
    const RenderFrame& f = renderer.frame();
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(f.cameras[0].camera, &base);
    EXPECT_EQ(f.cameras[1].camera, &overlay);
    EXPECT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.blendedMeshes.size(), 2u); // the fully faded one is skipped
    ASSERT_EQ(f.sprites.size(), 1u);
    // 50×100 pixels at 100 per unit: half a unit wide, one tall.
    EXPECT_NEAR(glm::length(glm::vec3(f.sprites[0].model[0])), 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(f.sprites[0].model[1])), 1.0f, 1e-5f);

    std::vector<BlendRef> order;
    // Index 0 is the base camera at z = -10. The distances are 15 for FarFx, 10 for the sprite and
    // 5 for NearFx, and blending needs the farthest drawn first.
    f.SortBlended(0, order);
    ASSERT_EQ(order.size(), 3u);
    // An index points into blendedMeshes or sprites depending on isSprite, so that flag decides
    // which list to read.
    EXPECT_EQ(f.blendedMeshes[order[0].index].material, &far.material());
    EXPECT_TRUE(order[1].isSprite);
    EXPECT_EQ(f.blendedMeshes[order[2].index].material, &near.material());
    // Per camera the box and the three blended draws (the sprite parts the two effects), and
    // the box once into the shadow map.
    EXPECT_EQ(renderer.stats().drawCalls, 2 * (1 + 3) + 1);
}

TEST_F(RenderTest, LightColoursAreLinearAndAbsentLightGivesADefault) {
    auto& renderer = world.AddSystem<HeadlessRenderer>();
    AddCamera("Cam", {0, 0, -10});
    world.Step(kDt);
    // With no light in the world the frame still gets some ambient, so the scene is not black.
    EXPECT_GT(renderer.frame().light.ambient.x, 0.0f);

    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetLocalEulerAngles({90, 0, 0}); // pointing down
    Light& light = sun.AddComponent<Light>();
    light.color = Color{0.5f, 1.0f, 0.0f, 1.0f};
    light.intensity = 2.0f;
    world.Step(kDt);
    const LightSetup& l = renderer.frame().light;
    ExpectNear(l.direction, {0, -1, 0});
    // The colour is made linear first and then multiplied by the intensity: 0.214 × 2 = 0.428.
    // Green gives 1 × 2 = 2, so the result is not cut off at 1.
    EXPECT_NEAR(l.color.x, 2.0f * 0.214f, 2e-3f); // sRGB 0.5 is linear 0.214
    EXPECT_NEAR(l.color.y, 2.0f, 1e-5f);
}

TEST_F(RenderTest, ShakeMovesOnlyTheMainCameraForAShortTime) {
    auto& renderer = world.AddSystem<HeadlessRenderer>();
    Camera& main = AddCamera("Main", {0, 0, -10});
    main.gameObject().SetTag("MainCamera");
    // Same depth as Main and created after it, so Main is cameras[0] and this one cameras[1] in
    // the frame.
    AddCamera("Other", {0, 0, -10});
    world.Step(kDt);
    renderer.Shake(world, 0.15f, 0.1f);
    world.Step(kDt);
    EXPECT_TRUE(renderer.shaking(world));
    const RenderFrame& f = renderer.frame();
    EXPECT_GT(glm::length(f.cameras[0].position - glm::vec3(0, 0, -10)), 0.0f);
    EXPECT_EQ(f.cameras[1].position, glm::vec3(0, 0, -10));
    // Twelve more steps take the time past both numbers given to Shake, so the shake is over
    // whichever of them is its length.
    for (int i = 0; i < 12; ++i)
        world.Step(kDt);
    EXPECT_FALSE(renderer.shaking(world));
    // Compared exactly: once the shake ends, no remainder of the offset may stay in the camera's
    // position.
    EXPECT_EQ(renderer.frame().cameras[0].position, glm::vec3(0, 0, -10));
}

} // namespace
} // namespace engine
