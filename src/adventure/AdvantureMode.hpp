#pragma once
// Scene 5: the adventure menu. Its three mode controls all open the same adventure run; it
// changes no music.

#include "adventure/ModeMenu.hpp"

class AdvantureMode : public ModeMenu {
  public:
    AdvantureMode();
    void onStart() override;
    void onEnd() override;
};
