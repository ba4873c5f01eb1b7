#pragma once
// Scene 0: the maker's intro clip, centred; when it has played and faded out, the title.

#include <memory>

#include "shell/GameScene.hpp"

class IntroMovie;

class companyIntro : public GameScene {
  public:
    void onStart() override;
    void onActive() override;
    void onDeactive() override;
    void onEnd() override;

    // The clip while the scene is showing, else null.
    const std::shared_ptr<IntroMovie>& movie() const { return advMovie1; }

  private:
    std::shared_ptr<IntroMovie> advMovie1;
};
