// SelectWeapon: the weapon category screen — a list panel with one button per category and six
// category panels. Every third choice (counted with the gun selections) may first be covered
// by an interstitial; then the category opens when the interstitial closes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

/// The category selector.
class SelectWeapon : public engine::Behaviour {
public:
    /// The newest selector to reach its first frame; empty before any.
    static inline engine::Ref<SelectWeapon> Instance;
    /// Number of category panels used (indexes 0 to 5).
    static constexpr int kCategoryCount = 6;

    /// The category list panel, set in the scene.
    engine::ObjectRef categoryPanelParent;
    /// The category panels, set in the scene; indexes 0 to 5 are used.
    std::vector<engine::ObjectRef> categoryPanels;

    /// First frame: becomes `Instance`.
    void Start() override;
    /// A category button: click, remember `index`, open it now or after an interstitial on the
    /// counter's turn, and advance the counter. Without a main menu: one error line, no pacing,
    /// the category opens.
    void SelectCategory(int index);
    /// Opens the remembered category (0 to 5) and hides the list; other values do nothing.
    void panelAfterAd();
    /// A category panel's back button: click, show the list, close every category panel.
    void backtoCategory();

    /// The category waiting to be opened (for tests and the dump).
    int indexer() const { return indexer_; }
    /// True while one of the category panels is shown (its back goes to the list).
    bool CategoryShown() const;

    static void Register(engine::TypeRegistry& registry);

private:
    engine::SceneObject* Panel(int index) const;

    int indexer_ = 0;
};

} // namespace game
