#include "shell/Plumeroc.hpp"

#include "runtime/Runtime.hpp"
#include "shell/BodyPicture.hpp"

Plumeroc* Plumeroc::_root = nullptr;

void Plumeroc::onEnter() {
    if (worldPause || !m_world) return;
    auto& rtm = rt::Runtime::get();
    m_world->Step(game::kWorldStepSeconds, 10, 10);
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        auto picture = BodyPicture::find(b->GetUserData().pointer);
        if (!picture) continue;
        const b2Vec2& p = b->GetPosition();
        picture->setX(p.x * scale);
        picture->setY(p.y * scale);
        // The body's own angle is not shown: the picture only drifts a little each tick.
        picture->setRotation(picture->rotation() + 5 * rtm.random() - 5 * rtm.random());
    }
}
