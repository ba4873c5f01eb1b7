#include "run/GhostBird.hpp"

#include "runtime/Tween.hpp"

GhostBird::GhostBird(replay::GhostPath path) : path_(std::move(path)) {
    setName("ghost");
    setMouseEnabled(false);
    setMouseChildren(false);
    body_ = rt::make<BitmapSquare>(UI_map::heroMap, -30, -30);
    addChild(body_);
    setAlpha(kAlpha);
    setVisible(false);
}

GhostBird::~GhostBird() { rt::Tween::killTweensOf(this); }

void GhostBird::step(double cameraX) {
    if (!flying_) return;
    if (index_ >= path_.frames.size()) {
        puff();
        return;
    }
    const replay::GhostFrame& f = path_.frames[index_++];
    setX(f.x4 / 4.0 - cameraX);
    setY(f.y4 / 4.0);
    setRotation(f.tilt);
    body_->setFace(f.picture / 32);
    body_->setStep(f.picture % 32);
    setVisible(true);
}

// A small puff: the bird swells and clears in a quarter of a second.
void GhostBird::puff() {
    flying_ = false;
    if (!visible()) return;
    auto self = std::static_pointer_cast<GhostBird>(shared_from_this());
    std::weak_ptr<GhostBird> weak = self;
    rt::Tween::to(self, 0.25,
                  {rt::prop(self, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, 0.0),
                   rt::prop(self, &rt::DisplayObject::scaleX, &rt::DisplayObject::setScaleX, 1.8),
                   rt::prop(self, &rt::DisplayObject::scaleY, &rt::DisplayObject::setScaleY, 1.8)})
        .onComplete([weak] {
            if (auto g = weak.lock()) g->setVisible(false);
        });
}

void GhostBird::fadeOut() {
    if (!flying_) return;
    flying_ = false;
    auto self = std::static_pointer_cast<GhostBird>(shared_from_this());
    std::weak_ptr<GhostBird> weak = self;
    rt::Tween::to(self, 0.5,
                  {rt::prop(self, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha, 0.0)})
        .onComplete([weak] {
            if (auto g = weak.lock()) g->setVisible(false);
        });
}
