// ContentIndex: the list of files under a data folder, written by the build
// (dist/write_content_index.cmake) and shipped with it. A phone's packaged assets can be read
// through the file layer but not listed, so a folder of templates is listed from here there.
//
//   ContentIndex      the index of one data folder: Load, FilesIn, HasFolder
//   ListFolder        a folder's files: from the index, else from the real folder
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The files under one data folder (its root), as paths relative to it with '/' between names.
class ContentIndex {
public:
    /// The index's name in the root folder.
    static constexpr std::string_view kFileName = "content-index.txt";

    /// Reads "<root>/content-index.txt" through Files(). False when there is none (no log) or
    /// when it cannot be used (one error line); the index is then empty.
    bool Load(const std::string& root);
    /// Takes the index from `text` (one path a line; '#' lines and blank lines are skipped). A
    /// path that is absolute or climbs out of the root ("..") is refused with one error line
    /// naming `file`, and the index is left empty.
    bool Parse(std::string_view text, std::string_view file);

    /// True once an index was read.
    bool loaded() const { return loaded_; }
    /// The folder the index was read from.
    const std::string& root() const { return root_; }
    /// The files directly in `folder` (relative to the root, "" for the root itself) whose
    /// names end in `extension`, as relative paths, sorted.
    std::vector<std::string> FilesIn(std::string_view folder, std::string_view extension) const;
    /// True when a listed file lies in `folder` or below it.
    bool HasFolder(std::string_view folder) const;
    /// `path` relative to the root when it lies inside it ("" for the root), else nullopt.
    std::optional<std::string> Relative(std::string_view path) const;

private:
    std::string root_;
    std::vector<std::string> files_; // sorted
    bool loaded_ = false;
};

/// The files in `folder` whose names end in `extension`, as full paths sorted by name. A folder
/// inside `index`'s root is listed from the index; when it is a real folder too and its listing
/// differs, one warning says the index is stale and the real folder's files are used. Without
/// an index entry the real folder is listed. Nullopt with one error line naming `what` when
/// neither can list it.
std::optional<std::vector<std::string>> ListFolder(const std::string& folder,
                                                   std::string_view extension,
                                                   const ContentIndex* index,
                                                   std::string_view what);

} // namespace engine
