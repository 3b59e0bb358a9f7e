// QFX_effectCaster: aiming, volleys while the pointer is held, and the letter-key selections.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/effects/qfx_effect_caster.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

#include <functional>
#include <memory>
#include <sstream>

namespace game::test {
namespace {

// Sets up a camera, a marker, the two effect places and three lists of templates that record in
// built what was spawned from them. The fixture owns the templates, and the casters it makes only
// receive references, so a caster can be replaced while the templates stay.
class EffectCasterTest : public GameFixture {
protected:
    EffectCasterTest() {
        auto& cam = Make("Main Camera");
        // Makes this the main camera the caster aims through; one test hides it to provoke the "no
        // main camera" error.
        cam.SetTag("MainCamera");
        cam.transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
        camera = &cam.AddComponent<engine::Camera>();
        marker = &Make("Marker");
        muzzlePlace = &Make("Muzzle");
        muzzlePlace->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        cartridgePlace = &Make("Ejector");
        cartridgePlace->transform().SetLocalPosition({0.5f, 1.0f, 0.0f});
        // Three muzzles tell a step back from a step forward: from 0 they give 2 and 1. With two
        // impacts or two casings both directions lead to 1.
        for (const char* n : {"MuzzleA", "MuzzleB", "MuzzleC"})
            muzzles.push_back(std::make_unique<CodeTemplate>(n));
        for (const char* n : {"ImpactA", "ImpactB"})
            impacts.push_back(std::make_unique<CodeTemplate>(n));
        for (const char* n : {"CasingA", "CasingB"})
            casings.push_back(std::make_unique<CodeTemplate>(n));
        // Comes last because it hands the marker, the places and the templates made above to the
        // caster.
        NewCaster();
    }

    /// A new caster (at its start selections and cooldowns) with its own texts; the previous
    /// one is switched off at once.
    void NewCaster() {
        // Null only on the first call, from the constructor.
        if (caster) {
            caster->gameObject().SetActive(false);
            world().Destroy(&caster->gameObject());
        }
        auto& o = Make("Caster");
        // Each element is the address of one of the fixture's text pointers, so the loop redirects
        // all three to the new labels. The labels are children of the caster's object and go away
        // with it.
        for (auto* t : {&muzzleText, &impactText, &casingText})
            *t = &Make("Label", &o).AddComponent<engine::Text>();
        caster = &o.AddComponent<QFX_effectCaster>();
        caster->moveThis = engine::ObjectRef(marker);
        caster->muzzleEffectPlace = engine::ObjectRef(muzzlePlace);
        caster->cartridgeEffectPlace = engine::ObjectRef(cartridgePlace);
        // The order of the references is the order of selection, so index 0 is "MuzzleA".
        for (auto& t : muzzles)
            caster->muzzleEffect.push_back(t->Ref());
        for (auto& t : impacts)
            caster->impactEffect.push_back(t->Ref());
        for (auto& t : casings)
            caster->cartridgeEffect.push_back(t->Ref());
        caster->guiMuzzleFireText = engine::Ref<engine::Text>(muzzleText);
        caster->guiImpactEffectText = engine::Ref<engine::Text>(impactText);
        caster->guiCartridgeEffectText = engine::Ref<engine::Text>(casingText);
        // Restarts the counts at zero, so Spawned reports only what the new caster fires.
        for (auto* list : {&muzzles, &impacts, &casings})
            for (auto& t : *list)
                t->built.clear();
    }

    /// A wall 20 units along the aiming ray of the pointer at `pointer`.
    engine::SceneObject& Wall(glm::vec2 pointer) {
        // The aiming test computes its expected origin with this same call, so the wall and the
        // expectation move together.
        const glm::vec3 origin = camera->WorldToScreenPoint(glm::vec3(pointer, 0.0f));
        auto& wall = Make("Wall");
        wall.transform().SetLocalPosition(origin + glm::vec3(0.0f, 0.0f, 20.0f));
        // A turn about the z axis keeps the near face square to the ray, so the distance to the
        // hit is unchanged, yet gives the wall a rotation that the marker can be seen to take
        // over.
        wall.transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize({4.0f, 4.0f, 2.0f});
        return wall;
    }
    // Adds up a whole list, so the count does not depend on which effect is selected.
    int Spawned(const std::vector<std::unique_ptr<CodeTemplate>>& list) {
        int n = 0;
        for (auto& t : list)
            n += static_cast<int>(t->built.size());
        return n;
    }
    // Puts the three indices and the three shown names into one string, such as "0 0 0 | MuzzleA
    // ImpactA CasingA", so one comparison also catches an index and a label that disagree.
    std::string Selections() {
        std::ostringstream s;
        s << caster->muzzleEffectSelected() << ' ' << caster->impactEffectSelected() << ' '
          << caster->cartridgeEffectSelected() << " | " << muzzleText->text << ' '
          << impactText->text << ' ' << casingText->text;
        return s.str();
    }

public:
    // Public because the spoil and mend lambdas reach these through an EffectCasterTest reference.
    // A TEST_F body belongs to a derived class, which may not use protected members through a
    // reference to its base.
    engine::Camera* camera = nullptr;
    engine::SceneObject* marker = nullptr;
    engine::SceneObject* muzzlePlace = nullptr;
    engine::SceneObject* cartridgePlace = nullptr;
    std::vector<std::unique_ptr<CodeTemplate>> muzzles, impacts, casings;
    engine::Text* muzzleText = nullptr;
    engine::Text* impactText = nullptr;
    engine::Text* casingText = nullptr;
    QFX_effectCaster* caster = nullptr;
};

TEST_F(EffectCasterTest, FirstFrameShowsTheSelectedNames) {
    h().Step();
    EXPECT_EQ(Selections(), "0 0 0 | MuzzleA ImpactA CasingA");
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(EffectCasterTest, AimsTheMarkerAtTheHitAndTurnsTowardsIt) {
    const glm::vec2 pointer{700.0f, 400.0f};
    auto& wall = Wall(pointer);
    h().input()->InjectPointerMove(pointer);
    h().Step();
    const glm::vec3 origin = camera->WorldToScreenPoint(glm::vec3(pointer, 0.0f));
    // The wall's centre is 20 units away and its depth is 2, so the ray meets the near face at 20
    // - 1 = 19.
    EXPECT_TRUE(Near(marker->transform().position(), origin + glm::vec3(0.0f, 0.0f, 19.0f), 1e-3f))
        << "on the wall's near face";
    EXPECT_TRUE(Near(marker->transform().rotation(), wall.transform().rotation()));
    const glm::vec3 toMarker =
        glm::normalize(marker->transform().position() - caster->transform().position());
    EXPECT_TRUE(Near(caster->transform().forward(), toMarker, 1e-3f));

    // Off the wall: nothing moves.
    const glm::vec3 kept = marker->transform().position();
    h().input()->InjectPointerMove({100.0f, 1000.0f});
    h().Step();
    EXPECT_TRUE(Near(marker->transform().position(), kept));
}

TEST_F(EffectCasterTest, HeldPointerFiresAtOnceThenEveryPointThreeSecondsAtMostOncePerFrame) {
    struct Case {
        float dt;
        int frames;
        int volleys;
    };
    // 0.07 s frames: volleys in frames 1, 6, 10, 14, 19, 23 (the overshoot below 0 carries over).
    // 0.5 s frames: one volley every frame, never two.
    const Case cases[] = {{0.07f, 23, 6}, {0.07f, 22, 5}, {0.5f, 6, 6}};
    // With 0.07 s frames, the 0.3 s set in frame 1 is down to 0.02 in frame 5 and -0.05 in frame
    // 6. Adding 0.3 then leaves 0.25, so the next volley comes after four frames instead of five.
    // The rows of 22 and 23 frames sit on either side of the sixth volley. With 0.5 s frames, 3 s
    // would hold ten intervals, but six frames give six volleys.
    for (const Case& c : cases) {
        NewCaster();
        h().SetDt(c.dt);
        h().input()->InjectPointerDown({960.0f, 540.0f});
        h().Step();
        EXPECT_EQ(Spawned(muzzles), 1) << "at once, dt " << c.dt;
        // One frame less, because the step above already ran the first.
        h().Step(c.frames - 1);
        EXPECT_EQ(Spawned(muzzles), c.volleys) << "dt " << c.dt << ", " << c.frames << " frames";
        EXPECT_EQ(Spawned(impacts), c.volleys);
        EXPECT_EQ(Spawned(casings), c.volleys);
        h().input()->InjectPointerUp({960.0f, 540.0f});
        // A full second is more than three intervals, so a caster that went on firing would be
        // noticed.
        h().Advance(1.0f);
        EXPECT_EQ(Spawned(muzzles), c.volleys) << "released: no more volleys";
    }
}

TEST_F(EffectCasterTest, VolleySpawnsAtThePlacesAndParentsTheMuzzleEffect) {
    // There is no wall in this test, so the aim leaves the marker here and the impact must appear
    // at this spot.
    marker->transform().SetLocalPosition({3.0f, 4.0f, 5.0f});
    h().input()->InjectPointerDown({960.0f, 540.0f});
    h().Step();
    ASSERT_EQ(muzzles[0]->built.size(), 1u);
    engine::SceneObject* flash = muzzles[0]->built[0].get();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->parent(), muzzlePlace);
    EXPECT_TRUE(Near(flash->transform().position(), muzzlePlace->transform().position()));
    ASSERT_EQ(impacts[0]->built.size(), 1u);
    EXPECT_TRUE(Near(impacts[0]->built[0]->transform().position(), {3.0f, 4.0f, 5.0f}));
    // The impact has no parent, so it does not follow the marker when the aim moves on; the muzzle
    // effect does hang on its place.
    EXPECT_EQ(impacts[0]->built[0]->parent(), nullptr);
    ASSERT_EQ(casings[0]->built.size(), 1u);
    EXPECT_TRUE(Near(casings[0]->built[0]->transform().position(), {0.5f, 1.0f, 0.0f}));
}

TEST_F(EffectCasterTest, LetterKeysStepAndWrapOneChangePerFrameAndPerTenthOfASecond) {
    struct Case {
        const char* what;
        std::vector<const char*> keysInOneFrame;
        std::string after;
    };
    const Case cases[] = {
        {"w: next muzzle", {"W"}, "1 0 0 | MuzzleB ImpactA CasingA"},
        {"s: below 0 wraps to the last", {"S"}, "2 0 0 | MuzzleC ImpactA CasingA"},
        {"e: next impact", {"E"}, "0 1 0 | MuzzleA ImpactB CasingA"},
        {"d: previous impact wraps", {"D"}, "0 1 0 | MuzzleA ImpactB CasingA"},
        {"r: next cartridge", {"R"}, "0 0 1 | MuzzleA ImpactA CasingB"},
        {"f: previous cartridge wraps", {"F"}, "0 0 1 | MuzzleA ImpactA CasingB"},
        {"w and e together: only the muzzle", {"W", "E"}, "1 0 0 | MuzzleB ImpactA CasingA"},
        {"e and w together: still the muzzle first", {"E", "W"}, "1 0 0 | MuzzleB ImpactA CasingA"},
        {"an unbound letter does nothing", {"Q"}, "0 0 0 | MuzzleA ImpactA CasingA"},
    };
    for (const Case& c : cases) {
        NewCaster();
        // Runs one frame first, so the names of the starting selections are already shown when the
        // keys arrive.
        h().Step();
        for (const char* k : c.keysInOneFrame)
            h().input()->InjectKeyDown(k);
        h().Step();
        EXPECT_EQ(Selections(), c.after) << c.what;
        // Releases the keys so that a later row can press the same letter afresh, as several rows
        // do with "W".
        for (const char* k : c.keysInOneFrame)
            h().input()->InjectKeyUp(k);
    }
}

TEST_F(EffectCasterTest, WOnTheLastMuzzleSelectsTheFirstAndChangesWaitATenth) {
    h().SetDt(0.02f);
    h().Step();
    h().Key("S"); // 0 → last
    EXPECT_EQ(caster->muzzleEffectSelected(), 2);
    h().Key("W"); // 0.04 s after the last change: refused
    // Had the key been accepted, the index would have wrapped from 2 to 0.
    EXPECT_EQ(caster->muzzleEffectSelected(), 2);
    h().Advance(0.1f);
    h().Key("W");
    EXPECT_EQ(Selections(), "0 0 0 | MuzzleA ImpactA CasingA");
}

TEST_F(EffectCasterTest, MissingSettingsStopTheFrameAtTheStepThatNeedsThemLogOnceAndRecover) {
    struct Case {
        const char* what;
        std::function<void(EffectCasterTest&)> spoil;
        std::function<void(EffectCasterTest&)> mend;
        int muzzlesWhileSpoilt; // over 5 held frames
        int impactsWhileSpoilt;
        const char* logPart;
    };
    // The rows follow the order of a frame: aim, muzzle, impact, cartridge. What comes before the
    // missing setting still happens and what comes after does not.
    const Case cases[] = {
        {"no muzzle place: nothing fires",
         [](EffectCasterTest& t) { t.caster->muzzleEffectPlace = {}; },
         [](EffectCasterTest& t) {
             t.caster->muzzleEffectPlace = engine::ObjectRef(t.muzzlePlace);
         },
         0, 0, "muzzleEffectPlace"},
        // The cooldown only rises after a whole volley, so the first two parts repeat each frame.
        {"no cartridge place: muzzle and impact every frame",
         [](EffectCasterTest& t) { t.caster->cartridgeEffectPlace = {}; },
         [](EffectCasterTest& t) {
             t.caster->cartridgeEffectPlace = engine::ObjectRef(t.cartridgePlace);
         },
         5, 5, "cartridgeEffectPlace"},
        {"no main camera: the frame stops at the aim",
         [](EffectCasterTest& t) { t.camera->gameObject().SetActive(false); },
         [](EffectCasterTest& t) { t.camera->gameObject().SetActive(true); }, 0, 0,
         "no main camera"},
    };
    for (const Case& c : cases) {
        NewCaster();
        // Earlier rows have logged errors of their own, so the log is emptied to let each row
        // expect exactly one over its five frames.
        h().log().Clear();
        c.spoil(*this);
        h().input()->InjectPointerDown({960.0f, 540.0f});
        h().Step(5);
        EXPECT_EQ(Spawned(muzzles), c.muzzlesWhileSpoilt) << c.what;
        EXPECT_EQ(Spawned(impacts), c.impactsWhileSpoilt) << c.what;
        EXPECT_EQ(Spawned(casings), 0) << c.what;
        EXPECT_EQ(h().ErrorCount(), 1) << c.what;
        EXPECT_TRUE(h().log().ContainsPart(c.logPart)) << c.what;
        // Needed for the camera above all: it belongs to the fixture, so a new caster would not
        // bring it back, whereas the places are set again on each caster.
        c.mend(*this);
        h().Step();
        // No complete volley was fired, so the cooldown never rose and the mended caster fires in
        // the very next frame.
        EXPECT_EQ(Spawned(casings), 1) << c.what << ": the next frame tries again";
        h().input()->InjectPointerUp({960.0f, 540.0f});
        h().Step();
    }
}

TEST_F(EffectCasterTest, AnEmptyListStopsTheFirstFrameAtItsText) {
    // The texts are filled in the order muzzle, impact, cartridge, so the empty list in the middle
    // leaves the first one written and the last one blank.
    caster->impactEffect.clear();
    h().Step();
    EXPECT_EQ(muzzleText->text, "MuzzleA");
    EXPECT_EQ(impactText->text, "");
    EXPECT_EQ(casingText->text, "") << "stopped at the impact text";
    EXPECT_EQ(h().ErrorCount(), 1);
    h().Key("D"); // wraps to index -1 of an empty list: refused without a crash
    h().Key("W");
    EXPECT_EQ(caster->muzzleEffectSelected(), 1) << "the other lists still work";
    // Still the one error from the first frame: neither the later frames nor the refused key added
    // another.
    EXPECT_EQ(h().ErrorCount(), 1);
}

} // namespace
} // namespace game::test
