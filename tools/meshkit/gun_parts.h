// Gun parts: a gun's parts file (content/guns/parts/GunNN.json) built into a mesh kit model.
//
// The parts file names the gun's materials and, for each node — an object of the gun's own
// template (content/guns/GunNN.json) that draws, by its path under the gun: "Model",
// "Model/Slide" — the parts placed in that object's frame: a shape, its measures, where it sits
// ("at", metres), how it is turned ("turn", Euler degrees as the engine turns), an optional
// "scale", "mirror" (a copy on the other side of x = 0) and "ring" (copies turned round the z
// axis), and its material. Parts of one material in one node merge into one mesh: the node
// draws once per material. docs/meshes.md lists the shapes and their measures.
#pragma once

#include "tools/meshkit/glb_writer.h"

#include <string>

namespace meshkit {

/// Builds the model of the parts file at `partsFile`, reading node poses from the gun template
/// at `gunFile`; false with `error` (the file and what is wrong) when either cannot be used.
bool BuildGunModel(const std::string& partsFile, const std::string& gunFile, KitModel& out,
                   std::string& error);

} // namespace meshkit
