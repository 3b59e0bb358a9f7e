// A frame captured to a PNG and read back, for the window tests that look at what they drew.
#pragma once

#include "engine/image/sprite.h"
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace engine::test {

/// Draws `world` into `file` (its folder made as needed) at `factor` times the drawable size and
/// reads it back; a capture or read that fails fails the test, and the result is null then. The
/// path is printed so a run's screenshots can be opened.
inline std::shared_ptr<Sprite> CaptureShot(Renderer& renderer, World& world,
                                           const std::filesystem::path& file, int factor = 1) {
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(renderer.Capture(world, file.string(), factor)) << file.string();
    renderer.FinishCaptures();
    std::string err;
    auto shot = Sprite::FromPngFile(file.string(), err);
    EXPECT_NE(shot, nullptr) << file.string() << ": " << err;
    std::cout << "screenshot: " << file.string() << "\n";
    return shot;
}

} // namespace engine::test
