#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <chrono>
#include <cmath>

namespace engine {

void Renderer::BuildFrame(World& world) {
    builder_.Build(world, frame_, ShakeOffset(world));
}

void Renderer::OnPresent(World& world) {
    const auto started = std::chrono::steady_clock::now();
    BuildFrame(world);
    stats_ = RenderStats{};
    stats_.cpuSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stats_.cameras = static_cast<int>(frame_.cameras.size());
    stats_.meshes = static_cast<int>(frame_.opaque.size() + frame_.blendedMeshes.size());
    stats_.sprites = static_cast<int>(frame_.sprites.size());
    stats_.uiElements = static_cast<int>(frame_.ui.size());
    stats_.instances = static_cast<int>(frame_.InstanceCount());
    const auto submitted = std::chrono::steady_clock::now();
    Submit(world, frame_, stats_);
    stats_.submitSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - submitted).count();
}

void Renderer::Shake(World& world, float seconds, float amplitude) {
    // Unscaled time: a shake still plays while the game is paused (time scale 0).
    shakeStart_ = world.time().unscaledTime;
    shakeEnd_ = shakeStart_ + static_cast<double>(seconds);
    shakeAmplitude_ = amplitude;
}

bool Renderer::shaking(const World& world) const {
    return world.time().unscaledTime < shakeEnd_;
}

glm::vec3 Renderer::ShakeOffset(const World& world) const {
    const double now = world.time().unscaledTime;
    if (now >= shakeEnd_ || shakeEnd_ <= shakeStart_)
        return glm::vec3(0.0f);
    // A fixed wobble of the clock, not the shared random generator: shaking must not change
    // what the game draws from it.
    const auto t = static_cast<float>(now - shakeStart_);
    const auto fade = static_cast<float>((shakeEnd_ - now) / (shakeEnd_ - shakeStart_));
    const float a = shakeAmplitude_ * fade;
    return {a * std::sin(t * 97.0f), a * std::sin(t * 131.0f + 1.3f), 0.0f};
}

bool Renderer::Capture(World&, const std::string& path, int) {
    Log::Error("render: cannot save {}: this renderer draws nothing (run with a window)", path);
    return false;
}

void HeadlessRenderer::Submit(World&, const RenderFrame& frame, RenderStats& stats) {
    ++frames_;
    // The UI goes out in one batch per texture change; count each element as one.
    stats.drawCalls = static_cast<int>(frame.batches.size() + frame.ui.size());
}

} // namespace engine
