#pragma once
// The world scroller of a level run: streams the level's columns into map tiles a little ahead of
// the camera, scrolls them, tests the bird against every live tile and grass tuft once per tick
// and applies the contact rules (feathers, smashed boxes, pickups). Signals "WinGame" at the end
// of the level and "GameOver" when the bird bursts; at most one of them, once.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "bird/Hero.hpp"
#include "bird/SkillTarget.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Event.hpp"
#include "shell/GameConstants.hpp"
#include "world/GameMapBase.hpp"
#include "world/GridInfo.hpp"

class BitmapSquare;
class GroundOwner;

class Ground : public rt::EventDispatcher, public SkillTarget {
  public:
    static constexpr const char* WIN_GAME = "WinGame";
    static constexpr const char* GAME_OVER = "GameOver";

    // The layers, bottom to top: background (never drawn into), road (tiles and grass; the only
    // one that scrolls), hero, bursts (feathers, debris, score pop-ups; stage coordinates).
    Ground(LevelGrid grid, rt::ContainerPtr bgLayer, rt::ContainerPtr roadLayer,
           rt::ContainerPtr heroLayer, rt::ContainerPtr boomsLayer);
    ~Ground() override;

    // Starts the level: places the bird, builds the first screen, starts the default skill.
    virtual void initHero(const HeroPtr& hero);
    // One running tick: scrolls by (dx, dy) pixels, streams, resolves contacts, bends grass.
    virtual void moveCamera(double dx, double dy);
    // Advances the score pop-ups; runs on every tick, also once the run is over.
    virtual void updateEffect();
    // Called by the owner when its scene ends.
    virtual void Remove() {}

    double cameraX = 0, cameraY = 0;
    GroundOwner* isParent = nullptr;
    // The skills' target: the bird, crashMode and removeBox are SkillTarget's; the step is the
    // owner's.
    void setStep(int step) override;

    // Read-outs (tests, planner, bench).
    int Add_X() const { return addX_; }
    bool stopped() const { return breakGame_; }
    int columns() const { return int(grid_.size()); }
    const LevelGrid& grid() const { return grid_; }
    const std::vector<GameMapBasePtr>& roads() const { return roads_; }
    const std::vector<std::shared_ptr<BitmapSquare>>& grassArray() const { return grassArray_; }
    const std::vector<std::shared_ptr<BitmapSquare>>& scoreArray() const { return scoreArray_; }
    b2World* world() const { return world_; }

    static constexpr int GridWidth = game::kGridWidth;
    static constexpr int GridHeight = game::kGridHeight;
    static constexpr int GridRadious = game::kGridRadious;

  protected:
    // Assigning a new column index builds that column; the same value again does nothing.
    // (A variant scroller may build its columns differently.)
    virtual void setAdd_X(int c);
    // The win test: the newest streamed column is the level's last one.
    virtual bool atEnd() const { return addX_ >= int(grid_.size()) - 1; }
    // A grass tuft with a random row standing on the ground tile of column c, row r, on top of
    // the road layer.
    void addGrass(int c, int r);
    // Sheds a feather, or bursts the bird when twenty or more bursts are alive. true: run lost.
    bool damage();
    void smash(const GameMapBasePtr& tile);
    void lose();
    void removeTile(size_t i);
    rt::Rect birdBox() const;
    // The bird's place in world units, `ahead` stage pixels in front of it (where bursts start).
    b2Vec2 heroAt(double ahead) const;

    LevelGrid grid_;
    rt::ContainerPtr bgLayer_, roadLayer_, heroLayer_, boomsLayer_;
    b2World* world_ = nullptr;
    bool breakGame_ = false;
    int index_X = 0, preIndex_X = 0;
    int addX_ = 9999;
    std::vector<GameMapBasePtr> roads_;
    std::vector<std::shared_ptr<BitmapSquare>> grassArray_;
    std::vector<std::shared_ptr<BitmapSquare>> scoreArray_;
};

using GroundPtr = std::shared_ptr<Ground>;
