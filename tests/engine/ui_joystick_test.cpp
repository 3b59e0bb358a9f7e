// Joystick: a drag on the stick area feeds the "Horizontal" and "Vertical" axes through Input
// and moves the handle; release returns both to rest.
#include "engine/ui/joystick.h"
#include "tests/engine/ui_fixture.h"

namespace engine::uitest {
namespace {

// Puts a stick area with a handle on a canvas for each test. The tests inject pointer or touch
// events, run a frame so that they are handled, then read the axes back through Input.
class JoystickTest : public UiTest {
protected:
    JoystickTest() {
        SceneObject& canvas = MakeCanvas("Canvas");
        SceneObject& area = world.CreateObject("Joystick", &canvas);
        // The canvas centre is (960, 540), so the offset (-600, -200) puts the area's centre at
        // (360, 340), which kCentre repeats; move both together.
        Place(area, {-600, -200}, {300, 300}); // radius 150 around (360, 340)
        // A press only finds objects that carry a graphic, so the area needs its image to be hit.
        area.AddComponent<Image>();
        stick = &area.AddComponent<Joystick>();
        handle = &world.CreateObject("Handle", &area);
        Place(*handle, {0, 0}, {100, 100});
        handle->AddComponent<Image>();
    }
    glm::vec2 Axes() const { return {input.GetAxis("Horizontal"), input.GetAxis("Vertical")}; }
    static constexpr glm::vec2 kCentre{360, 340};

    Joystick* stick = nullptr;
    SceneObject* handle = nullptr;
};

TEST_F(JoystickTest, DragFeedsTheAxesAndReleaseReturnsToZero) {
    // 75 units right of centre with a radius of 150 gives 75 / 150 = 0.5.
    input.InjectPointerDown(kCentre + glm::vec2(75, 0));
    Step();
    EXPECT_TRUE(stick->isDragging());
    EXPECT_NEAR(Axes().x, 0.5f, 1e-4f) << "a press on the handle itself starts the drag";
    EXPECT_NEAR(Axes().y, 0.0f, 1e-4f);
    EXPECT_EQ(handle->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(75, 0));

    input.InjectPointerMove(kCentre + glm::vec2(0, -600));
    Step();
    EXPECT_NEAR(Axes().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Axes().y, -1.0f, 1e-4f) << "capped at full deflection";

    // The offset is about 424 long, so it is cut to length 1 along its own direction: both axes
    // read about 0.707.
    input.InjectPointerMove(kCentre + glm::vec2(300, 300));
    Step();
    EXPECT_NEAR(glm::length(Axes()), 1.0f, 1e-4f);
    EXPECT_NEAR(Axes().x, Axes().y, 1e-4f);

    input.InjectPointerUp(kCentre + glm::vec2(300, 300));
    Step();
    EXPECT_EQ(Axes(), glm::vec2(0.0f));
    EXPECT_FALSE(stick->isDragging());
    EXPECT_EQ(handle->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, OtherFingersLeaveTheDragAlone) {
    // 150 units left of centre is the full radius, hence -1.
    input.InjectTouchBegin(0, kCentre + glm::vec2(-150, 0));
    Step();
    EXPECT_NEAR(Axes().x, -1.0f, 1e-4f);
    input.InjectTouchBegin(1, {1500, 800});
    input.InjectTouchMove(1, {1600, 900});
    Step();
    input.InjectTouchEnd(1);
    Step();
    EXPECT_NEAR(Axes().x, -1.0f, 1e-4f) << "still held by finger 0";
    input.InjectTouchEnd(0);
    Step();
    EXPECT_EQ(Axes(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, DeactivatedWhileDraggedReturnsToZero) {
    input.InjectPointerDown(kCentre + glm::vec2(0, 150));
    Step();
    EXPECT_NEAR(Axes().y, 1.0f, 1e-4f);
    // No Step follows before the axes are read: deactivation itself must clear them, and the late
    // pointer-up must log no error.
    stick->gameObject().SetActive(false);
    EXPECT_EQ(Axes(), glm::vec2(0.0f));
    input.InjectPointerUp(kCentre);
    Step();
    EXPECT_EQ(log->ErrorCount(), 0);
}

} // namespace
} // namespace engine::uitest
