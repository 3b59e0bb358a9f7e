// State dump: the whole world as one JSON document (the frame clock, every static registry and
// the object tree with each component's registered fields), for scripted runs and tests.
#pragma once

#include "engine/reflect/field_codec.h"

#include <string>

namespace engine {

class World;
class SceneObject;

/// The state of `world` now: `frame`, `time`, `timeScale`, `registries`, `focus` (with a UI:
/// the keys' focused control by path, or null, and whether its ring shows) and `objects`.
Json DumpState(World& world);
/// One object and its subtree as the dump shows it (`name`, `tag`, `active`, `transform`,
/// `components`, `children`).
Json DumpObject(const SceneObject& object);
/// Writes DumpState(world) to `path` atomically (a temporary file, then a rename); creates
/// missing parent folders. False, with one error logged, when it cannot be written.
bool WriteStateDump(World& world, const std::string& path);

} // namespace engine
