#include "app/MenuState.hpp"

#include <map>

#include "adventure/ModeMenu.hpp"
#include "app/HeadlessState.hpp"
#include "art/ScrollIndex.hpp"
#include "bird/Hero.hpp"
#include "menus/IntroMovie.hpp"
#include "menus/LevelIcon.hpp"
#include "menus/LevelMode.hpp"
#include "menus/OtherGames.hpp"
#include "menus/OthersIcon.hpp"
#include "menus/companyIntro.hpp"
#include "menus/gameIntro.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"

namespace {
std::map<SceneId, MenuState::Part>& parts() {
    static std::map<SceneId, MenuState::Part> p;
    return p;
}

// The scene of that id, if it is the current one and of the given class.
template <class S>
S* current(SceneId id) {
    auto* control = GameSceneControl::_root;
    if (!control || !control->isCurrent(id)) return nullptr;
    const auto& scenes = control->scenes();
    const auto n = size_t(sceneNumber(id));
    return n < scenes.size() ? dynamic_cast<S*>(scenes[n].get()) : nullptr;
}

nlohmann::json introPart() {
    auto* s = current<companyIntro>(SceneId::Intro);
    if (!s || !s->movie()) return nullptr;
    return {{"clipFrame", s->movie()->frame()}, {"alpha", s->movie()->alpha()}};
}

nlohmann::json titlePart() {
    auto* s = current<gameIntro>(SceneId::Title);
    if (!s || !s->hero()) return nullptr;
    return {{"hero", {{"x", s->hero()->x()}, {"y", s->hero()->y()}}}};
}

nlohmann::json levelSelectPart() {
    auto* s = current<LevelMode>(SceneId::LevelSelect);
    if (!s || !s->pager()) return nullptr;
    auto cards = nlohmann::json::array();
    for (auto& c : s->cards())
        cards.push_back({{"Level_ID", c->Level_ID},
                         {"levelState", c->levelState},
                         {"Lock", c->Lock()},
                         {"Active", c->Active()},
                         {"stars", c->starsShown()},
                         {"digits", c->digitsShown()}});
    return {{"page", s->pager()->Index()},
            {"pressedPage", s->pager()->pressedPage()},
            {"indexX", s->indexPanel() ? s->indexPanel()->x() : 0.0},
            {"cards", cards}};
}

nlohmann::json otherGamesPart() {
    auto* s = current<OtherGames>(SceneId::OtherGames);
    if (!s) return nullptr;
    auto tiles = nlohmann::json::array();
    for (auto& t : s->tiles()) tiles.push_back(t->Link);
    return {{"tiles", tiles}};
}

// The mode select (2) and the adventure menu (5): their controls in order, with the frame each
// shows (1 normal, 2 highlighted).
template <SceneId N>
nlohmann::json modeMenuPart() {
    // N is a template argument so that each instance takes no parameters and fits Part.
    auto* s = current<ModeMenu>(N);
    if (!s) return nullptr;
    auto controls = nlohmann::json::array();
    for (auto& b : s->controls())
        controls.push_back({{"name", b->name()}, {"frame", b->currentFrame()}});
    return {{"controls", controls}};
}

nlohmann::json menuState() {
    auto* control = GameSceneControl::_root;
    if (!control) return nullptr;
    auto it = parts().find(SceneId(control->currentSceneNumber()));
    return it == parts().end() ? nullptr : it->second();
}

nlohmann::json openedState() {
    // Without a runtime the answer is an empty list, not null.
    return rt::Runtime::exists() ? nlohmann::json(rt::Runtime::get().openedURLs())
                                 : nlohmann::json::array();
}
}  // namespace

void MenuState::addPart(SceneId scene, Part part) { parts()[scene] = std::move(part); }

void MenuState::registerProviders() {
    addPart(SceneId::Intro, introPart);
    addPart(SceneId::Title, titlePart);
    addPart(SceneId::ModeSelect, modeMenuPart<SceneId::ModeSelect>);
    addPart(SceneId::LevelSelect, levelSelectPart);
    addPart(SceneId::AdventureMenu, modeMenuPart<SceneId::AdventureMenu>);
    addPart(SceneId::OtherGames, otherGamesPart);
    HeadlessState::addProvider("menu", menuState);
    HeadlessState::addProvider("opened", openedState);
}
