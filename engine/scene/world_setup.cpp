/*
 * Turns a WorldSetup into a running set of world systems. ForContent fills a setup with folder
 * paths, first the defaults and then the lists of the content folder's config, and
 * AddStandardSystems consumes that setup, moving its devices and preloaded data into the systems
 * it adds. Templates reach the scene manager either ready-made from the setup or through
 * LoadTemplateFolders, which can also be called earlier to fill a library ahead of time. The order
 * of the AddSystem calls matters, because it is the order in which the frame calls the systems.
 */
#include "engine/scene/world_setup.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/content_index.h"
#include "engine/platform/file_reader.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/reflect/json_reader.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_preloader.h"
#include "engine/scene/template_library.h"
#include "engine/sequence/sequence_scheduler.h"
#include "engine/ui/ui_system.h"

#include <filesystem>
#include <utility>

namespace engine {

namespace {

// Reads the folder lists of config/content.json; false (one error line) when the file is
// missing or misshapen, and then `setup` keeps the defaults.
bool ReadContentLayout(const std::string& contentDir, WorldSetup& setup) {
    const std::string path = contentDir + "/config/content.json";
    std::string text;
    if (!Files().Read(path, text)) {
        Log::Error("content: cannot read \"{}\"; using the folders scenes/ and templates/ — "
                   "is the content folder complete?",
                   path);
        return false;
    }
    JsonDocument doc;
    std::string error;
    if (!ParseJsonWithComments(text, path, doc, error)) {
        Log::Error("{}", error);
        return false;
    }
    // Both lists are gathered here and moved into `setup` only after every entry has passed, so a
    // mistake in templateFolders cannot leave sceneFolders already replaced.
    WorldSetup read;
    for (const auto& [key, into] :
         {std::pair<const char*, std::vector<std::string>*>{"sceneFolders", &read.sceneFolders},
          {"templateFolders", &read.templateFolders}}) {
        std::string pointer = "/";
        pointer += key;
        // find is used only on an object; for any other root the end iterator stands in, and the
        // error below then points at the whole document instead of a key.
        const auto found = doc.root.is_object() ? doc.root.find(key) : doc.root.end();
        if (!doc.root.is_object() || found == doc.root.end() || !found->is_array()) {
            Log::Error("{}: expected \"{}\" as a list of folder names",
                       doc.Where(doc.root.is_object() ? pointer : ""), key);
            return false;
        }
        // Counting by index lets the error name the entry: a bad second scene folder is reported
        // at "/sceneFolders/1". An empty list passes and replaces the default with no folders at
        // all.
        for (std::size_t i = 0; i < found->size(); ++i) {
            const nlohmann::json& folder = (*found)[i];
            if (!folder.is_string() || folder.get<std::string>().empty()) {
                Log::Error("{}: expected a folder name",
                           doc.Where(pointer + "/" + std::to_string(i)));
                return false;
            }
            into->push_back(contentDir + "/" + folder.get<std::string>());
        }
    }
    setup.sceneFolders = std::move(read.sceneFolders);
    setup.templateFolders = std::move(read.templateFolders);
    return true;
}

} // namespace

// Defined here, where Resources and TemplateLibrary are complete types; the header only declares
// them, and unique_ptr needs the full type to delete what it holds.
WorldSetup::WorldSetup() = default;
WorldSetup::~WorldSetup() = default;
WorldSetup::WorldSetup(WorldSetup&&) noexcept = default;
WorldSetup& WorldSetup::operator=(WorldSetup&&) noexcept = default;

WorldSetup WorldSetup::ForContent(const std::string& contentDir,
                                  std::vector<std::string> assetFolders, std::string prefsDir) {
    WorldSetup setup;
    setup.contentDir = contentDir;
    setup.assetFolders = std::move(assetFolders);
    // The defaults go in before the config is read. ReadContentLayout replaces them only on
    // success, so its result needs no check.
    setup.sceneFolders = {contentDir + "/scenes"};
    setup.templateFolders = {contentDir + "/templates"};
    ReadContentLayout(contentDir, setup);
    setup.prefsDir = std::move(prefsDir);
    return setup;
}

void AddStandardSystems(World& world, WorldSetup setup) {
    // Input first, so the UI's hit testing in its own OnInput sees this frame's events.
    world.AddSystem<Input>();
    world.AddSystem<UiSystem>(world);
    // A custom addPlatform takes over completely: the data and persistent paths are set here only
    // for the headless backend.
    if (setup.addPlatform) {
        setup.addPlatform(world);
    } else {
        auto& platform = world.AddSystemAs<PlatformServices, HeadlessPlatform>();
        // front() on an empty list is undefined, so without asset folders the data path is left
        // alone.
        if (!setup.assetFolders.empty())
            platform.SetDataPath(setup.assetFolders.front());
        platform.SetPersistentDataPath(setup.prefsDir);
    }
    world.AddSystem<Preferences>(setup.prefsDir);
    auto& resources = world.AddSystem<Resources>();
    for (const std::string& folder : setup.assetFolders)
        resources.AddSearchPath(folder);
    if (setup.resources)
        resources.Adopt(std::move(*setup.resources));
    world.AddSystem<PhysicsWorld>();
    world.AddSystem<SequenceScheduler>();
    world.AddSystem<AnimationSystem>();
    auto& audio = world.AddSystem<AudioSystem>(std::move(setup.audioDevice));
    if (setup.pendingAudioDevice.valid())
        audio.AwaitDevice(std::move(setup.pendingAudioDevice));
    // Just before the manager, so it reads a scene's file in the frame that swaps it in.
    world.AddSystem<ScenePreloader>().SetFinishBeforeSwap(setup.waitForAllowedLoads);
    // Last: scene swaps happen at the end of the frame, after everything else has run.
    auto& scenes = world.AddSystem<SceneManager>(world);
    // The same flag went to the preloader above, so both follow one rule about waiting for a read.
    scenes.SetWaitForAllowedLoads(setup.waitForAllowedLoads);
    for (std::string& folder : setup.sceneFolders)
        scenes.AddSceneFolder(std::move(folder));
    if (setup.templates)
        scenes.templates().Adopt(std::move(*setup.templates));
    else
        LoadTemplateFolders(scenes.templates(), setup.contentDir, setup.templateFolders);
}

void LoadTemplateFolders(TemplateLibrary& library, const std::string& contentDir,
                         const std::vector<std::string>& folders) {
    // The content folder's index lists it where it cannot be listed (a phone's packaged assets).
    ContentIndex index;
    // A failed index load alone is no error: a plain folder on disk without an index passes
    // quietly, and only one that cannot be listed either is reported.
    if (!contentDir.empty() && !index.Load(contentDir)) {
        std::error_code ec;
        if (!std::filesystem::is_directory(contentDir, ec))
            Log::Error("content: \"{}\" has no {} and cannot be listed, so no templates are "
                       "loaded (the build writes the index; package it with the content)",
                       contentDir, ContentIndex::kFileName);
    }
    // A build may ship no templates yet; only a folder that exists is read.
    for (const std::string& folder : folders) {
        // With an error code, is_directory answers false on failure instead of throwing.
        std::error_code ec;
        const std::optional<std::string> relative = index.Relative(folder);
        // Either source is enough: a folder the index does not know is still read when it exists
        // on disk.
        if ((index.loaded() && relative && index.HasFolder(*relative)) ||
            std::filesystem::is_directory(folder, ec))
            library.LoadFolder(folder, &index);
    }
}

} // namespace engine
