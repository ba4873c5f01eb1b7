/*
 * Fills the shared menu with back, level and adventure controls, calling for the title music
 * before the menu is built.
 */
#include "adventure/SelectMode.hpp"

SelectMode::SelectMode()
    : ModeMenu({
          {"back_btn", &UI_map::btnsIconMap, 0, 0, 270, 1},
          {"levelMode_btn", &UI_map::selectBtnsMap, 0, 160, 125, 3},
          {"adventure_btn", &UI_map::selectBtnsMap, 1, 160, 200, 5},
      }) {}

void SelectMode::onStart() {
    startTitleMusic();
    buildMenu();
}

void SelectMode::onEnd() { tearDownMenu(); }
