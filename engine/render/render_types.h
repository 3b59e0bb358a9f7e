// The render module's front door: registration of its component types.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

/// Registers Camera, Light and MeshRenderer; called once from RegisterEngineTypes().
void RegisterRenderTypes();

} // namespace engine
