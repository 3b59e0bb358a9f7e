// QFX_prefabGenerator: how many spawns, in which frames, and where they stand.
#include "engine/core/world.h"
#include "game/effects/qfx_prefab_generator.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

#include <cmath>
#include <sstream>

namespace game::test {
namespace {

// Drives one generator at a time and measures it through spark, whose built list grows by one for
// each spawn.
class PrefabGeneratorTest : public GameFixture {
protected:
    QFX_prefabGenerator& Generator(int thisManyTimes, float overThisTime) {
        auto& o = Make("Generator");
        auto& gen = o.AddComponent<QFX_prefabGenerator>();
        gen.createThis = {spark.Ref()};
        gen.thisManyTimes = thisManyTimes;
        gen.overThisTime = overThisTime;
        return gen;
    }
    /// Steps `frames` frames (the first of `firstDt`) and lists the frames that spawned.
    std::vector<int> SpawnFrames(int frames, float firstDt, float dt) {
        std::vector<int> out;
        for (int frame = 1; frame <= frames; ++frame) {
            // The first frame can have its own length, which lets a case begin with a single long
            // hitch.
            h().SetDt(frame == 1 ? firstDt : dt);
            const std::size_t before = spark.built.size();
            h().Step();
            for (std::size_t i = before; i < spark.built.size(); ++i)
                out.push_back(frame);
        }
        return out;
    }

    CodeTemplate spark{"Spark"};
};

// Turns the list into text so that a failed comparison prints both sequences in a readable form.
std::string Show(const std::vector<int>& v) {
    std::ostringstream s;
    for (int f : v)
        s << f << ' ';
    return s.str();
}

TEST_F(PrefabGeneratorTest, SpawnsThisManyTimesPlusOneAtMostOncePerFrameCarryingTheExcess) {
    struct Case {
        const char* what;
        int thisManyTimes;
        float overThisTime;
        float firstDt;
        float dt;
        std::vector<int> spawnFrames;
    };
    // The interval is overThisTime divided by the count, with counts below 1 taken as 1, and the
    // gathered time must exceed it, not just reach it. For 0.5 s and frames of 0.125 s, frame 4
    // gathers exactly 0.5 and waits; frame 5 has 0.625, spawns and keeps 0.125, so frame 9 is
    // next.
    const Case cases[] = {
        // trigger 1/3; frames of 0.03 s pass it at 0.36, 0.357, 0.353, 0.35 gathered
        {"defaults: 4 spawns about 1/3 s apart", 3, 1.0f, 0.03f, 0.03f, {12, 23, 34, 45}},
        {"zero count acts as 1: 2 spawns", 0, 0.5f, 0.125f, 0.125f, {5, 9}},
        {"negative count acts as 1", -4, 0.5f, 0.125f, 0.125f, {5, 9}},
        {"interval exactly one frame waits a frame", 4, 1.0f, 0.25f, 0.25f, {2, 3, 4, 5, 6}},
        {"zero span: one a frame", 3, 0.0f, 0.125f, 0.125f, {1, 2, 3, 4}},
        {"frames longer than the interval: one a frame", 3, 0.75f, 1.0f, 1.0f, {1, 2, 3, 4}},
        // 0.8 s covers three intervals of 0.25: one spawn, the excess feeds the next two frames
        {"one long frame then short ones", 3, 0.75f, 0.8f, 0.03f, {1, 2, 3, 8}},
    };
    for (const Case& c : cases) {
        auto& gen = Generator(c.thisManyTimes, c.overThisTime);
        // Sixty frames run well past the latest expected spawn, frame 45, so a surplus spawn would
        // lengthen the list.
        EXPECT_EQ(Show(SpawnFrames(60, c.firstDt, c.dt)), Show(c.spawnFrames)) << c.what;
        EXPECT_EQ(gen.effectCounter(), static_cast<int>(c.spawnFrames.size())) << c.what;
        world().Destroy(&gen.gameObject());
        spark.built.clear();
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The interval is 0.125 s, one frame, so the spawns fall in frames 2, 3 and 4 and the other frames
// must add nothing.
TEST_F(PrefabGeneratorTest, IdleForGoodAfterItsSpawns) {
    auto& gen = Generator(2, 0.25f);
    EXPECT_EQ(SpawnFrames(100, 0.125f, 0.125f).size(), 3u);
    EXPECT_EQ(gen.effectCounter(), 3);
}

// The parent's turn makes the generator's local and world rotation differ, so the test can tell
// which of the two each part of the formula uses.
TEST_F(PrefabGeneratorTest, ZeroRangesPlaceEverySpawnAtTheGeneratorTurnedByItsQuaternion) {
    auto& parent = Make("Launcher");
    parent.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    parent.transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    auto& gen = Generator(2, 0.0f);
    gen.gameObject().SetParent(&parent, false);
    gen.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    gen.transform().SetLocalEulerAngles({20.0f, 40.0f, 60.0f});
    // The other widths and turn limits keep their defaults; the exact positions and rotations
    // below hold only if those are zero.
    gen.yRotMax = 0.0f;
    SpawnFrames(5, 0.125f, 0.125f);
    ASSERT_EQ(spark.built.size(), 3u);
    // The x, y and z parts of the local quaternion go in as degrees. Each lies between -1 and 1,
    // so they add at most one degree per axis to the world rotation.
    const glm::quat q = gen.transform().localRotation();
    const glm::quat expected = gen.transform().rotation() * engine::EulerToQuat({q.x, q.y, q.z});
    for (const engine::ObjectRef& s : spark.built) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->parent(), nullptr) << "spawns are roots";
        EXPECT_TRUE(Near(s->transform().position(), gen.transform().position()));
        EXPECT_TRUE(Near(s->transform().rotation(), expected));
    }
}

// Replays seven draws on a copy of the generator: the template index, three offsets, three turns.
// Changing their order in the component changes every seeded result, and this test with it.
TEST_F(PrefabGeneratorTest, DrawsIndexThenOffsetsThenTurnsAndMovesAlongTheTurnedAxes) {
    CodeTemplate ember{"Ember"};
    // A zero span spawns in the very first frame, so the single step below yields exactly one
    // object.
    auto& gen = Generator(1, 0.0f);
    gen.createThis = {spark.Ref(), ember.Ref()};
    gen.transform().SetLocalPosition({4.0f, 0.0f, -2.0f});
    gen.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    gen.xWidth = 2.0f;
    gen.yWidth = 4.0f;
    gen.zWidth = 6.0f;
    gen.xRotMax = 10.0f;
    gen.yRotMax = 90.0f;
    gen.zRotMax = 5.0f;
    engine::Random replica = world().random();
    h().SetDt(0.125f);
    h().Step();

    // A draw of 0.3 gives 0.6 and index 0; a draw of 0.7 gives 1.4 and index 1.
    const int index = static_cast<int>(std::floor(replica.Value() * 2.0f));
    glm::vec3 offset;
    // The width is the full extent centred on the generator: a width of 2 gives offsets from -1 to
    // 1.
    offset.x = replica.Value() * 2.0f - 1.0f;
    offset.y = replica.Value() * 4.0f - 2.0f;
    offset.z = replica.Value() * 6.0f - 3.0f;
    const glm::quat q = gen.transform().localRotation();
    glm::vec3 turn;
    // The limit applies to both sides: with 10, a draw of 0.75 gives 15 - 10, so 5 degrees on top
    // of q.x.
    turn.x = q.x + 2.0f * replica.Value() * 10.0f - 10.0f;
    turn.y = q.y + 2.0f * replica.Value() * 90.0f - 90.0f;
    turn.z = q.z + 2.0f * replica.Value() * 5.0f - 5.0f;
    const CodeTemplate& chosen = index == 0 ? spark : ember;
    ASSERT_EQ(chosen.built.size(), 1u);
    ASSERT_EQ(spark.built.size() + ember.built.size(), 1u);
    const engine::SceneObject* s = chosen.built[0].get();
    ASSERT_NE(s, nullptr);
    const glm::quat rot = gen.transform().rotation() * engine::EulerToQuat(turn);
    EXPECT_TRUE(Near(s->transform().rotation(), rot));
    // The offset is turned by the spawn's final rotation, random turn included, not by the
    // generator's own.
    EXPECT_TRUE(Near(s->transform().position(), gen.transform().position() + rot * offset));
}

TEST_F(PrefabGeneratorTest, MissingTemplatesLogOnceAndSpawnNothing) {
    struct Case {
        const char* what;
        std::vector<engine::TemplateRef> list;
        const char* logPart;
    };
    const Case cases[] = {
        {"empty list", {}, "lists no templates"},
        {"unresolved entry", {engine::TemplateRef{nullptr, "Gone"}}, "\"Gone\""},
    };
    for (const Case& c : cases) {
        // Each case expects exactly one error, so those of the case before must not be counted.
        h().log().Clear();
        auto& gen = Generator(3, 0.0f);
        gen.createThis = c.list;
        // Ten frames with a zero span would have given four spawns, so the single error also shows
        // that the failure is not reported again each frame.
        SpawnFrames(10, 0.125f, 0.125f);
        EXPECT_EQ(gen.effectCounter(), 0) << c.what;
        EXPECT_EQ(h().ErrorCount(), 1) << c.what;
        EXPECT_TRUE(h().log().ContainsPart(c.logPart)) << c.what;
        world().Destroy(&gen.gameObject());
    }
}

} // namespace
} // namespace game::test
