// Preferences: the persisted key-value store (settings, consent answer), one JSON object in a
// file under a folder given at construction (the window app passes SDL's pref path).
//
// Found through the world: `world.GetSystem<Preferences>()`; the app adds it with
// `world.AddSystem<Preferences>(folder)`. Every Set… and Delete… writes the file at once,
// atomically, so a crash never loses or tears a saved value. Games sharing the folder take
// turns through a lock file beside it; each save applies this store's changes to what is in the
// file then, so no instance undoes another's.
#pragma once

#include "engine/core/world_system.h"
#include "engine/platform/folder_lock.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

/// Integer, float and string values by key, saved to "<folder>/<fileName>".
class Preferences : public WorldSystem {
public:
    /// Loads "<folder>/<fileName>" (creating the folder when missing). A damaged file is
    /// reported with file, line, column and reason, renamed to "<fileName>.damaged" (or the
    /// first free ".damaged.N"; nothing is overwritten) and replaced by an empty store. So is
    /// one nested deeper than 64 levels or larger than 1 MiB. A folder, FIFO or device at the
    /// path is one error line and an empty store.
    explicit Preferences(std::string folder, std::string fileName = "preferences.json");
    /// Saves once more when changes are still unsaved (the folder was locked or not writable).
    ~Preferences() override;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// True when `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// True when `key` holds a string (false when missing or of another type).
    bool HasString(std::string_view key) const;
    /// The integer at `key`, or `fallback` when missing or not an integer.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// The number at `key` (integers convert), or `fallback` when missing or not a number.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// The string at `key`, or `fallback` when missing or not a string.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    /// Stores an integer and saves.
    void SetInt(std::string_view key, int value);
    /// Stores a float and saves.
    void SetFloat(std::string_view key, float value);
    /// Stores a string and saves.
    void SetString(std::string_view key, std::string_view value);
    /// Removes `key` (if present) and saves.
    void DeleteKey(std::string_view key);
    /// Removes every key and saves.
    void DeleteAll();
    /// Under the folder's lock ("<fileName>.lock"): reads the file, applies this store's
    /// changes since its last save to it (another instance's changes to other keys are kept and
    /// show here too) and writes it atomically. False when the file cannot be written, or when
    /// another instance holds the lock longer than a save takes: the values stay in memory and
    /// the next save tries again. One line for a run of failing saves.
    bool Save();

    /// The file the store lives in.
    const std::string& filePath() const { return filePath_; }
    /// Number of keys.
    std::size_t size() const { return values_.size(); }
    /// Goes up with every change (Set…, Delete…), so a reader that keeps a value it read can
    /// tell cheaply when to read it again (a developer key that clears the store).
    std::uint64_t revision() const { return revision_; }

private:
    void Load();
    void RemoveLeftoverTemps();
    void KeepDamagedAside(const std::string& damaged, bool held);
    void Changed(std::string_view key);
    bool SaveWaiting(std::chrono::milliseconds lockWait);
    void MergeWithFile();

    std::string folder_;
    std::string filePath_;
    FolderLock lock_;
    nlohmann::json values_ = nlohmann::json::object();
    // What changed since the last save that went through: applied to the file's content then.
    std::set<std::string, std::less<>> changed_;
    bool clearedAll_ = false;
    bool saveFailing_ = false;  // the last save failed and said so
    bool lockBusy_ = false;     // the last save found the folder locked and said so
    bool lockUnusable_ = false; // the lock cannot be had at all, and that was said
    std::uint64_t revision_ = 0;
};

} // namespace engine
