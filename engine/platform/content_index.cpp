// The content index: see content_index.h.
#include "engine/platform/content_index.h"

#include "engine/core/log.h"
#include "engine/platform/file_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// The result is a view into the caller's text, so it is valid only as long as that text. Dropping
// '\r' lets an index with Windows line ends read the same: "ui/a.txt\r" gives "ui/a.txt".
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// A path that stays inside the root: relative, no empty, "." or ".." parts, no backslashes.
bool IsInsideRoot(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // The bound is <=, not <, so that a trailing slash is caught: "ui/" has size 3, the part "ui"
    // moves start to 3, and the empty part found there is refused. For "a/b" start goes 0, 2, 4
    // and the loop ends.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// An empty folder adds no slash; otherwise a name in the root "" would turn into the absolute
// "/name".
std::string Joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return out;
}

// The first name one sorted list has and the other has not.
const std::string& FirstDifference(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
    // The lists must differ: with equal ones both iterators are at the end and *ib is invalid. The
    // result refers into `a` or `b`.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end())
        return *ib;
    if (ib == b.end())
        return *ia;
    // Both lists are sorted, so the smaller name cannot come later in the other one. {"a", "c"}
    // against {"a", "b", "c"} stops at "c" and "b" and gives "b", the name the first list lacks.
    return std::min(*ia, *ib);
}

} // namespace

bool ContentIndex::Load(const std::string& root) {
    root_ = root;
    files_.clear();
    loaded_ = false;
    const std::string path = Joined(root, kFileName);
    std::string text;
    if (!Files().Read(path, text))
        return false;
    return Parse(text, path);
}

// Paths gather in a local list that replaces files_ only after the last line passed, so one bad
// line leaves the index empty, not half filled. The root is not touched here; Load sets it first.
bool ContentIndex::Parse(std::string_view text, std::string_view file) {
    files_.clear();
    loaded_ = false;
    std::vector<std::string> files;
    int lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = Trimmed(text.substr(start, end - start));
        // Moved on before the skips below, which would otherwise loop on the same line. Skipped
        // lines still count, so the number logged matches the file.
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        if (!IsInsideRoot(line)) {
            Log::Error("{}:{}: \"{}\" is not a path inside the content folder; the index is not "
                       "used (rebuild the game to write it again)",
                       file, lineNumber, line);
            return false;
        }
        files.emplace_back(line);
    }
    // FilesIn and HasFolder search by halves and need this order. A path listed twice is kept
    // once, or ListFolder would find a difference from the real folder.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    files_ = std::move(files);
    // Text without a single path still counts as loaded; only a refused path makes Parse fail.
    loaded_ = true;
    return true;
}

std::vector<std::string> ContentIndex::FilesIn(std::string_view folder,
                                               std::string_view extension) const {
    // The closing slash keeps "ui" from matching "uix/a.txt". The root's empty prefix stays empty
    // and matches every path.
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::vector<std::string> out;
    // Sorted, so a folder's files (and its subfolders' files) are one run.
    for (auto it = std::lower_bound(files_.begin(), files_.end(), prefix);
         it != files_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
        // A slash left after the prefix means a file in a subfolder. It is passed over without
        // ending the run, since direct files may sort after it: "ui/a/x.txt" comes before
        // "ui/b.txt".
        const std::string_view name = std::string_view(*it).substr(prefix.size());
        if (name.find('/') == std::string_view::npos && name.ends_with(extension))
            out.push_back(*it);
    }
    return out;
}

bool ContentIndex::HasFolder(std::string_view folder) const {
    std::string prefix(folder);
    if (prefix.empty())
        return !files_.empty();
    if (prefix.back() != '/')
        prefix += '/';
    // The first path not less than "ui/" is the only one to check: if a path starts with that
    // prefix, this one does.
    const auto it = std::lower_bound(files_.begin(), files_.end(), prefix);
    return it != files_.end() && it->compare(0, prefix.size(), prefix) == 0;
}

// Compares text only: links and ".." are not resolved, so `path` must be spelled as the root was
// given to Load.
std::optional<std::string> ContentIndex::Relative(std::string_view path) const {
    if (!loaded_)
        return std::nullopt;
    std::string_view root = root_;
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == root)
        return std::string();
    // The slash check stops the root "data" from claiming "data2/ui". For "data/ui" the character
    // at 4 is '/', and "ui" is returned.
    if (path.size() > root.size() && path.substr(0, root.size()) == root &&
        path[root.size()] == '/')
        return std::string(path.substr(root.size() + 1));
    return std::nullopt;
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder,
                                                   std::string_view extension,
                                                   const ContentIndex* index,
                                                   std::string_view what) {
    namespace fs = std::filesystem;
    // Unset means the folder could not be listed, which is not the same as an empty list from an
    // empty folder.
    std::optional<std::vector<std::string>> listed;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        std::vector<std::string> files;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // As the index leaves them out: hidden files and the index itself.
            if (name.ends_with(extension) && name.front() != '.' && name != ContentIndex::kFileName)
                files.push_back(Joined(folder, name));
        }
        // An error midway also ends the loop, so a partial listing is dropped here instead of
        // passing for the whole folder.
        if (!ec) {
            std::sort(files.begin(), files.end());
            listed = std::move(files);
        }
    }
    const std::optional<std::string> relative =
        index && index->loaded() ? index->Relative(folder) : std::nullopt;
    if (!relative) {
        if (!listed)
            Log::Error("{}: cannot list the folder \"{}\"{}", what, folder,
                       ec ? ": " + ec.message() : std::string());
        return listed;
    }
    // Built as full paths from the index's root, so they compare as strings with the names read
    // from disk.
    std::vector<std::string> indexed;
    for (const std::string& file : index->FilesIn(*relative, extension))
        indexed.push_back(Joined(index->root(), file));
    // Without a readable real folder there is nothing to compare, and the index is taken at its
    // word.
    if (listed && *listed != indexed) {
        Log::Warning("{}: the content index \"{}\" is stale: it does not list the folder \"{}\" "
                     "as it is (first difference: \"{}\"); the folder is used — rebuild the game "
                     "to write the index again",
                     what, Joined(index->root(), ContentIndex::kFileName), folder,
                     FirstDifference(*listed, indexed));
        return listed;
    }
    return indexed;
}

} // namespace engine
