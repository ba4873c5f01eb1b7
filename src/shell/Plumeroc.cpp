#include "shell/Plumeroc.hpp"

#include <algorithm>
#include <iostream>

#include "runtime/Runtime.hpp"
#include "shell/BodyPicture.hpp"

Plumeroc* Plumeroc::_root = nullptr;

void Plumeroc::chooseLevel(int asked) {
    gameLevel = std::clamp(asked, 0, game::kLevelCount - 1);
    if (gameLevel != asked)
        std::cerr << "Plumeroc: there is no level " << asked << "; playing level " << gameLevel
                  << "\n";
}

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
