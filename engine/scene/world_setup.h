// World setup: the engine's systems, added in the order the frame calls them. The app (headless
// and window) and the test harness all start their worlds through here, so they run alike.
#pragma once

#include "engine/audio/audio_system.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Resources;
class TemplateLibrary;
class World;

/// What differs between the app's runs and the tests.
struct WorldSetup {
    WorldSetup();
    ~WorldSetup();
    WorldSetup(WorldSetup&&) noexcept;
    WorldSetup& operator=(WorldSetup&&) noexcept;

    /// The layout of a content folder as its config/content.json lists it (scene and template
    /// folders; without a readable file, one error line and scenes/ and templates/), searched
    /// after `assetFolders` for resources.
    static WorldSetup ForContent(const std::string& contentDir,
                                 std::vector<std::string> assetFolders, std::string prefsDir);

    /// The content folder (ForContent's), whose content index lists its folders where they
    /// cannot be listed; empty: template folders are listed as real folders.
    std::string contentDir;
    /// Where scenes, templates, clips and generated assets are found (asset folders, in order).
    std::vector<std::string> assetFolders;
    /// Folders of scene files ("<Name>.json") and of template files, searched in order.
    std::vector<std::string> sceneFolders;
    std::vector<std::string> templateFolders;
    /// The preferences folder.
    std::string prefsDir;
    /// Adds the platform services (default: the headless backend with the first asset folder as
    /// data path and prefsDir as persistent path).
    std::function<void(World&)> addPlatform;
    /// The sound device (default: the silent headless device).
    std::unique_ptr<AudioDevice> audioDevice;
    /// A sound device still opening (a worker thread): the world plays on `audioDevice` until it
    /// comes in (AudioSystem::AwaitDevice).
    PendingAudioDevice pendingAudioDevice;
    /// Fixed-step runs (headless, tests) wait for a background load's read once its activation
    /// is allowed, so the swap frame does not depend on the machine's speed. The window leaves
    /// it off: its frames follow the clock and the read has long finished by then.
    bool waitForAllowedLoads = true;
    /// Templates read ahead from `templateFolders` (the window's start-up worker reads them
    /// while the window opens); when set, the scene manager takes these and reads no folder.
    std::unique_ptr<TemplateLibrary> templates;
    /// Resources loaded ahead from `assetFolders` (the first scene's images, decoded on that
    /// worker); their cache becomes the world's Resources' cache, found missing paths included.
    std::unique_ptr<Resources> resources;
};

/// Reads every template file of `folders` into `library`, listing the folders from
/// `contentDir`'s content index where it has one (empty: listed as real folders); a folder
/// that does not exist is skipped. Touches nothing but `library` and the log, so it may run on
/// any thread once the types are registered.
void LoadTemplateFolders(TemplateLibrary& library, const std::string& contentDir,
                         const std::vector<std::string>& folders);

/// Adds Input, UiSystem, PlatformServices, Preferences, Resources, PhysicsWorld,
/// SequenceScheduler, AnimationSystem, AudioSystem, ScenePreloader and SceneManager to `world`,
/// in frame order.
void AddStandardSystems(World& world, WorldSetup setup);

} // namespace engine
