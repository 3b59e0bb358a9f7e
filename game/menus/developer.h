// Developer: desktop hotkeys for development. Delete clears the preferences store; J saves a
// numbered screenshot at four times the screen's resolution.
//
// A developer's run (--developer, or every run of a GUNSTAND_DEVELOPER_DEFAULT build) carries one
// kept "Developer" object for the whole run (AddDeveloperKeys); a player's run never does. The
// type is registered in every build, so tests and tools can use it.
#pragma once

#include "engine/core/component.h"

#include <string>

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// The two developer keys.
class Developer : public engine::Behaviour {
public:
    /// Where screenshots go; empty: the "screenshots" folder in the game's user data folder
    /// (PlatformServices::persistentDataPath). Created when missing.
    std::string screenshotFolder;

    /// Resolution factor of a screenshot.
    static constexpr int kCaptureFactor = 4;

    /// Every frame: Delete clears the store (logs "Deteted" and the store's file), then J takes
    /// the next screenshot, numbered after the highest one already in the folder.
    void Update() override;

    /// Number of the last screenshot this component took (0 before the first).
    int file() const { return file_; }
    /// The folder screenshots go to now (the setting, or its default).
    std::string ScreenshotFolder() const;
    /// The highest N of the files "N.png" in `folder` (0 when none, or no folder).
    static int HighestNumber(const std::string& folder);

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    void ClearPreferences();
    void Capture();

    int file_ = 0;
    std::string counterFolder_;
};

/// Adds the kept object "Developer" to `world` (a developer's run calls it at start).
void AddDeveloperKeys(engine::World& world);

} // namespace game
