/*
 * Describes the menu scene on screen as JSON. A table maps scene numbers to part functions; a
 * query looks up the number current at that moment and calls the function found there. The part
 * functions here then check that the scene object really has their class, and that the objects
 * they read exist, and give null when not. Nothing is reported until registerProviders has filled
 * the table and passed the two state functions to HeadlessState.
 */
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
// Built on first use, so addPart works however early it is called, even while other statics are
// still being set up.
std::map<int, MenuState::Part>& parts() {
    static std::map<int, MenuState::Part> p;
    return p;
}

// The scene object of that number, if it is the current one and of the given class.
template <class S>
S* current(int n) {
    auto* control = GameSceneControl::_root;
    if (!control || control->currentSceneNumber() != n) return nullptr;
    const auto& scenes = control->scenes();
    // A scene list too short for n, or an object of another class, gives null instead of a bad
    // access.
    return size_t(n) < scenes.size() ? dynamic_cast<S*>(scenes[size_t(n)].get()) : nullptr;
}

nlohmann::json introPart() {
    auto* s = current<companyIntro>(0);
    if (!s || !s->movie()) return nullptr;
    return {{"clipFrame", s->movie()->frame()}, {"alpha", s->movie()->alpha()}};
}

nlohmann::json titlePart() {
    auto* s = current<gameIntro>(1);
    if (!s || !s->hero()) return nullptr;
    return {{"hero", {{"x", s->hero()->x()}, {"y", s->hero()->y()}}}};
}

nlohmann::json levelSelectPart() {
    auto* s = current<LevelMode>(3);
    if (!s || !s->pager()) return nullptr;
    // Made as an array from the start: a default json value is null, so a pager without cards
    // would otherwise report null instead of [].
    auto cards = nlohmann::json::array();
    for (auto& c : s->cards())
        cards.push_back({{"Level_ID", c->Level_ID},
                         {"levelState", c->levelState},
                         {"Lock", c->Lock()},
                         {"Active", c->Active()},
                         {"stars", c->starsShown()},
                         {"digits", c->digitsShown()}});
    // indexX falls back to 0.0 without an index panel, so 0 does not prove that a panel stands
    // there.
    return {{"page", s->pager()->Index()},
            {"pressedPage", s->pager()->pressedPage()},
            {"indexX", s->indexPanel() ? s->indexPanel()->x() : 0.0},
            {"cards", cards}};
}

nlohmann::json otherGamesPart() {
    auto* s = current<OtherGames>(7);
    if (!s) return nullptr;
    auto tiles = nlohmann::json::array();
    for (auto& t : s->tiles()) tiles.push_back(t->Link);
    return {{"tiles", tiles}};
}

// The mode select (2) and the adventure menu (5): their controls in order, with the frame each
// shows (1 normal, 2 highlighted).
template <int N>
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
    auto it = parts().find(control->currentSceneNumber());
    return it == parts().end() ? nullptr : it->second();
}

nlohmann::json openedState() {
    // Without a runtime the answer is an empty list, not null.
    return rt::Runtime::exists() ? nlohmann::json(rt::Runtime::get().openedURLs())
                                 : nlohmann::json::array();
}
}  // namespace

void MenuState::addPart(int scene, Part part) { parts()[scene] = std::move(part); }

void MenuState::registerProviders() {
    // The numbers must match the places in the scene table of Plumeroc.cpp. After a reorder there,
    // the class check in current() would turn a mismatched part into null without any error.
    addPart(0, introPart);
    addPart(1, titlePart);
    addPart(2, modeMenuPart<2>);
    addPart(3, levelSelectPart);
    addPart(5, modeMenuPart<5>);
    addPart(7, otherGamesPart);
    HeadlessState::addProvider("menu", menuState);
    HeadlessState::addProvider("opened", openedState);
}
