// TemplateLibrary: every template file of the content folders, found by name.
#pragma once

#include "engine/core/string_hash.h"
#include "engine/scene/scene_template.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ContentIndex;

/// Templates by name. Filled at start-up (or by a test), read-only while frames run; the
/// templates live as long as the library, so TemplateRef pointers stay valid.
class TemplateLibrary {
public:
    TemplateLibrary() = default;
    // Templates point back at their library, so it stays where it was made.
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    /// Loads every "<Name>.json" in `folder` (sorted by file name), listed from `index` when
    /// the folder lies in its root (ListFolder). A bad file is logged (one line with its
    /// position) and skipped; returns how many templates were added.
    int LoadFolder(const std::string& folder, const ContentIndex* index = nullptr);
    /// Adds the template `name` from `text` (reported as `file`, default "<name>.json"); false
    /// with one error line when the text is bad or the name is taken.
    bool AddFromText(std::string_view name, std::string_view text, std::string_view file = {});
    /// Moves every template of `other` in, in its order (a library filled on another thread,
    /// handed over once it is done); a name already here is logged and skipped as AddFromText
    /// does. `other` is left empty; returns how many were added.
    int Adopt(TemplateLibrary&& other);
    /// The template named `name`, or null.
    const SceneTemplate* Find(std::string_view name) const;
    /// Number of templates.
    std::size_t size() const { return templates_.size(); }

private:
    bool Add(std::unique_ptr<SceneTemplate> added);

    std::vector<std::unique_ptr<SceneTemplate>> templates_;
    std::unordered_map<std::string, const SceneTemplate*, StringHash, std::equal_to<>> byName_;
};

} // namespace engine
