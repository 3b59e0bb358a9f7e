// Renderer: the world system that draws each frame (OnPresent, the last hook). The CPU side —
// gathering the frame's draw lists — is shared; backends (OpenGL, headless) submit them.
// Also owns the camera shake that stands in for vibration on the desktop.
#pragma once

#include "engine/core/world_system.h"
#include "engine/render/render_frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What the last frame drew.
struct RenderStats {
    /// Draw calls the backend made (headless: the ones it would have made), the shadow map's
    /// included.
    int drawCalls = 0;
    /// Mesh and world-sprite instances those calls drew (one call draws every instance of a
    /// batch of alike meshes), the shadow map's included.
    int instances = 0;
    int cameras = 0;
    int meshes = 0;
    int sprites = 0;
    int uiElements = 0;
    /// Seconds the renderer's own code took this frame (gathering, sorting, UI layout), the
    /// GL calls and the driver excluded.
    double cpuSeconds = 0.0;
    /// Wall seconds the backend's submission took this frame: its GL calls and the driver's
    /// work and waits on this thread (the swap excluded).
    double submitSeconds = 0.0;
};

/// Base of the render backends; found with `world.GetSystem<Renderer>()`.
class Renderer : public WorldSystem {
public:
    /// Builds this frame's draw lists and submits them.
    void OnPresent(World& world) override;

    /// Moves the main camera by a small, fading offset for `seconds` (vibration on desktop).
    void Shake(World& world, float seconds = 0.15f, float amplitude = 0.06f);
    /// True while a shake runs.
    bool shaking(const World& world) const;

    /// Saves the world, `factor` times the screen size, as a PNG at `path`: at the screen's own
    /// size the next frame drawn, larger at once (either file may be finished a little later:
    /// see FinishCaptures); false (one error line) when this backend cannot draw it or cannot
    /// create the file.
    virtual bool Capture(World& world, const std::string& path, int factor);
    /// Returns once every file Capture accepted is written (or has failed, with its error line);
    /// a shot still waiting for its frame is drawn from the world as it stands.
    virtual void FinishCaptures() {}

    /// True when the backend keeps textures worth making before a scene first draws them (the
    /// GL backend once started); the headless one keeps none.
    virtual bool keepsTextures() const { return false; }
    /// Makes `sprite`'s texture now, decoding it when needed, with mipmaps when meshes sample
    /// it, so that the frame which first draws it does not pay for it. Call on the thread that
    /// draws. False when this backend keeps no textures or the image cannot be decoded.
    virtual bool Preload(const Sprite& /*sprite*/, bool /*mipmaps*/) { return false; }
    /// Takes one more step of making the driver ready for every kind of draw this backend
    /// makes (a software GL compiles each blend, depth and texture state at its first draw),
    /// drawing nothing; true while steps remain. Call on the drawing thread, between frames.
    virtual bool PrepareDrawStates() { return false; }

    /// The last frame's draw lists.
    const RenderFrame& frame() const { return frame_; }
    /// The last frame's figures.
    const RenderStats& stats() const { return stats_; }
    /// Gathers the frame without submitting it (benchmarks, tests, captures).
    void BuildFrame(World& world);

protected:
    /// Draws `frame`; fills `stats`. Called once per OnPresent.
    virtual void Submit(World& world, const RenderFrame& frame, RenderStats& stats) = 0;

    RenderFrame frame_;
    RenderStats stats_;
    RenderFrameBuilder builder_;

private:
    glm::vec3 ShakeOffset(const World& world) const;

    double shakeStart_ = 0.0;
    double shakeEnd_ = 0.0;
    float shakeAmplitude_ = 0.0f;
};

/// Draws nothing; counts what a GPU backend would draw. Used by tests and benchmarks.
class HeadlessRenderer final : public Renderer {
public:
    /// Frames submitted so far.
    std::int64_t framesSubmitted() const { return frames_; }

protected:
    void Submit(World& world, const RenderFrame& frame, RenderStats& stats) override;

private:
    std::int64_t frames_ = 0;
};

} // namespace engine
