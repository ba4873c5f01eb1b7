#pragma once
// A level run without its scene: the real root on the headless runtime, the four layers, a bird
// and a world scroller over a small hand-made grid, ticked the way the level run ticks them.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "art/UI_map.hpp"
#include "bird/Booms.hpp"
#include "bird/Hero.hpp"
#include "bird/SkillBox.hpp"
#include "runtime/Stage.hpp"
#include "shell/Plumeroc.hpp"
#include "support/HeadlessRoot.hpp"
#include "world/Ground.hpp"
#include "world/GroundOwner.hpp"

using TestGame = HeadlessRoot;

struct TestOwner : GroundOwner {
    int score = 0;
    int LevelScore() const override { return score; }
    void setLevelScore(int v) override { score = v; }
};

// Columns with a two-row ground ceiling and floor and an open corridor between.
inline LevelGrid corridor(int columns) {
    LevelGrid g(size_t(columns), std::vector<GridInfo>(16));
    for (auto& col : g)
        for (int r : {0, 1, 14, 15}) col[size_t(r)] = GridInfo{0, 0, 0};
    return g;
}

inline LevelGrid emptyGrid(int columns) {
    return LevelGrid(size_t(columns), std::vector<GridInfo>(16));
}

class WorldFixture {
  public:
    explicit WorldFixture(LevelGrid grid) {
        layer = rt::make<rt::Container>();
        game.stage().addChild(layer);
        bg = rt::make<rt::Container>();
        road = rt::make<rt::Container>();
        heroLayer = rt::make<rt::Container>();
        booms = rt::make<rt::Container>();
        for (auto& l : {bg, road, heroLayer, booms}) layer->addChild(l);
        hero = rt::make<Hero>();
        ground = std::make_shared<Ground>(std::move(grid), bg, road, heroLayer, booms);
        ground->isParent = &owner;
        ground->on(Ground::WIN_GAME, [this](rt::Event&) { ++wins; });
        ground->on(Ground::GAME_OVER, [this](rt::Event&) { ++losses; });
    }
    ~WorldFixture() { game.stage().removeChild(*layer); }

    void start() { ground->initHero(hero); }

    // One running tick of the level run: input, 30 ms of clock, pop-ups, scroll, bird.
    void tick(bool held = false) {
        hero->heroFall = !held;
        game.ticks(1);
        ground->updateEffect();
        ground->moveCamera(owner.step, 0);
        hero->update();
    }
    // Just the scroller's contacts, with the camera and bird standing still.
    void contacts() { ground->moveCamera(0, 0); }

    int count(const std::string& sound) const {
        auto s = const_cast<TestGame&>(game).started();
        return int(std::count(s.begin(), s.end(), sound));
    }
    int liveBursts() const { return Booms::liveCount(); }
    // Bursts made elsewhere (an earlier run): n feathers straight into the world.
    void addBursts(int n) {
        for (int i = 0; i < n; ++i)
            Booms::creatBoom(game.root().m_world, booms, Booms::getFeature(),
                             {.at = b2Vec2(5, 5), .lowerAngle = 0, .upperAngle = 0, .force = 0});
    }
    bool hasTile(int c, int r) const {
        for (auto& t : ground->roads())
            if (t->x() == 20 * c && t->y() == 20 * r) return true;
        return false;
    }
    int maxColumn() const {
        int m = -1;
        for (auto& t : ground->roads()) m = std::max(m, int(t->x() / 20));
        return m;
    }

    TestGame game;
    rt::ContainerPtr layer, bg, road, heroLayer, booms;
    HeroPtr hero;
    std::shared_ptr<Ground> ground;
    TestOwner owner;
    int wins = 0, losses = 0;
};
