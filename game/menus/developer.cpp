/*
 * Polls two keys each frame and runs one job for each: wiping the preferences store or saving a
 * numbered screenshot. A capture resolves the folder, creates it, picks a number from the files on
 * disk and the component's own count, and hands the finished path to the platform services. The
 * engine services are looked up again at each use and tested for null before use. Between captures
 * the component keeps the last number and the folder it was counted in.
 */
#include "game/menus/developer.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/type_registry.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace game {

void Developer::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!input)
        return;
    if (input->GetKeyDown(engine::Key::Delete))
        ClearPreferences();
    if (input->GetKeyDown(engine::Key::J))
        Capture();
}

void Developer::ClearPreferences() {
    auto* prefs = world().GetSystem<engine::Preferences>();
    if (!prefs) {
        engine::Log::Error("Developer: no preferences store in this run; nothing to clear");
        return;
    }
    prefs->DeleteAll();
    engine::Log::Info("Deteted");
    // A stray press must not lose the settings without a trace.
    engine::Log::Info("Developer: every preference was cleared from {}", prefs->filePath());
}

std::string Developer::ScreenshotFolder() const {
    if (!screenshotFolder.empty())
        return screenshotFolder;
    const auto* platform = world().GetSystem<engine::PlatformServices>();
    // Without platform services the folder falls back to "screenshots" under the working
    // directory.
    const std::string base = platform ? platform->persistentDataPath() : std::string(".");
    return engine::PathCombine(base, "screenshots");
}

int Developer::HighestNumber(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int highest = 0;
    // The error_code overloads keep this from throwing: a missing folder yields an iterator equal
    // to `end`, so the result is 0, and an error midway ends the loop with the highest number
    // found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".png")
            continue;
        const std::string stem = p.stem().string();
        int n = 0;
        const auto [rest, err] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
        // The whole stem must be a number that fits an int: "12.png" counts as 12, while "12a.png"
        // stops at the "a" and is skipped.
        if (err == std::errc() && rest == stem.data() + stem.size() && n > highest)
            highest = n;
    }
    return highest;
}

void Developer::Capture() {
    const std::string folder = ScreenshotFolder();
    std::error_code ec;
    // A folder that already exists is not an error here, so `ec` reports real failures only.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error("Developer: cannot create the screenshot folder {}: {} — set "
                           "`screenshotFolder` to a writable folder",
                           folder, ec.message());
        return;
    }
    // Earlier runs' captures stay: numbering goes on after the highest in the folder.
    // The run's own count goes on too, so failed captures still take 1, 2, 3; it belongs to
    // the folder it counted in.
    if (folder != counterFolder_)
        file_ = 0;
    counterFolder_ = folder;
    const int highest = HighestNumber(folder);
    // With 7.png on disk and `file_` at 2 the next number is 8; if that capture leaves no file,
    // the one after it takes 9.
    file_ = (highest > file_ ? highest : file_) + 1;
    const std::string path = engine::PathCombine(folder, std::to_string(file_) + ".png");
    auto* platform = world().GetSystem<engine::PlatformServices>();
    if (!platform) {
        engine::Log::Error("Developer: no platform services; screenshot {} not taken", path);
        return;
    }
    // The platform logs the reason of a failed capture as an error.
    if (platform->CaptureScreenshot(path, kCaptureFactor))
        engine::Log::Info("Developer: screenshot saved to {}", path);
}

void Developer::Register(engine::TypeRegistry& r) {
    r.Component<Developer>("Developer").Field("screenshotFolder", &Developer::screenshotFolder);
}

void AddDeveloperKeys(engine::World& world) {
    engine::SceneObject& o = world.CreateObject("Developer");
    o.AddComponent<Developer>();
    world.DontDestroyOnLoad(&o);
}

} // namespace game
