#pragma once
// The base of every scene: attaching to and leaving the scene panel, announcing that a start or
// an end is complete, and pausing and resuming sound across a focus loss.
//
// An override of onStart must run GameScene::onStart before it returns; an override of onEnd
// must run GameScene::onEnd as its last step.

#include "runtime/DisplayObject.hpp"

class Plumeroc;

class GameScene : public rt::Container {
  public:
    GameScene();

    // The root, set by scene control's init.
    Plumeroc* isParent = nullptr;
    // While true the clock calls onUpdate.
    bool isUpDate = false;

    virtual void onStart();
    virtual void onUpdate() {}
    virtual void Key_Back() {}
    virtual void Key_Menu() {}
    virtual void onActive();
    virtual void onDeactive();
    // A game controller in use went away (the stage's inputLost).
    virtual void onInputLost() {}
    virtual void onEnd();

  protected:
    // The menus' title-music rule: "GAME_Intro" starts only if no menu has started it since the
    // last run stopped it, so it plays on unbroken from one menu to the next.
    void startTitleMusic();
    // A run's first step: the title music stops, and the next menu starts it afresh.
    void stopTitleMusic();

  private:
    rt::Container* attachedTo_ = nullptr;
    bool musicWasPaused_ = false;
    bool soundsWerePaused_ = false;
};
