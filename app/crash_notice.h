// The notice that the last run crashed: one line on top of the screen naming the report, with a
// button that puts it away. It takes no press off its own panel, so the game goes on below it.
#pragma once

#include <string>

namespace engine {
class World;
class Overlay;
} // namespace engine

namespace app {

/// The notice's object and button names (scripts and tests find them by these).
inline constexpr const char* kCrashNotice = "CrashNotice";
inline constexpr const char* kCrashNoticeClose = "CrashNoticeClose";
/// Above the consent form, which it does not overlap.
inline constexpr int kCrashNoticeLayer = 110;

/// Shows the notice for the report at `reportPath`, kept across scene loads until closed.
engine::Overlay& ShowCrashNotice(engine::World& world, const std::string& reportPath);

} // namespace app
