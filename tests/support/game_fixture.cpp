// GameFixture (tests/game/game_fixture.h): here, so that every test executable that uses it links
// it.
#include "tests/game/game_fixture.h"

#include "engine/core/world.h"
#include "game/game_types.h"

#include <string>

namespace game::test {

engine::SceneObject& GameFixture::Make(std::string_view name, engine::SceneObject* parent) {
    return world().CreateObject(std::string(name), parent);
}

std::unique_ptr<engine::test::Harness> GameFixture::MakeHarness() {
    game::RegisterGameTypes();
    // The harness resets every registered static registry, the game's included.
    return std::make_unique<engine::test::Harness>();
}

} // namespace game::test
