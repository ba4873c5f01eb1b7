#pragma once
// Builds the game on the current runtime's stage, the same way for the window, the headless
// driver and the tests: the entry object, the root inside it, and optionally the debug overlay.

#include <memory>

#include "app/Plumeroc_apk.hpp"
#include "runtime/DisplayObject.hpp"

struct GameHostOptions {
    bool debugOverlay = false;  // attaches Debug's panel above the game
};

class GameHost {
  public:
    explicit GameHost(const GameHostOptions& opt = {});
    ~GameHost();  // tears the game down while the runtime still exists
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    Plumeroc_apk& apk() const { return *apk_; }
    Plumeroc& root() const;

  private:
    std::shared_ptr<Plumeroc_apk> apk_;
    rt::ContainerPtr debugPanel_;
};
