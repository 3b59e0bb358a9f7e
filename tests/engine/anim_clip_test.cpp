// Clip files and keyframe sampling: what a clip file gives, what a bad one reports, and the
// pose a track yields between and beyond its keys.
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_clip_loader.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace engine {
namespace {

// Checks clip parsing and key sampling separately. The ClipFileTest cases feed JSON text to
// ParseAnimationClip, or a file to LoadAnimationClipFile, and use the fixture's log sink to check
// the errors as well as the result: a good clip logs none, a bad one gives null and exactly one.
// The ClipSampling cases build an AnimationTrack by hand and call its sample functions, so they
// need neither a parser nor a log.
class ClipFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(log_); }
    void TearDown() override { Log::RemoveSink(log_); }
    std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
};

// Each key is a row of time first, then three values; for a rotation these are Euler angles,
// stored as quaternions. The stated length of 0.3 stands although the last key is at 0.2, and a
// track without a path gets the empty one.
TEST_F(ClipFileTest, ReadsNameLengthLoopAndTracks) {
    auto clip = ParseAnimationClip(R"({
        // comments are allowed
        "name": "Fire", "length": 0.3, "loop": true,
        "tracks": [
            {"property": "position", "keys": [[0, 0, 0, 0], [0.1, 0, 0, -0.05]]},
            {"path": "Slide/Hammer", "property": "rotation", "keys": [[0, 0, 0, 0], [0.2, 0, 90, 0]]},
            {"path": "Mag", "property": "scale", "keys": [[0.05, 1, 1, 1]]}
        ]})",
                                   "Clips/fire.anim.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Fire");
    EXPECT_FLOAT_EQ(clip->length, 0.3f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 3u);
    EXPECT_EQ(clip->tracks[0].path, "");
    EXPECT_EQ(clip->tracks[1].path, "Slide/Hammer");
    EXPECT_EQ(clip->tracks[1].property, TrackProperty::Rotation);
    EXPECT_EQ(clip->tracks[1].rotations.size(), 2u);
    EXPECT_EQ(clip->tracks[2].property, TrackProperty::Scale);
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(ClipFileTest, DefaultsToFileNameAndLastKey) {
    auto clip = ParseAnimationClip(
        R"({"tracks": [{"property": "position", "keys": [[0, 0, 0, 0], [0.75, 1, 0, 0]]},
                       {"property": "scale", "keys": [[0.5, 2, 2, 2]]}]})",
        "content/clips/Reload.anim.json");
    ASSERT_NE(clip, nullptr);
    // The name is the file name without its folders and the whole ".anim.json" ending. The length
    // is the latest key over all tracks, here the larger of 0.75 and 0.5.
    EXPECT_EQ(clip->name, "Reload");
    EXPECT_FLOAT_EQ(clip->length, 0.75f);
    EXPECT_FALSE(clip->loop);
}

TEST_F(ClipFileTest, BadFilesGiveOneErrorAndNothing) {
    struct Case {
        const char* text;
        const char* reason; // part of the error line
    };
    // Positions are line:column, counted from 1. An unknown or duplicate key is located at the key
    // (column 16 for "lenght"), a bad value at the value (column 26 for 1e300). 3.5e38 fits a
    // double but not a float, so it is out of range; 1e30 would fit a float, yet is still refused
    // as a length.
    const Case cases[] = {
        {R"({"tracks": [)", "bad.anim.json:1:13:"},
        {R"({"tracks": [], "lenght": 1})", "bad.anim.json:1:16: unknown key \"lenght\""},
        {R"({"tracks": [], "loop": true, "loop": false})", "bad.anim.json:1:30: duplicate key"},
        {R"({"tracks": [], "length": 1e300})", "bad.anim.json:1:26: \"length\": expected seconds"},
        {R"({"tracks": [], "length": 1e30})", "bad.anim.json:1:26: \"length\": expected seconds"},
        {R"({"tracks": [{"property": "position", "keys": [[1e300, 0, 0, 0]]}]})",
         "bad.anim.json:1:48: tracks[0]: keys[0]: time"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 3.5e38, 0, 0]]}]})",
         "bad.anim.json:1:51: tracks[0]: keys[0]: number out of range"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 0, 0, 0]], "speed": 2}]})",
         "unknown key \"speed\""},
        {R"([1, 2])", "expected an object"},
        {R"({"name": "X"})", "\"tracks\""},
        {R"({"tracks": [{"property": "colour", "keys": [[0, 1, 1, 1]]}]})", "tracks[0]"},
        {R"({"tracks": [{"property": "position", "keys": []}]})", "at least one"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 1, 1]]}]})", "keys[0]"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 1, "a", 1]]}]})", "numbers"},
        {R"({"tracks": [{"property": "position", "keys": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
         "backwards"},
        {R"({"length": -1, "tracks": []})", "\"length\""},
        {R"({"loop": 1, "tracks": []})", "\"loop\""},
    };
    for (const Case& c : cases) {
        // The sink gathers errors across cases; without clearing it, the count of 1 would hold
        // only for the first case.
        log_->Clear();
        EXPECT_EQ(ParseAnimationClip(c.text, "bad.anim.json"), nullptr) << c.text;
        // Has to be an ASSERT: the next line takes the front entry, which doesn't exist if nothing
        // was logged.
        ASSERT_EQ(log_->ErrorCount(), 1) << c.text;
        const std::string line = log_->Entries().front().text;
        EXPECT_NE(line.find("bad.anim.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

TEST_F(ClipFileTest, LoadsFromFileAndReportsAMissingOne) {
    const std::string path = "anim_clip_test_idle.anim.json";
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(path);
        out << R"({"name": "Idle", "loop": true, "tracks": [{"property": "position", "keys": [[1, 0, 1, 0]]}]})";
    }
    auto clip = LoadAnimationClipFile(path);
    // Removed before the first check, so a failed load leaves no file behind.
    std::remove(path.c_str());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Idle");
    EXPECT_FLOAT_EQ(clip->length, 1.0f);

    EXPECT_EQ(LoadAnimationClipFile("no_such_clip.anim.json"), nullptr);
    // A count of 1 also shows that the successful load above logged nothing.
    EXPECT_EQ(log_->ErrorCount(), 1);
}

TEST(ClipSampling, PositionIsLinearBetweenKeysAndHeldOutside) {
    AnimationTrack t;
    // The keys are unevenly spaced, so the blend must use each pair's own gap: 0.75 is halfway
    // through the 0.5 s gap and gives x 5, while 1.5 is halfway through the 1 s gap and gives y
    // 10. Times 0 and 9 lie outside the keys and hold the nearest one.
    t.times = {0.5f, 1.0f, 2.0f};
    t.vectors = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}};
    const struct {
        float time;
        glm::vec3 expected;
    } cases[] = {
        {0.0f, {0, 0, 0}},   {0.5f, {0, 0, 0}},   {0.75f, {5, 0, 0}},  {1.0f, {10, 0, 0}},
        {1.5f, {10, 10, 0}}, {2.0f, {10, 20, 0}}, {9.0f, {10, 20, 0}},
    };
    for (const auto& c : cases) {
        const glm::vec3 v = t.SampleVector(c.time);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.time;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.time;
    }
}

TEST(ClipSampling, RotationSlerpsBetweenEulerKeys) {
    AnimationTrack t;
    t.property = TrackProperty::Rotation;
    t.times = {0.0f, 1.0f, 2.0f};
    // Neighbouring keys are 90 and 80 degrees apart, under half a turn, so the shorter arc is the
    // intended one. At 1.5 s the yaw is midway between 90 and 170, which is 130; 3 s is past the
    // end and holds 170.
    t.rotations = {EulerToQuat({0, 0, 0}), EulerToQuat({0, 90, 0}), EulerToQuat({0, 170, 0})};
    const struct {
        float time;
        float yaw;
    } cases[] = {{0.5f, 45.0f}, {1.0f, 90.0f}, {1.5f, 130.0f}, {3.0f, 170.0f}};
    for (const auto& c : cases) {
        const glm::vec3 e = QuatToEuler(t.SampleRotation(c.time));
        EXPECT_NEAR(e.y, c.yaw, 1e-2f) << c.time;
        EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 0.0f, 1e-2f) << c.time;
    }
}

} // namespace
} // namespace engine
