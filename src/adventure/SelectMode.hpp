#pragma once
// Scene 2: the mode select, between the title and the level select or the adventure menu.
// Reached from no control of the title (the title's play control opens the level select).

#include "adventure/ModeMenu.hpp"

class SelectMode : public ModeMenu {
  public:
    SelectMode();
    void onStart() override;
    void onEnd() override;
};
