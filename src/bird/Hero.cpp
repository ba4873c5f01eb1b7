#include "bird/Hero.hpp"

#include <cmath>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"

int64_t HeroFlight::toUnits(double v) { return std::llround(v * double(kUnit)); }

void HeroFlight::setAttribute(double fly, double flyMax, double fall, double fallMax) {
    flySpeed = toUnits(fly);
    flyMaxSpeed = toUnits(flyMax);
    fallSpeed = toUnits(fall);
    fallMaxSpeed = toUnits(fallMax);
}

void HeroFlight::tick(bool falling) {
    double target;
    if (falling) {
        // Nose down only once the fall has reached its cap.
        target = stepY == fallMaxSpeed ? 45 : 0;
    } else {
        stepY -= flySpeed;
        // The upward cap comes before gravity is added, so a held bird settles at
        // -(FlyMaxSpeed - FallSpeed).
        if (stepY < -flyMaxSpeed) stepY = -flyMaxSpeed;
        target = stepY == fallMaxSpeed ? 0 : -45;
    }
    rotation += (target - rotation) * kTurnRate;
    stepY += fallSpeed;
    if (stepY > fallMaxSpeed) stepY = fallMaxSpeed;
    y += double(stepY) / double(kUnit);
    if (y > kStageHeight) y = kStageHeight;
    if (y < 0) y = 0;
}

Hero::Hero() {
    HitTestArea = rt::make<rt::Shape>();
    addChild(HitTestArea);
    trail_ = rt::make<BitmapSquare>(UI_map::effectsMap, -140, -40);
    trail_->setVisible(false);
    addChild(trail_);
    body_ = rt::make<BitmapSquare>(UI_map::heroMap, -30, -30);
    addChild(body_);
    setHeroStae(0);
    AddEffect(-1);
    setAttribute();
}

Hero::~Hero() = default;

void Hero::setAttribute(double FlySpeed, double FlyMaxSpeed, double FallSpeed,
                        double FallMaxSpeed) {
    flight_.setAttribute(FlySpeed, FlyMaxSpeed, FallSpeed, FallMaxSpeed);
}

void Hero::setHeroStae(int state) {
    state_ = state;
    body_->setFace(2 * state + 1);
    drawHitArea();
}

void Hero::drawHitArea() {
    auto& g = HitTestArea->graphics();
    g.clear();
    // Invisible, but the outline and fill give the circle the bounds that hit tests use.
    g.lineStyle(1, 0xFF9900, 0);
    g.beginFill(0xFFCC33, 0);
    g.drawCircle(0, 0, hitRadius());
    g.endFill();
}

void Hero::AddEffect(int n) {
    if (n == -1) {
        effect_ = -1;
        effectOn_ = false;
        trail_->setVisible(false);
    } else if (n == 0 || n == 1) {
        effect_ = n;
        effectOn_ = true;
        trail_->setFace(n);
        trail_->setVisible(true);
    }
}

void Hero::update() {
    if (flight_.forcesHold()) heroFall = false;
    if (heroFall) {
        if (sleep_) {
            body_->update(2 * state_);
            ++sleepTimer_;
            // Step reads 0 right after the last column showed: the wings rest on that picture.
            if (sleepTimer_ > 10 && body_->Step() == 0) {
                sleep_ = false;
                sleepTimer_ = 0;
            }
        }
    } else {
        sleep_ = true;
        body_->update(2 * state_ + 1);
    }
    flight_.y = y();
    flight_.rotation = rotation();
    flight_.tick(heroFall);
    setY(flight_.y);
    setRotation(flight_.rotation);
    if (effectOn_) trail_->update(effect_);
}
