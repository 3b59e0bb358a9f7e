#include "engine/scene/world_setup.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/sequence/sequence_scheduler.h"
#include "engine/ui/ui_system.h"

#include <filesystem>

namespace engine {

WorldSetup WorldSetup::ForContent(const std::string& contentDir,
                                  std::vector<std::string> assetFolders, std::string prefsDir) {
    WorldSetup setup;
    setup.assetFolders = std::move(assetFolders);
    setup.sceneFolders = {contentDir + "/scenes"};
    setup.templateFolders = {contentDir + "/templates", contentDir + "/guns"};
    setup.prefsDir = std::move(prefsDir);
    return setup;
}

void AddStandardSystems(World& world, WorldSetup setup) {
    // Input first, so the UI's hit testing in its own OnInput sees this frame's events.
    world.AddSystem<Input>();
    world.AddSystem<UiSystem>(world);
    if (setup.addPlatform) {
        setup.addPlatform(world);
    } else {
        auto& platform = world.AddSystemAs<PlatformServices, HeadlessPlatform>();
        if (!setup.assetFolders.empty())
            platform.SetDataPath(setup.assetFolders.front());
        platform.SetPersistentDataPath(setup.prefsDir);
    }
    world.AddSystem<Preferences>(setup.prefsDir);
    auto& resources = world.AddSystem<Resources>();
    for (const std::string& folder : setup.assetFolders)
        resources.AddSearchPath(folder);
    world.AddSystem<PhysicsWorld>();
    world.AddSystem<SequenceScheduler>();
    world.AddSystem<AnimationSystem>();
    world.AddSystem<AudioSystem>(std::move(setup.audioDevice));
    // Last: scene swaps happen at the end of the frame, after everything else has run.
    auto& scenes = world.AddSystem<SceneManager>(world);
    scenes.SetWaitForAllowedLoads(setup.waitForAllowedLoads);
    for (std::string& folder : setup.sceneFolders)
        scenes.AddSceneFolder(std::move(folder));
    // A build may ship no templates yet; only a folder that exists is read.
    for (const std::string& folder : setup.templateFolders) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec))
            scenes.templates().LoadFolder(folder);
    }
}

} // namespace engine
