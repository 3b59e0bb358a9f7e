// FadeOut on small fixture objects: the per-frame step, which graphic fades, the end of the
// fade (switch-off, game over, destruction) and the rise.
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/effects/fade_out.h"
#include "game/state/game_status.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Counts the frames of a fade by stepping until the object switches itself off.
class FadeOutTest : public GameFixture {
protected:
    /// Frames until the object is switched off (at most `limit`); -1 if it never is.
    int FramesUntilOff(engine::SceneObject& o, int limit = 1000) {
        // The frame that switches the object off is included, so a fade of one frame returns 1.
        for (int i = 1; i <= limit; ++i) {
            h().Step();
            if (!o.activeSelf())
                return i;
        }
        return -1;
    }
};

// Alpha starts at 255 and loses fadeFactor each frame, so the length is 255 / fadeFactor rounded
// up. With 4 that is 63.75, hence 64 frames, and the last value is 255 - 256 = -1. It is written
// to the graphic as -1/255, without a clamp at zero.
TEST_F(FadeOutTest, TheFadeLastsAFixedNumberOfFramesAndWritesTheLastOpacity) {
    struct Case {
        float fadeFactor;
        int frames;
        float lastOpacity;
    };
    for (const Case c : {Case{3.0f, 85, 0.0f}, Case{4.0f, 64, -1.0f / 255.0f},
                         Case{255.0f, 1, 0.0f}, Case{100.0f, 3, -45.0f / 255.0f}}) {
        SCOPED_TRACE(c.fadeFactor);
        engine::SceneObject& o = Make("Flash");
        auto& image = o.AddComponent<engine::Image>();
        image.color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
        auto& fade = o.AddComponent<FadeOut>();
        fade.fadeFactor = c.fadeFactor;
        // Stops one frame short of the end. With a fadeFactor of 255 this is zero frames, and the
        // opacity checked below is still the initial 1.
        h().Step(c.frames - 1);
        ASSERT_TRUE(o.activeSelf()) << "still fading one frame before the end";
        EXPECT_FLOAT_EQ(image.color.a, (255.0f - c.fadeFactor * (c.frames - 1)) / 255.0f);
        h().Step();
        EXPECT_FALSE(o.activeSelf()) << "switched off in the frame alpha reaches 0 or below";
        EXPECT_NEAR(image.color.a, c.lastOpacity, 1e-6f);
        // The counter is reset while the graphic keeps its last opacity; the two differ until the
        // next fade's first frame.
        EXPECT_EQ(fade.alpha(), 255.0f) << "alpha back at 255 for the next fade";
        EXPECT_FLOAT_EQ(image.color.r, 0.2f);
        EXPECT_FLOAT_EQ(image.color.g, 0.4f);
        EXPECT_FLOAT_EQ(image.color.b, 0.6f);
    }
    // The step is per frame: a slower frame rate does not shorten the fade.
    h().SetDt(0.1f);
    engine::SceneObject& slow = Make("Slow");
    slow.AddComponent<FadeOut>();
    // The default fadeFactor gives the same 85 frames as the value 3 above, although each frame
    // now lasts 0.1 s.
    EXPECT_EQ(FramesUntilOff(slow), 85);
}

// Components are added in the reverse of the expected priority, so a choice based on the order of
// adding would fade the wrong one. Each case drops the previous winner and so exposes the next in
// line.
TEST_F(FadeOutTest, OnlyTheFirstGraphicInTheFixedOrderFades) {
    enum Kind { Sprite, Raw, Img, Txt };
    struct Case {
        std::vector<Kind> present;
        Kind faded;
    };
    const Case cases[] = {
        {{Txt, Img, Raw, Sprite}, Sprite},
        {{Txt, Img, Raw}, Raw},
        {{Txt, Img}, Img},
        {{Txt}, Txt},
    };
    for (const Case& c : cases) {
        engine::SceneObject& o = Make("Multi");
        // Points into the live components, so the colours can be read after the steps without
        // looking each graphic up again.
        std::vector<std::pair<Kind, engine::Color*>> colours;
        for (Kind k : c.present) {
            switch (k) {
            case Sprite:
                colours.emplace_back(k, &o.AddComponent<engine::SpriteRenderer>().color);
                break;
            case Raw:
                colours.emplace_back(k, &o.AddComponent<engine::RawImage>().color);
                break;
            case Img:
                colours.emplace_back(k, &o.AddComponent<engine::Image>().color);
                break;
            case Txt:
                colours.emplace_back(k, &o.AddComponent<engine::Text>().color);
                break;
            }
        }
        o.AddComponent<FadeOut>();
        h().Step(10);
        for (const auto& [kind, colour] : colours) {
            SCOPED_TRACE(testing::Message() << "graphic " << kind << " of case faded " << c.faded);
            // Ten frames at the default 3 take 30 from 255; the graphics not chosen must keep full
            // opacity.
            EXPECT_FLOAT_EQ(colour->a, kind == c.faded ? 225.0f / 255.0f : 1.0f);
        }
    }
}

// The count lives in FadeOut, not in the graphic, and the graphic is looked up again as the fade
// goes on. The text therefore joins at the current opacity instead of starting from 255.
TEST_F(FadeOutTest, AGraphicRemovedMidFadeHandsTheFadeToTheNextOne) {
    engine::SceneObject& o = Make("Flash");
    auto& image = o.AddComponent<engine::Image>();
    auto& text = o.AddComponent<engine::Text>();
    o.AddComponent<FadeOut>();
    h().Step(5);
    world().Destroy(&image);
    // The image still takes this sixth step, which is why the text is untouched in the check after
    // it and first changes in step seven, to 234/255.
    h().Step(1); // removed at the end of this frame
    const float before = text.color.a;
    h().Step(1);
    EXPECT_EQ(before, 1.0f);
    EXPECT_FLOAT_EQ(text.color.a, (255.0f - 7 * 3.0f) / 255.0f) << "the text takes over";
}

// The countdown and the game over report must not depend on having something to draw.
TEST_F(FadeOutTest, WithoutAnyGraphicItStillEndsOnTime) {
    engine::SceneObject& o = Make("Nothing");
    auto& fade = o.AddComponent<FadeOut>();
    fade.GameOver = true;
    EXPECT_EQ(FramesUntilOff(o), 85);
    EXPECT_TRUE(GameStatus::Finished);
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The result belongs to the frame that ends the fade: after 84 frames alpha is 3 and nothing is
// reported, and frame 85 brings it to 0.
TEST_F(FadeOutTest, GameOverReportsTheResultWhenTheFadeEnds) {
    struct Case {
        bool gameOver;
        OverStatus status;
        const char* reported; // GameStatus.GameOverStatus afterwards
        bool finished;
    };
    for (const Case c : {Case{true, OverStatus::Passed, "Passed", true},
                         Case{true, OverStatus::Failed, "Failed", true},
                         Case{false, OverStatus::Passed, "", false}}) {
        SCOPED_TRACE(c.reported);
        // GameStatus is static and shared by the cases, so a result left by one would make the
        // next look finished too early.
        GameStatus::ResetToDefaults();
        // Set by hand so that the end of the fade has something to clear; without GameOver it has
        // to stay true.
        GameStatus::Started = true;
        engine::SceneObject& o = Make("Over");
        auto& fade = o.AddComponent<FadeOut>();
        fade.GameOver = c.gameOver;
        fade.gameOverStatus = c.status;
        h().Step(84);
        EXPECT_EQ(GameStatus::GameOverStatus, "") << "nothing before the fade ends";
        EXPECT_FALSE(GameStatus::Finished);
        h().Step();
        EXPECT_EQ(GameStatus::GameOverStatus, c.reported);
        EXPECT_EQ(GameStatus::Finished, c.finished);
        EXPECT_EQ(GameStatus::Started, !c.finished);
        // The text follows gameOverStatus even in the case that reports nothing.
        EXPECT_EQ(fade.gameOverStatusText(), c.status == OverStatus::Passed ? "Passed" : "Failed");
    }
}

// The destruction timer starts when the first fade ends and keeps running through a later showing.
// The second fade would need 85 frames, about 1.4 s at 60 frames a second, so the object goes in
// the middle of it.
TEST_F(FadeOutTest, SelfDestroyComesDestroyTimeAfterTheFirstFadeEvenIfShownAgain) {
    engine::SceneObject& o = Make("Popup");
    auto& image = o.AddComponent<engine::Image>();
    auto& fade = o.AddComponent<FadeOut>();
    fade.SelfDestroy = true;
    fade.destroyTime = 0.5f;
    const engine::ObjectRef ref(&o);
    h().Step(85);
    ASSERT_FALSE(o.activeSelf());
    o.SetActive(true);
    // Showing the object does not touch the graphic; the opacity is the one the first fade wrote
    // last.
    EXPECT_LE(image.color.a, 0.0f) << "shown again, it stays invisible until its first frame";
    h().Step();
    EXPECT_FLOAT_EQ(image.color.a, 252.0f / 255.0f) << "a new fade starts";
    // With the one frame stepped above this is about 0.42 s after the first fade ended; the next
    // advance takes it to about 0.57 s, past destroyTime.
    h().Advance(0.4f);
    EXPECT_TRUE(ref) << "not before destroyTime";
    h().Advance(0.15f);
    EXPECT_FALSE(ref) << "destroyed 0.5 s after the first fade ended";

    engine::SceneObject& kept = Make("Kept");
    kept.AddComponent<FadeOut>();
    const engine::ObjectRef keptRef(&kept);
    // The fade itself plus a further second, in which a kept object must not be destroyed.
    h().Step(85 + 60);
    EXPECT_TRUE(keptRef) << "without SelfDestroy the object stays";
}

// Turned 90 degrees about z, the object has its up axis along -x, so a rise along the world's y
// would be caught. Ten frames of 1/60 s at speed 3 move it 0.5 units.
TEST_F(FadeOutTest, GoUpRisesAlongTheObjectsOwnUpAxis) {
    engine::SceneObject& o = Make("Score");
    o.transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));
    auto& fade = o.AddComponent<FadeOut>();
    fade.GoUp = true;
    fade.Speed = 3.0f;
    const glm::vec3 up = o.transform().up();
    h().Step(10);
    EXPECT_TRUE(Near(o.transform().position(), up * (3.0f * 10.0f / 60.0f)))
        << "along its own up, Speed × frame time each frame";

    engine::SceneObject& still = Make("Still");
    still.AddComponent<FadeOut>();
    h().Step(10);
    EXPECT_TRUE(Near(still.transform().position(), glm::vec3(0.0f)));
}

// Covers loading alone, with no frame stepped: the name "Passed" and the number 0 for Failed are
// accepted, while a number outside the enum makes the whole load fail with one error.
TEST_F(FadeOutTest, TheResultIsReadFromSceneFilesByNameOrNumberAndChecked) {
    ASSERT_TRUE(h().LoadScene(R"({"scene": "F", "objects": [
        {"name": "A", "components": [{"type": "FadeOut", "gameOverStatus": "Passed"}]},
        {"name": "B", "components": [{"type": "FadeOut", "gameOverStatus": 0}]}]})",
                              "F"));
    EXPECT_EQ(world().Find("A")->GetComponent<FadeOut>()->gameOverStatus, OverStatus::Passed);
    EXPECT_EQ(world().Find("B")->GetComponent<FadeOut>()->gameOverStatus, OverStatus::Failed);
    EXPECT_FALSE(h().LoadScene(R"({"scene": "G", "objects": [
        {"name": "C", "components": [{"type": "FadeOut", "gameOverStatus": 7}]}]})",
                               "G"));
    EXPECT_EQ(h().ErrorCount(), 1);
}

} // namespace
} // namespace game::test
