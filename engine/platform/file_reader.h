// FileReader: the one way the engine and the game read their own files (scenes, templates,
// config, clips, sprites, sounds, scripts). A phone's packaged assets are no files: the window
// layer installs a reader over SDL_RWops, which reads them by relative path, and desktop files
// alike. Files the game writes (preferences, logs, dumps, screenshots) are not read through here.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Reads whole files. Implementations are thread-safe (background scene loads read too).
class FileReader {
public:
    virtual ~FileReader() = default;
    /// The whole file at `path` into `out`; false (out unchanged) when it cannot be read.
    virtual bool Read(const std::string& path, std::string& out) const = 0;
    /// True when `path` names a readable file (not a folder).
    virtual bool Exists(const std::string& path) const = 0;
};

/// The standard library's reader (the default).
class StdFileReader final : public FileReader {
public:
    bool Read(const std::string& path, std::string& out) const override;
    bool Exists(const std::string& path) const override;
};

/// The reader in use: StdFileReader until another is installed.
const FileReader& Files();

/// Installs `reader` for the whole process; null puts the standard one back. Call at start,
/// before any world loads (the app picks the reader as it picks its other backends).
void InstallFileReader(std::shared_ptr<const FileReader> reader);

/// Files().Read into bytes (sprites, sounds).
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& out);

} // namespace engine
