#include "shell/Plumeroc.hpp"

#include <random>

#include "shell/BodyPicture.hpp"

Plumeroc* Plumeroc::_root = nullptr;

namespace {
double random01() {
    static std::mt19937_64 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}
}  // namespace

void Plumeroc::onEnter() {
    if (worldPause || !m_world) return;
    m_world->Step(game::kWorldStepSeconds, 10, 10);
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        auto picture = BodyPicture::find(b->GetUserData().pointer);
        if (!picture) continue;
        const b2Vec2& p = b->GetPosition();
        picture->setX(p.x * scale);
        picture->setY(p.y * scale);
        // The body's own angle is not shown: the picture only drifts a little each tick.
        picture->setRotation(picture->rotation() + 5 * random01() - 5 * random01());
    }
}
