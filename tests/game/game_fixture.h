// GameFixture: a headless world with the engine's and the game's types registered and every
// static registry back at its declared values. A test that calls the world includes
// engine/core/world.h itself.
#pragma once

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
    engine::SceneObject& Make(std::string_view name, engine::SceneObject* parent = nullptr);

private:
    static std::unique_ptr<engine::test::Harness> MakeHarness();

    std::unique_ptr<engine::test::Harness> harness_;
};

} // namespace game::test
