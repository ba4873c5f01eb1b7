#include "bird/Booms.hpp"

#include <algorithm>
#include <cmath>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Runtime.hpp"
#include "shell/BodyPicture.hpp"
#include "shell/GameConstants.hpp"
#include "shell/Plumeroc.hpp"

std::vector<b2Body*> Booms::booArray;
std::vector<Booms::Record> Booms::records_;

void Booms::creatBoom(b2World* _world, const rt::ContainerPtr& _sprite,
                      const rt::ContainerPtr& _userDate, const BoomDef& d) {
    if (!_world || !_userDate) return;
    prune();
    auto& rtm = rt::Runtime::get();
    double angle = d.lowerAngle + rtm.random() * (d.upperAngle - d.lowerAngle);

    _userDate->setX(d.at.x * game::kWorldScale);
    _userDate->setY(d.at.y * game::kWorldScale);
    _userDate->setRotation(360 * rtm.random());

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = d.at;
    // The root's physics step moves whatever display object a body points at.
    def.userData.pointer = BodyPicture::mark(_userDate);
    b2Body* body = _world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = float(d.radius);
    b2FixtureDef fix;
    fix.shape = &circle;
    fix.friction = 0.3f;
    fix.density = 1.0f;
    fix.restitution = 0.4f;
    fix.filter.groupIndex = -8;  // bursts never collide with each other
    body->CreateFixture(&fix);

    if (_sprite) _sprite->addChild(_userDate);
    body->ApplyLinearImpulse(
        b2Vec2(float(std::cos(angle) * d.force), float(std::sin(angle) * d.force)),
        body->GetWorldCenter(), true);

    booArray.push_back(body);
    Record rec{_world, {}, _userDate};
    // Lifetimes run on the loop's own clock, not the game's tick: they go on while the world or
    // the clock is paused and after the run that made them has ended.
    rec.call =
        rtm.loop().callLater(kMinLifeMs + kLifeSpreadMs * rtm.random(), [body] { expire(body); });
    records_.push_back(std::move(rec));
}

void Booms::expire(b2Body* body) {
    auto it = std::find(booArray.begin(), booArray.end(), body);
    if (it == booArray.end()) return;  // its world was forgotten
    removeAt(size_t(it - booArray.begin()), true);
}

void Booms::removeAt(size_t i, bool destroyBody) {
    b2Body* body = booArray[i];
    Record rec = std::move(records_[i]);
    booArray.erase(booArray.begin() + long(i));
    records_.erase(records_.begin() + long(i));
    if (rec.picture) {
        if (auto* layer = rec.picture->parent()) layer->removeChild(*rec.picture);
    }
    // Only a world that is still the root's may be touched: a body of a world that has gone
    // (a torn-down root) is just forgotten.
    if (destroyBody && rec.world && Plumeroc::_root && Plumeroc::_root->m_world == rec.world) {
        body->GetUserData().pointer = 0;
        rec.world->DestroyBody(body);
    }
    rec.call.cancel();
}

void Booms::prune() {
    for (size_t i = 0; i < booArray.size();) {
        if (!records_[i].call.pending())
            removeAt(i, false);
        else
            ++i;
    }
}

int Booms::liveCount() {
    prune();
    return int(booArray.size());
}

void Booms::forgetWorld(const b2World* world) {
    for (size_t i = 0; i < booArray.size();) {
        if (records_[i].world == world)
            removeAt(i, false);
        else
            ++i;
    }
}

std::vector<int64_t> Booms::remainingLives() {
    prune();
    std::vector<int64_t> lives;
    const int64_t now = rt::Runtime::get().loop().nowMicros();
    for (auto& r : records_) lives.push_back(std::max<int64_t>(r.call.dueMicros() - now, 0));
    return lives;
}

void Booms::carryOver(b2World* world, const std::vector<int64_t>& lives) {
    while (!booArray.empty()) removeAt(booArray.size() - 1, true);
    if (!world) return;
    auto& loop = rt::Runtime::get().loop();
    for (int64_t life : lives) {
        auto picture = getFeature();
        picture->setX(-1000);
        picture->setY(-1000);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position =
            b2Vec2(-1000.0f / float(game::kWorldScale), -1000.0f / float(game::kWorldScale));
        def.userData.pointer = BodyPicture::mark(picture);
        b2Body* body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.4f;
        b2FixtureDef fix;
        fix.shape = &circle;
        fix.density = 1.0f;
        fix.filter.groupIndex = -8;
        body->CreateFixture(&fix);
        booArray.push_back(body);
        Record rec{world, {}, picture};
        rec.call = loop.callAt(double(loop.nowMicros() + life) / 1000.0, [body] { expire(body); });
        records_.push_back(std::move(rec));
    }
}

rt::ContainerPtr Booms::getFeature() {
    auto c = rt::make<rt::Container>();
    c->addChild(rt::make<BitmapSquare>(UI_map::feathersMap, -20, -20));
    return c;
}

rt::ContainerPtr Booms::getBox(const rt::PicturePtr& picture) {
    auto c = rt::make<rt::Container>();
    if (picture) {
        auto bmp = rt::make<rt::Bitmap>(picture);
        bmp->setX(-picture->width() / 2.0);
        bmp->setY(-picture->height() / 2.0);
        c->addChild(bmp);
    } else {
        c->addChild(rt::make<BitmapSquare>(UI_map::boxMap, -20, -20));
    }
    return c;
}
