// Menu parts shared by the menu and the ads fixtures: the main menu, the category selector and
// its list with the six category panels (hidden), built the way the menu scene holds them.
#pragma once

#include "engine/core/world.h"
#include "game/menus/main_menu.h"
#include "game/menus/select_weapon.h"

#include <string>

namespace game::test {

struct MenuParts {
    MainMenu* menu = nullptr;
    SelectWeapon* selector = nullptr;
    engine::SceneObject* list = nullptr;

    /// Builds the parts in `world`; their first frame comes with the next step.
    void BuildMenu(engine::World& world) {
        menu = &world.CreateObject("MainMenu").AddComponent<MainMenu>();
        selector = &world.CreateObject("SelectWeapon").AddComponent<SelectWeapon>();
        list = &world.CreateObject("CategoryList");
        selector->categoryPanelParent = list;
        for (int i = 0; i < SelectWeapon::kCategoryCount; ++i) {
            auto& panel = world.CreateObject("Category" + std::to_string(i));
            panel.SetActive(false);
            selector->categoryPanels.emplace_back(&panel);
        }
    }
    engine::SceneObject* Category(int i) const {
        return selector->categoryPanels[static_cast<std::size_t>(i)].get();
    }
    /// How many category panels are shown.
    int OpenCategories() const {
        int n = 0;
        for (int i = 0; i < SelectWeapon::kCategoryCount; ++i)
            n += Category(i)->activeSelf() ? 1 : 0;
        return n;
    }
    /// The list shown and every category hidden, as the menu stands before a choice.
    void ShowList() {
        list->SetActive(true);
        for (int i = 0; i < SelectWeapon::kCategoryCount; ++i)
            Category(i)->SetActive(false);
    }
};

} // namespace game::test
