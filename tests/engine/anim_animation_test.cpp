// Animation and Animator in a world stepped at a fixed 1/60 s: how long a clip plays, which clip
// plays, the pose it leaves, and the controller flag freezing the pose.
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/reflect/ref_resolver.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace engine {
namespace {

// Checks playback by comparing poses against hand-computed times. Slide builds clips whose x
// position equals the seconds played, so reading X() is like reading the clip's clock. The
// AnimationTest fixture owns a world with an AnimationSystem and a "Gun" carrying an Animation; a
// test fills in clips, calls Play, steps with Frames, then compares playing state, pose and the
// errors caught by the log sink. AnimatorTest reuses that fixture with an Animator on its own
// object. The last test goes through the type registry and a Resources system instead, to fill the
// clip fields from paths.
constexpr float kDt = 1.0f / 60.0f;

// A clip moving its target along +X from 0 to `length` units over `length` seconds.
std::shared_ptr<AnimationClip> Slide(std::string name, float length, bool loop = false,
                                     std::string path = "") {
    // Two keys, (0 s, x 0) and (length, x length), give a speed of one unit per second whatever
    // the length, so 29 frames in, x is 29/60. An empty path makes the track move the object that
    // carries the component.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    AnimationTrack t;
    t.path = std::move(path);
    t.times = {0.0f, length};
    t.vectors = {{0, 0, 0}, {length, 0, 0}};
    clip->tracks.push_back(std::move(t));
    return clip;
}

class AnimationTest : public ::testing::Test {
protected:
    // The members below are built before SetUp runs, so anim_ is attached while the world still
    // has no AnimationSystem.
    void SetUp() override {
        Log::AddSink(log_);
        world_.AddSystem<AnimationSystem>();
    }
    void TearDown() override { Log::RemoveSink(log_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_.Step(kDt);
    }
    float X(SceneObject& o) const { return o.transform().localPosition().x; }

    // Declaration order matters: scope_, gun_ and anim_ all refer to world_, so it must be built
    // before them and, as members are destroyed in reverse, outlive them.
    std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
    World world_;
    CurrentWorldScope scope_{world_};
    SceneObject& gun_ = world_.CreateObject("Gun");
    Animation& anim_ = gun_.AddComponent<Animation>();
};

TEST_F(AnimationTest, NonLoopingClipPlaysForItsLengthThenHoldsTheLastKey) {
    anim_.playAutomatically = false;
    anim_.clips = {Slide("Fire", 0.5f)};
    ASSERT_TRUE(anim_.Play("Fire"));
    EXPECT_TRUE(anim_.IsPlaying()); // at once, before any frame
    Frames(29);                     // 29/60 s in
    EXPECT_TRUE(anim_.IsPlaying());
    EXPECT_TRUE(anim_.IsPlaying("Fire"));
    EXPECT_TRUE(anim_.isPlaying());
    EXPECT_NEAR(X(gun_), 29.0f / 60.0f, 1e-4f);
    Frames(1); // 30/60 s in: over, in the same frame as a Wait(0.5f) started with it
    EXPECT_FALSE(anim_.IsPlaying());
    EXPECT_FALSE(anim_.IsPlaying("Fire"));
    EXPECT_FLOAT_EQ(X(gun_), 0.5f);
    Frames(10);
    EXPECT_FLOAT_EQ(X(gun_), 0.5f);
    // A clip that has run out also leaves the system's list; only its last pose stays on the
    // object.
    EXPECT_EQ(world_.GetSystem<AnimationSystem>()->listedCount(), 0u);
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(AnimationTest, PlayByNameStopsTheOtherAndRestartsItself) {
    anim_.clips = {Slide("Idle", 1.0f, true), Slide("Reload", 0.5f)};
    anim_.Play("Idle");
    Frames(10);
    ASSERT_TRUE(anim_.Play("Reload"));
    EXPECT_FALSE(anim_.IsPlaying("Idle"));
    EXPECT_TRUE(anim_.IsPlaying("Reload"));
    Frames(20); // 20/60 s into Reload
    EXPECT_NEAR(X(gun_), 20.0f / 60.0f, 1e-4f);

    // Without the rewind the next frame would read 21/60; it reads 1/60 instead.
    anim_.Play("Reload"); // restart: back to 0 and a whole length again
    Frames(1);
    EXPECT_NEAR(X(gun_), 1.0f / 60.0f, 1e-4f);
    // 1 + 28 frames make 29/60 s, just short of the 0.5 s length; the next frame reaches 30/60 and
    // ends the clip.
    Frames(28);
    EXPECT_TRUE(anim_.IsPlaying("Reload"));
    Frames(1);
    EXPECT_FALSE(anim_.IsPlaying());
}

TEST_F(AnimationTest, LoopingClipNeverStopsAndWraps) {
    // 615 frames are 10.25 s, so a 1 s loop stands at 0.25. The tolerance is wider than elsewhere
    // to leave room for rounding summed over that many steps.
    anim_.clips = {Slide("Spin", 1.0f, true)};
    anim_.Play("Spin");
    Frames(600); // ten passes
    EXPECT_TRUE(anim_.IsPlaying("Spin"));
    Frames(15); // a quarter into the next pass
    EXPECT_NEAR(X(gun_), 0.25f, 1e-3f);
}

TEST_F(AnimationTest, DefaultClipSetInCodeIsPlayedAndFoundByName) {
    auto idle = Slide("Idle", 0.5f);
    anim_.clip = idle; // not in `clips`
    // Play without a name takes `clip`, and lookups by name must search that field as well as the
    // list, or IsPlaying and Length would miss "Idle".
    ASSERT_TRUE(anim_.Play());
    EXPECT_TRUE(anim_.IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(anim_.Length("Idle"), 0.5f);

    // The field is swapped while Idle is still running: the next Play must pick up the new clip
    // and stop the old one.
    anim_.clip = Slide("Fire", 0.2f);
    anim_.Play();
    EXPECT_FALSE(anim_.IsPlaying("Idle"));
    EXPECT_TRUE(anim_.IsPlaying("Fire"));
}

// Neither component gets a Play call, so whatever runs after one frame was started by the world
// step.
TEST_F(AnimationTest, PlaysTheDefaultClipOnTheFirstFrameOnlyWhenAutomatic) {
    anim_.clip = Slide("Idle", 1.0f);
    SceneObject& other = world_.CreateObject("Other");
    auto& manual = other.AddComponent<Animation>();
    manual.clip = Slide("Idle", 1.0f);
    manual.playAutomatically = false;
    Frames(1);
    EXPECT_TRUE(anim_.IsPlaying("Idle"));
    EXPECT_FALSE(manual.IsPlaying());
}

TEST_F(AnimationTest, LengthAndPlayByUnknownNameReportOnce) {
    anim_.clips = {Slide("Fire", 0.25f), Slide("Reload", 1.5f)};
    EXPECT_FLOAT_EQ(anim_.Length("Fire"), 0.25f);
    EXPECT_FLOAT_EQ(anim_.Length("Reload"), 1.5f);
    EXPECT_EQ(log_->ErrorCount(), 0);

    // An unknown name gives length 0 plus an error. Each failing call adds its own: this one makes
    // the count 1, the failing Play below makes it 2.
    EXPECT_FLOAT_EQ(anim_.Length("Missing"), 0.0f);
    EXPECT_EQ(log_->ErrorCount(), 1);
    anim_.Play("Fire");
    EXPECT_FALSE(anim_.Play("Missing"));
    EXPECT_EQ(log_->ErrorCount(), 2);
    EXPECT_TRUE(anim_.IsPlaying("Fire")); // a failed Play stops nothing
    EXPECT_FALSE(anim_.IsPlaying("Missing"));
}

TEST_F(AnimationTest, ClipsListChangedAfterUseIsSeen) {
    anim_.clips = {Slide("Fire", 0.25f)};
    EXPECT_FLOAT_EQ(anim_.Length("Fire"), 0.25f);
    anim_.clips.push_back(Slide("Reload", 2.0f));
    EXPECT_FLOAT_EQ(anim_.Length("Reload"), 2.0f);
    // The list keeps its size here, so a name lookup that was refreshed only when the count
    // changed would still answer 0.25.
    anim_.clips[0] = Slide("Fire", 0.75f); // same name, another clip
    EXPECT_FLOAT_EQ(anim_.Length("Fire"), 0.75f);
}

// Three tracks address three levels: "Barrel/Tip" a grandchild, "Barrel" a child, and the empty
// path the gun itself. Thirty frames are half of the 1 s clip, so each value is midway: x 0.5, 45
// degrees, scale 2. X() reads local positions, so a parent's turn or scale doesn't disturb the
// numbers.
TEST_F(AnimationTest, TracksDriveNamedDescendants) {
    SceneObject& barrel = world_.CreateObject("Barrel", &gun_);
    SceneObject& tip = world_.CreateObject("Tip", &barrel);
    auto clip = Slide("Recoil", 1.0f, false, "Barrel/Tip");
    AnimationTrack turn;
    turn.path = "Barrel";
    turn.property = TrackProperty::Rotation;
    turn.times = {0.0f, 1.0f};
    turn.rotations = {EulerToQuat({0, 0, 0}), EulerToQuat({0, 0, 90})};
    clip->tracks.push_back(turn);
    AnimationTrack grow;
    grow.property = TrackProperty::Scale;
    grow.times = {0.0f, 1.0f};
    grow.vectors = {{1, 1, 1}, {3, 3, 3}};
    clip->tracks.push_back(grow);
    anim_.clips = {clip};
    anim_.Play("Recoil");
    Frames(30);
    EXPECT_NEAR(X(tip), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(X(gun_), 0.0f);
    EXPECT_FLOAT_EQ(X(barrel), 0.0f);
    EXPECT_NEAR(barrel.transform().localEulerAngles().z, 45.0f, 1e-2f);
    EXPECT_NEAR(gun_.transform().localScale().x, 2.0f, 1e-4f);
}

TEST_F(AnimationTest, MissingOrDestroyedTargetIsSkipped) {
    SceneObject& slide = world_.CreateObject("Slide", &gun_);
    auto clip = Slide("Fire", 1.0f, false, "Slide");
    AnimationTrack lost;
    lost.path = "NoSuchChild";
    lost.times = {0.0f};
    lost.vectors = {{5, 5, 5}};
    clip->tracks.push_back(lost);
    AnimationTrack own;
    // This track comes after both the unresolved one and the one whose target is destroyed, so its
    // reaching y = 2 at frame 60 shows that a skipped track doesn't cut off those behind it.
    own.times = {0.0f, 1.0f};
    own.vectors = {{0, 0, 0}, {0, 2, 0}};
    clip->tracks.push_back(own);
    anim_.clips = {clip};
    anim_.Play("Fire");
    anim_.Play("Fire");
    EXPECT_EQ(log_->ErrorCount(), 1); // once per clip state, not per Play
    Frames(30);
    EXPECT_NEAR(X(slide), 0.5f, 1e-4f);
    // Destroyed halfway through, when the clip has already been driving it; the remaining 30
    // frames must cope with a target that is gone.
    world_.Destroy(&slide);
    Frames(30);
    EXPECT_NEAR(gun_.transform().localPosition().y, 2.0f, 1e-4f);
}

TEST_F(AnimationTest, TimeScaleZeroHoldsTheClip) {
    anim_.clips = {Slide("Fire", 0.5f)};
    anim_.Play("Fire");
    Frames(10);
    // Frames still run but scaled time stands still: 600 of them would be 10 s, twenty times the
    // clip, yet it stays at 10/60 and still counts as playing.
    world_.time().timeScale = 0.0f;
    Frames(600);
    EXPECT_TRUE(anim_.IsPlaying());
    EXPECT_NEAR(X(gun_), 10.0f / 60.0f, 1e-4f);
}

TEST_F(AnimationTest, DisablingStopsAndDestroyingDropsIt) {
    anim_.clips = {Slide("Fire", 1.0f)};
    anim_.Play("Fire");
    Frames(10);
    // Disabling ends playback but leaves the pose where it was, with no return to the first key.
    anim_.SetEnabled(false);
    EXPECT_FALSE(anim_.IsPlaying());
    const float held = X(gun_);
    Frames(5);
    EXPECT_FLOAT_EQ(X(gun_), held);
    anim_.SetEnabled(true);

    anim_.Play("Fire");
    // Destroyed in mid-play, so the system has to drop its entry without the clip ever finishing.
    // From here on the test asks only the system, not gun_ or anim_.
    world_.Destroy(&gun_);
    Frames(2);
    EXPECT_EQ(world_.GetSystem<AnimationSystem>()->listedCount(), 0u);
}

// Stands outside the fixture because SetUp there adds the very system this test needs absent; the
// sink is therefore added and removed by hand. Two failed Plays share one error.
TEST(AnimationWithoutSystem, PlayReportsTheMissingSystemOnce) {
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    World world;
    CurrentWorldScope scope(world);
    auto& anim = world.CreateObject("Gun").AddComponent<Animation>();
    anim.clips = {Slide("Fire", 1.0f)};
    EXPECT_FALSE(anim.Play("Fire"));
    EXPECT_FALSE(anim.Play("Fire"));
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(log->ErrorCount(), 1);
    Log::RemoveSink(log);
}

class AnimatorTest : public AnimationTest {};

TEST_F(AnimatorTest, DisabledFreezesThePoseAndEnabledResumes) {
    SceneObject& logo = world_.CreateObject("Logo");
    auto& animator = logo.AddComponent<Animator>();
    animator.clip = Slide("Pulse", 1.0f); // its own flag says once; the controller loops it
    // The first frame starts the clip at time 0 without advancing it, hence 1 + 20 frames for a
    // pose of 20/60.
    Frames(1 + 20);
    EXPECT_NEAR(X(logo), 20.0f / 60.0f, 1e-4f);
    animator.SetEnabled(false);
    Frames(30);
    EXPECT_NEAR(X(logo), 20.0f / 60.0f, 1e-4f);
    EXPECT_FALSE(animator.IsPlaying());
    animator.SetEnabled(true);
    Frames(55); // 75/60 s in all: a quarter into the second pass
    EXPECT_TRUE(animator.IsPlaying());
    EXPECT_NEAR(X(logo), 0.25f, 1e-3f);
}

// The 20 inactive frames add nothing and the clip resumes instead of restarting: 12 + 6 frames
// give 18/60, where a restart would give 6/60 at most.
TEST_F(AnimatorTest, DeactivatedObjectFreezesToo) {
    SceneObject& logo = world_.CreateObject("Logo");
    auto& animator = logo.AddComponent<Animator>();
    animator.clip = Slide("Pulse", 1.0f, true);
    Frames(1 + 12);
    logo.SetActive(false);
    Frames(20);
    logo.SetActive(true);
    Frames(6);
    EXPECT_NEAR(animator.playbackTime(), 18.0f / 60.0f, 1e-4f);
}

// Resolves resource paths through a world's Resources, as the scene loader does.
class ResourceResolver final : public RefResolver {
public:
    // Keeps a reference, so the Resources system must outlive the resolver. Objects and templates
    // resolve to null because the fields read here name only resources.
    explicit ResourceResolver(Resources& resources) : resources_(resources) {}
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    const ObjectTemplate* ResolveTemplate(std::string_view) override { return nullptr; }
    std::shared_ptr<const Resource> ResolveResource(std::string_view path,
                                                    std::type_index type) override {
        return resources_.LoadAny(path, type);
    }

private:
    Resources& resources_;
};

TEST_F(AnimationTest, SceneFieldsNameClipsByResourcePath) {
    RegisterEngineTypes();
    const std::filesystem::path dir = "anim_test_assets";
    std::filesystem::create_directories(dir / "clips");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it. The JSON has no name, so the clip is called "Fire" after its file, which
    // the Length check below relies on.
    std::ofstream(dir / "clips" / "Fire.anim.json")
        << R"({"length": 0.25, "tracks": [{"property": "position", "keys": [[0, 0, 0, 0]]}]})";
    auto& resources = world_.AddSystem<Resources>();
    resources.AddSearchPath(dir.string());
    ResourceResolver resolver(resources);

    const TypeInfo* type = TypeRegistry::Instance().Find("Animation");
    ASSERT_NE(type, nullptr);
    // The registry creates the component by its type name; the cast is valid because that name is
    // "Animation".
    auto& anim = static_cast<Animation&>(world_.CreateObject("Pistol").AttachComponent(
        TypeRegistry::Instance().Create("Animation")));
    std::string err;
    ASSERT_TRUE(type->FindField("clips")->read(anim, Json::array({"clips/Fire"}), &resolver, err))
        << err;
    // A path that leads to no clip makes the read itself fail, so the caller can tell it from a
    // field that was set.
    EXPECT_FALSE(type->FindField("clip")->read(anim, "clips/None", &resolver, err));
    EXPECT_EQ(type->FindField("playAutomatically")->defaultValue, Json(true));
    EXPECT_FLOAT_EQ(anim.Length("Fire"), 0.25f);
    // Writing returns the same path that was read, so a scene's clip list survives a round trip.
    EXPECT_EQ(type->FindField("clips")->write(anim), Json::array({"clips/Fire"}));
    ASSERT_NE(TypeRegistry::Instance().Find("Animator"), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
