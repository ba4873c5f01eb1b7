#include "world/Ground.hpp"

#include <cmath>
#include <numbers>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"
#include "bird/Booms.hpp"
#include "bird/SkillBox.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameConstants.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"
#include "world/GameMapBaseSkin.hpp"
#include "world/GroundOwner.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

void play(const char* name) {
    if (SOUND::_root) SOUND::_root->PlaySound(name);
}

b2World* rootWorld() {
    if (!Plumeroc::_root) return nullptr;
    return Plumeroc::_root->m_world;
}

// Stage box of an object whose parent's stage transform is known: the same box as the
// object's own stage bounds, without walking up its parents for each of a few hundred tiles.
rt::Rect boxIn(const rt::Matrix& parentToStage, const rt::DisplayObject& obj) {
    // Tiles and tufts are never turned or scaled: spare the sine and cosine of 0.
    const rt::Matrix local = obj.rotation() == 0 && obj.scaleX() == 1 && obj.scaleY() == 1
                                 ? rt::Matrix{1, 0, -0.0, 1, obj.x(), obj.y()}
                                 : obj.transform();
    return (parentToStage * local).applyToRect(obj.localBounds());
}

// Stage x of an object's left edge, from its position rather than its drawn box: a tile whose
// cell names no picture (a broken level cell) has no box, yet must still leave the list once it
// has scrolled past, or such tiles would pile up for the rest of the level.
double leftEdgeIn(const rt::Matrix& parentToStage, const rt::DisplayObject& obj) {
    return parentToStage.apply({obj.x(), obj.y()}).x;
}

}  // namespace

Ground::Ground(LevelGrid grid, rt::ContainerPtr bgLayer, rt::ContainerPtr roadLayer,
               rt::ContainerPtr heroLayer, rt::ContainerPtr boomsLayer)
    : grid_(std::move(grid)),
      bgLayer_(std::move(bgLayer)),
      roadLayer_(std::move(roadLayer)),
      heroLayer_(std::move(heroLayer)),
      boomsLayer_(std::move(boomsLayer)) {}

Ground::~Ground() {
    // The skills must never act on a scroller that is gone.
    if (SkillBox::ground == this) SkillBox::ground = nullptr;
}

void Ground::setStep(int step) {
    if (isParent) isParent->step = step;
}

void Ground::initHero(const HeroPtr& h) {
    world_ = rootWorld();
    hero = h;
    if (hero) {
        hero->setX(game::kHeroX);
        hero->setY(game::kHeroStartY);
        if (heroLayer_) heroLayer_->addChild(hero);
    }
    roads_.clear();
    setAdd_X(0);
    while (addX_ < GridWidth) setAdd_X(addX_ + 1);
    SkillBox::ground = this;
    SkillBox::Skill_Default();
}

void Ground::setAdd_X(int c) {
    if (c == addX_) return;
    if (c >= 0 && c < int(grid_.size()) && roadLayer_) {
        const auto& column = grid_[size_t(c)];
        int rows = std::min<int>(GridHeight, int(column.size()));
        for (int r = 0; r < rows; ++r) {
            const GridInfo& cell = column[size_t(r)];
            // Boxes of a column streamed during the sweep are never built.
            if (cell.ID == -1 || (cell.ID == 1 && removeBox)) continue;
            auto tile = std::make_shared<GameMapBase>(cell.ID, cell.FX, cell.FY);
            tile->setX(GridRadious * c);
            tile->setY(GridRadious * r);
            if (cell.ID == 0) {
                roadLayer_->addChild(tile);
                const GridInfo& above = column[size_t(r > 0 ? r - 1 : 0)];
                if (rt::Runtime::get().random() > 0.5 && above.ID == -1) addGrass(c, r);
            } else {
                roadLayer_->addChildAt(tile, std::max(0, roadLayer_->numChildren() - 1));
            }
            roads_.push_back(std::move(tile));
        }
    }
    addX_ = c;
}

void Ground::addGrass(int c, int r) {
    auto tuft =
        std::make_shared<BitmapSquare>(UI_map::grassMap, GridRadious * c, GridRadious * r - 30);
    tuft->setFace(int(4 * rt::Runtime::get().random()));
    roadLayer_->addChild(tuft);
    grassArray_.push_back(tuft);
}

b2Vec2 Ground::heroAt(double ahead) const {
    return b2Vec2(float((hero->x() + ahead) / game::kWorldScale),
                  float(hero->y() / game::kWorldScale));
}

rt::Rect Ground::birdBox() const { return hero->HitTestArea->getBounds(nullptr); }

void Ground::removeTile(size_t i) {
    GameMapBasePtr tile = roads_[i];
    roads_.erase(roads_.begin() + long(i));
    roadLayer_->removeChild(*tile);
}

void Ground::moveCamera(double dx, double dy) {
    if (breakGame_ || !hero || !roadLayer_) return;
    cameraX += dx;
    cameraY += dy;
    index_X = int(cameraX / GridRadious);
    // The end: the last column is in view. Nothing moves and nothing is touched on this tick.
    if (atEnd()) {
        breakGame_ = true;
        rt::Event e(WIN_GAME);
        dispatch(e);
        return;
    }
    if (index_X != preIndex_X) {
        preIndex_X = index_X;
        setAdd_X(index_X + GridWidth);
    }
    roadLayer_->setX(-cameraX);
    roadLayer_->setY(-cameraY);

    const rt::Matrix roadToStage = roadLayer_->concatenatedMatrix();
    rt::Rect bird = birdBox();

    // Tile pass. Removing a tile keeps i in place, so every remaining tile is seen exactly once.
    for (size_t i = 0; i < roads_.size();) {
        const GameMapBasePtr& tile = roads_[i];
        const int kind = tile->ValueID();
        if (removeBox && kind == 1) {
            removeTile(i);
            continue;
        }
        rt::Rect box = boxIn(roadToStage, *tile);
        if (bird.intersects(box)) {
            if (kind == 0 || (kind == 1 && crashMode == 0)) {
                if (damage()) return;
            } else if (kind == 1 && crashMode == 1) {
                smash(tile);
                removeTile(i);
                continue;
            } else if (kind == 2) {
                switch (tile->FeatureID().y) {
                    case 0:
                        SkillBox::Skill_HideBox();
                        break;
                    case 1:
                        SkillBox::Skill_Crash();
                        break;
                    case 2:
                        SkillBox::Skill_Hide();
                        break;
                    default:
                        SkillBox::Skill_Default();
                        break;
                }
                removeTile(i);
                // A skill acts on the tiles after it in this same pass (a crash grows the circle).
                bird = birdBox();
                continue;
            }
        }
        if (leftEdgeIn(roadToStage, *tile) < -GridRadious) {
            if (tile->isSkin) roadLayer_->removeChild(*tile->isSkin);
            removeTile(i);
            continue;
        }
        ++i;
    }

    // Grass pass: a touched tuft bends one column further, a free one straightens one column.
    for (size_t i = 0; i < grassArray_.size();) {
        const auto& tuft = grassArray_[i];
        rt::Rect box = boxIn(roadToStage, *tuft);
        if (bird.intersects(box)) {
            if (tuft->Step() < 9) tuft->setStep(tuft->Step() + 1);
        } else if (tuft->Step() > 0) {
            tuft->setStep(tuft->Step() - 1);
        }
        if (leftEdgeIn(roadToStage, *tuft) < -GridRadious) {
            auto keep = tuft;
            grassArray_.erase(grassArray_.begin() + long(i));
            roadLayer_->removeChild(*keep);
            continue;
        }
        ++i;
    }
}

bool Ground::damage() {
    if (Booms::liveCount() >= 20) {
        lose();
        return true;
    }
    // A feather, thrown any way from the bird.
    Booms::creatBoom(world_, boomsLayer_, Booms::getFeature(),
                     {.at = heroAt(0),
                      .lowerAngle = 0,
                      .upperAngle = 2 * kPi,
                      .force = 5 * rt::Runtime::get().random()});
    if (Booms::liveCount() % 5 == 0) play("GAME_Hit");
    return false;
}

void Ground::smash(const GameMapBasePtr& tile) {
    play("GAME_HitBox");
    if (isParent) isParent->setLevelScore(isParent->LevelScore() + 10);
    if (boomsLayer_) {
        auto pop =
            std::make_shared<BitmapSquare>(UI_map::showScoreMap, hero->x() + 20, hero->y() - 40);
        boomsLayer_->addChild(pop);
        scoreArray_.push_back(pop);
    }
    // Four pieces of the box, from just ahead of the bird, thrown up, forward and down.
    for (int k = 0; k < 4; ++k) {
        tile->nextStep();
        Booms::creatBoom(world_, boomsLayer_, Booms::getBox(tile->picture()),
                         {.at = heroAt(40),
                          .lowerAngle = -kPi / 2,
                          .upperAngle = kPi,
                          .force = 5 * rt::Runtime::get().random() + 5});
    }
}

void Ground::lose() {
    hero->setVisible(false);
    // Every feather at once, thrown any way and harder.
    for (int k = 0; k < 20; ++k)
        Booms::creatBoom(world_, boomsLayer_, Booms::getFeature(),
                         {.at = heroAt(0),
                          .lowerAngle = 0,
                          .upperAngle = 2 * kPi,
                          .force = 10 * rt::Runtime::get().random()});
    breakGame_ = true;
    rt::Event e(GAME_OVER);
    dispatch(e);
}

void Ground::updateEffect() {
    for (size_t i = 0; i < scoreArray_.size();) {
        auto pop = scoreArray_[i];
        if (pop->Step() >= 14) {
            scoreArray_.erase(scoreArray_.begin() + long(i));
            if (auto* layer = pop->parent()) layer->removeChild(*pop);
            continue;
        }
        pop->setStep(pop->Step() + 1);
        ++i;
    }
}
