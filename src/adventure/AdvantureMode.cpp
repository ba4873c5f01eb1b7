/*
 * Supplies the adventure menu's table of four controls; the base class builds the scene from it on
 * start and dismantles it on end.
 */
#include "adventure/AdvantureMode.hpp"

AdvantureMode::AdvantureMode()
    : ModeMenu({
          {"back_btn", &UI_map::btnsIconMap, 0, 0, 270, 2},
          {"arcade_btn", &UI_map::selectBtnsMap, 2, 300, 160, 6},
          {"blitz_btn", &UI_map::selectBtnsMap, 3, 300, 210, 6},
          {"blunt_btn", &UI_map::selectBtnsMap, 4, 300, 260, 6},
      }) {}

void AdvantureMode::onStart() { buildMenu(); }

void AdvantureMode::onEnd() { tearDownMenu(); }
