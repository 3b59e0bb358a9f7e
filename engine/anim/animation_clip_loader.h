// Reading animation clips from their JSON files (content/.../<name>.anim.json); the format is
// described in docs/animation.md.
#pragma once

#include "engine/anim/animation_clip.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Parses the text of a clip file; null after one error line naming `fileName` and the reason.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, std::string_view fileName);
/// Reads and parses the clip file at `filePath` (the Resources loader for "anim.json").
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& filePath);

} // namespace engine
