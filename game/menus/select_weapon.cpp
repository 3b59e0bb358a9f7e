/*
 * Switches between a list of categories and a single category panel. SelectCategory stores the
 * index and then either calls panelAfterAd itself or leaves that to an interstitial request, so
 * the choice has to wait in indexer_; backtoCategory undoes the switch. The pacing counter lives
 * on MainMenu.
 */
#include "game/menus/select_weapon.h"

#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "game/menus/interstitial_pacing.h"
#include "game/menus/main_menu.h"
#include "game/state/audio_list.h"

namespace game {

void SelectWeapon::Start() {
    Instance = this;
}

void SelectWeapon::SelectCategory(int index) {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    // Stored before an ad is requested, because panelAfterAd takes no argument and reads the
    // choice from here.
    indexer_ = index;
    MainMenu* menu = MainMenu::Instance.get();
    if (!menu) {
        engine::Log::Error("SelectWeapon: no main menu, so category {} opens without ad pacing — "
                           "does the scene carry a MainMenu component?",
                           index);
        panelAfterAd();
        return;
    }
    // Capped, or without a primary controller to request a ready secondary ad: the panel opens.
    if (!(InterstitialDue(*menu) && RequestInterstitial(kCategoryCallback)))
        panelAfterAd();
    // Advanced after the test, so a choice is judged by the count before it: at 3 an ad may come
    // and the counter moves to 4.
    ++menu->AdsCounter;
}

// An index outside the vector and an unset entry both give null, so callers need one check even
// when the scene sets fewer than six panels.
engine::SceneObject* SelectWeapon::Panel(int index) const {
    if (index < 0 || index >= static_cast<int>(categoryPanels.size()))
        return nullptr;
    return categoryPanels[static_cast<std::size_t>(index)].get();
}

void SelectWeapon::panelAfterAd() {
    if (indexer_ < 0 || indexer_ >= kCategoryCount)
        return;
    engine::SceneObject* panel = Panel(indexer_);
    if (!panel) {
        engine::Log::Error("SelectWeapon: category panel {} is not set on \"{}\"", indexer_,
                           gameObject().name());
        return;
    }
    // The list is hidden only once the panel is known to exist; a missing panel returns above and
    // leaves the list on screen.
    panel->SetActive(true);
    if (engine::SceneObject* list = categoryPanelParent.get())
        list->SetActive(false);
    else
        engine::Log::Error("SelectWeapon: categoryPanelParent is not set on \"{}\"",
                           gameObject().name());
}

void SelectWeapon::backtoCategory() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    if (engine::SceneObject* list = categoryPanelParent.get())
        list->SetActive(true);
    else
        engine::Log::Error("SelectWeapon: categoryPanelParent is not set on \"{}\"",
                           gameObject().name());
    for (int i = 0; i < kCategoryCount; ++i)
        if (engine::SceneObject* panel = Panel(i); panel && panel->activeSelf())
            panel->SetActive(false);
}

// Asks activeInHierarchy, where backtoCategory asks activeSelf: a panel switched on beneath a
// hidden parent does not count as shown.
bool SelectWeapon::CategoryShown() const {
    for (int i = 0; i < kCategoryCount; ++i)
        if (engine::SceneObject* panel = Panel(i); panel && panel->activeInHierarchy())
            return true;
    return false;
}

void SelectWeapon::Register(engine::TypeRegistry& registry) {
    registry.Component<SelectWeapon>("SelectWeapon")
        .Field("categoryPanelParent", &SelectWeapon::categoryPanelParent)
        .Field("categoryPanels", &SelectWeapon::categoryPanels)
        .Method("SelectCategory", &SelectWeapon::SelectCategory)
        .Method("panelAfterAd", &SelectWeapon::panelAfterAd)
        .Method("backtoCategory", &SelectWeapon::backtoCategory);
}

} // namespace game
