#include "world/Ground2.hpp"

#include "runtime/Runtime.hpp"
#include "world/GameMapBaseSkin.hpp"

void Ground2::setAdd_X(int c) {
    if (c == addX_) return;
    addX_ = c;
    if (!roadLayer_) return;
    auto tile = std::make_shared<GameMapBase>(0, 0, 0);
    tile->setX(GridRadious * c);
    tile->setY(GridRadious * FloorRow);
    roadLayer_->addChild(tile);
    // Only the top edge shows: the floor runs on unbroken to either side and below the stage.
    auto skin = std::make_shared<GameMapBaseSkin>();
    skin->setX(GridRadious * c - GameMapBaseSkin::thick);
    skin->setY(GridRadious * FloorRow - GameMapBaseSkin::thick);
    skin->setSkin({0, 0, 0, 0, 0, 0, 0, 1});
    tile->isSkin = skin;
    roadLayer_->addChild(skin);
    // Nothing stands above the floor, so any column may carry a tuft.
    if (rt::Runtime::get().random() > 0.5) addGrass(c, FloorRow);
    roads_.push_back(std::move(tile));
}
