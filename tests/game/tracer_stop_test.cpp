// A tracer flying on its own (QFX_moveThis) stops at what the shot hit: it is gone once it has
// flown the hit distance, never shows past the board, and one that hit nothing flies on.
#include "engine/core/world.h"
#include "game/effects/qfx_move_this.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"
#include "tests/game/player_scene.h"

#include <string>

namespace game::test {
namespace {

// The fixture's "Bullet" with a drift along its own forward.
class TracerTemplate : public engine::ObjectTemplate {
public:
    explicit TracerTemplate(float speed) : speed_(speed) {}
    const std::string& name() const override { return name_; }
    engine::SceneObject* Build(engine::World& world, engine::SceneObject* parent) const override {
        engine::SceneObject& root = world.CreateObject(name_, parent);
        auto& move = root.AddComponent<QFX_moveThis>();
        move.translationSpeedX = 0.0f;
        move.translationSpeedY = 0.0f;
        move.translationSpeedZ = speed_;
        return &root;
    }

private:
    std::string name_ = "Bullet";
    float speed_;
};

class TracerStopTest : public PlayerFixture {};

TEST_F(TracerStopTest, ATracerStopsAtWhatTheShotHit) {
    // The muzzle is at z 0 and the board (the camera's box, 0.2 deep) at z 10: hit at 9.9.
    constexpr float kDt = 1.0f / 60.0f;
    struct Case {
        const char* name;
        float speed;
        bool board;
    };
    const Case cases[] = {{"fast", 60.0f, true}, {"slow", 20.0f, true}, {"miss", 60.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild({GunSpec{.chamber = 10, .semi = true}});
        h().SetDt(kDt);
        camera->SetTag("Untagged"); // a plain board
        if (!c.board)
            camera->SetActive(false);
        const TracerTemplate tracer(c.speed);
        player().Bullet = {&tracer, "Bullet"};
        FireModeSelector::SetMode(FireMode::Semi);
        player().Fire();
        engine::SceneObject* shot = world().Find("Bullet");
        ASSERT_NE(shot, nullptr);
        const float hitAt = 9.9f;
        const int framesToHit = static_cast<int>(hitAt / (c.speed * kDt)) + 1;
        int frames = 0;
        while (Roots("Bullet") > 0 && frames < 3 * framesToHit) {
            if (c.board) {
                EXPECT_LE(shot->transform().position().z, hitAt + c.speed * kDt)
                    << "past the board at frame " << frames;
            }
            h().Step();
            ++frames;
        }
        if (c.board) {
            EXPECT_EQ(Roots("Bullet"), 0) << "still flying after " << frames << " frames";
            EXPECT_NEAR(frames, framesToHit, 2) << "gone when it reaches the board";
        } else {
            EXPECT_EQ(Roots("Bullet"), 1) << "a shot that hit nothing flies on";
        }
        camera->SetActive(true);
    }
}

} // namespace
} // namespace game::test
