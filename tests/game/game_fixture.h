// GameFixture: a headless world with the engine's and the game's types registered and every
// static registry back at its declared values.
#pragma once

#include "game/game_types.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace game::test {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() : harness_(MakeHarness()) {}

    engine::test::Harness& h() { return *harness_; }
    engine::World& world() { return harness_->world(); }
    /// A new object under `parent` (null: a root).
    engine::SceneObject& Make(std::string_view name, engine::SceneObject* parent = nullptr) {
        return world().CreateObject(std::string(name), parent);
    }

private:
    static std::unique_ptr<engine::test::Harness> MakeHarness() {
        game::RegisterGameTypes();
        // The harness resets every registered static registry, the game's included.
        return std::make_unique<engine::test::Harness>();
    }

    std::unique_ptr<engine::test::Harness> harness_;
};

} // namespace game::test
