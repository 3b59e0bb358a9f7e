// A world with Input and UiSystem for the UI tests, helpers that build canvases and buttons in
// code, and a probe component whose methods UI bindings call.
#pragma once

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::uitest {

/// Records the calls that bindings make on it.
class UiProbe : public Behaviour {
public:
    int calls = 0;
    MethodArg last;
    void Ping() {
        ++calls;
        last = MethodArg{};
    }
    void TakeBool(bool v) {
        ++calls;
        last = MethodArg::Bool(v);
    }
    void TakeInt(int v) {
        ++calls;
        last = MethodArg::Int(v);
    }
    void TakeFloat(float v) {
        ++calls;
        last = MethodArg::Float(v);
    }
    void TakeText(std::string v) {
        ++calls;
        last = MethodArg::Text(std::move(v));
    }

    static void Register() {
        TypeRegistry& r = TypeRegistry::Instance();
        if (!r.BeginModule("ui_test"))
            return;
        r.Component<UiProbe>("UiProbe")
            .Method("Ping", &UiProbe::Ping)
            .Method("TakeBool", &UiProbe::TakeBool)
            .Method("TakeInt", &UiProbe::TakeInt)
            .Method("TakeFloat", &UiProbe::TakeFloat)
            .Method("TakeText", &UiProbe::TakeText);
    }
};

class UiTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    UiTest() : input(world.AddSystem<Input>()), ui(world.AddSystem<UiSystem>(world)) {
        RegisterEngineTypes();
        UiProbe::Register();
        Log::AddSink(log);
        probe = &world.CreateObject("Probe").AddComponent<UiProbe>();
    }
    ~UiTest() override { Log::RemoveSink(log); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kDt);
    }

    /// A root canvas.
    SceneObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject& o = world.CreateObject(name);
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        o.AddComponent<RectTransform>();
        return o;
    }
    /// A centre-anchored element at `pos` (reference units from the parent's centre) of `size`.
    static RectTransform& Place(SceneObject& o, glm::vec2 pos, glm::vec2 size) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt)
            rt = &o.AddComponent<RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return *rt;
    }
    /// An image with a button whose onClick pings the probe.
    Button& MakeButton(SceneObject& parent, const std::string& name, glm::vec2 pos,
                       glm::vec2 size = {200.0f, 100.0f}) {
        SceneObject& o = world.CreateObject(name, &parent);
        Place(o, pos, size);
        o.AddComponent<Image>();
        Button& b = o.AddComponent<Button>();
        b.onClick.bindings.push_back(Bind("Ping"));
        return b;
    }
    /// A binding to the probe's `method`.
    UiBinding Bind(const std::string& method, MethodArg arg = {}) {
        UiBinding b;
        std::string err;
        EXPECT_TRUE(UiBinding::Make(b, &probe->gameObject(), "UiProbe", method, arg, err)) << err;
        return b;
    }
    /// Screen position of reference point `p` measured from the screen's centre (1920×1080 screen).
    static glm::vec2 At(glm::vec2 p) { return glm::vec2(960.0f, 540.0f) + p; }

    void Press(glm::vec2 screen) {
        input.InjectPointerDown(screen);
        Step();
    }
    void Release(glm::vec2 screen) {
        input.InjectPointerUp(screen);
        Step();
    }
    void Tap(glm::vec2 screen) {
        Press(screen);
        Release(screen);
    }

    World world;
    CurrentWorldScope scope{world};
    Input& input;
    UiSystem& ui;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    UiProbe* probe = nullptr;
};

} // namespace engine::uitest
