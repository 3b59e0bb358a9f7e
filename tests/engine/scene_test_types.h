// Small component types for the scene loader's tests (the game's own types are not needed).
#pragma once

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/resource.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::scene_test {

/// A resource type for resource fields.
class TestSprite : public Resource {};

/// A part with one number, referenced by component references.
class TestPart : public Component {
public:
    int value = 0;
};

/// A behaviour with a field of each kind the loader handles; it notes what it saw at Awake.
class TestThing : public Behaviour {
public:
    float speed = 1.0f;
    int count = 0;
    std::string label;
    ObjectRef target;
    Ref<TestPart> part;
    TemplateRef spawn;
    std::vector<ObjectRef> targets;
    std::shared_ptr<const TestSprite> sprite;

    int awakes = 0;
    int updates = 0;
    bool targetAtAwake = false;
    void Awake() override {
        ++awakes;
        targetAtAwake = static_cast<bool>(target);
    }
    void Update() override { ++updates; }
};

inline void RegisterSceneTestTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("scene_tests"))
        return;
    r.Component<TestPart>("TestPart").Field("value", &TestPart::value);
    r.Component<TestThing>("TestThing")
        .Field("speed", &TestThing::speed)
        .Field("count", &TestThing::count)
        .Field("label", &TestThing::label)
        .Field("target", &TestThing::target)
        .Field("part", &TestThing::part)
        .Field("spawn", &TestThing::spawn)
        .Field("targets", &TestThing::targets)
        .Field("sprite", &TestThing::sprite);
}

/// A world with the test types registered and the log kept in memory.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        RegisterSceneTestTypes();
        Log::AddSink(log);
    }
    ~SceneFixture() override { Log::RemoveSink(log); }

    /// The error lines logged so far.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : log->Entries())
            if (e.level == LogLevel::Error)
                out.push_back(e.text);
        return out;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    World world;
    CurrentWorldScope scope{world};
};

} // namespace engine::scene_test
