#include "app/HeadlessState.hpp"

#include <map>

#include "app/AdventureState.hpp"
#include "app/MenuState.hpp"
#include "app/RunState.hpp"
#include "runtime/Buttons.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Runtime.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"
#include "update/VersionUpdater.hpp"

nlohmann::json shopState();

namespace {
std::map<std::string, HeadlessState::Provider>& providers() {
    // Created on the first call, so it is ready however early a provider is added.
    static std::map<std::string, HeadlessState::Provider> p;
    return p;
}

nlohmann::json updateState() {
    auto* r = Plumeroc::_root;
    auto* layer = r ? dynamic_cast<VersionUpdater*>(r->updateLayer.get()) : nullptr;
    if (!layer) return nullptr;
    return {{"state", VersionUpdater::stateName(layer->state())},
            {"percent", layer->percent()},
            {"log", VersionUpdate::debugLines}};
}

// Every subsystem's part of the state, one line each.
void registerStateProviders() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each part is one addProvider(key, function) line here, its function in its own file.
    HeadlessState::addProvider("save", RunState::savePart);
    HeadlessState::addProvider("run", RunState::runPart);
    HeadlessState::addProvider("update", updateState);
    MenuState::registerProviders();
    HeadlessState::addProvider("shop", shopState);
    RunState::forScene(SceneId::AdventureRun, AdventureState::runPart);
}

nlohmann::json entries(const std::vector<std::shared_ptr<SOUND_ID>>& list) {
    auto a = nlohmann::json::array();
    for (auto& e : list)
        a.push_back({{"name", e->name()}, {"paused", e->pause()}, {"position", e->position()}});
    return a;
}

bool shownWithAncestors(const rt::DisplayObject& o) {
    for (const rt::DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

// Depth-first in drawing order, so the list reversed is topmost first.
void collect(const rt::DisplayObject& o, const rt::Stage& stage, std::vector<nlohmann::json>& out) {
    // A hidden object ends the walk here, so its whole subtree is left out.
    if (!o.visible()) return;
    if (&o != &stage && o.mouseEnabled() && shownWithAncestors(o)) {
        rt::Rect b = o.getBounds(nullptr);
        if (!b.isEmpty()) {
            double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
            // Only the centre is tested: bounds at 100, 20 sized 40 by 10 are probed at 120, 25.
            // An object covered there by another is not listed, even if its edges still show.
            if (stage.targetAt(cx, cy) == &o)
                out.push_back(
                    {{"name", o.name()}, {"x", b.x}, {"y", b.y}, {"w", b.width}, {"h", b.height}});
        }
    }
    if (auto* c = dynamic_cast<const rt::Container*>(&o))
        for (auto& child : c->children()) collect(*child, stage, out);
}
}  // namespace

HeadlessState::HeadlessState() { registerStateProviders(); }

void HeadlessState::addProvider(const std::string& key, Provider fn) {
    // The built-in parts go in first, so a caller's function under the same key replaces the
    // built-in one instead of being overwritten later.
    registerStateProviders();
    providers()[key] = std::move(fn);
}

void HeadlessState::removeProvider(const std::string& key) { providers().erase(key); }

nlohmann::json HeadlessState::root() {
    auto* r = Plumeroc::_root;
    if (!r) return nullptr;
    return {
        {"gameLevel", r->gameLevel}, {"worldPause", r->worldPause}, {"IntroMusic", r->IntroMusic}};
}

nlohmann::json HeadlessState::sound() {
    auto* s = SOUND::_root;
    if (!s) return nullptr;
    return {{"pauseMusic", s->pauseMusic},
            {"pauseSound", s->pauseSound},
            {"waiting", s->waitingMusic()},
            {"music", entries(s->musicList())},
            {"effects", entries(s->effectList())}};
}

nlohmann::json HeadlessState::controls() {
    std::vector<nlohmann::json> found;
    auto& stage = *rt::Runtime::get().stage();
    collect(stage, stage, found);
    auto a = nlohmann::json::array();
    for (auto it = found.rbegin(); it != found.rend(); ++it) a.push_back(std::move(*it));
    return a;
}

nlohmann::json HeadlessState::build() {
    auto& rtm = rt::Runtime::get();
    nlohmann::json s;
    s["t"] = rtm.loop().now();
    s["seed"] = rtm.seed();
    auto* control = GameSceneControl::_root;
    s["scene"] = control ? control->currentSceneNumber() : GameSceneControl::kNoScene;
    s["exited"] = rtm.exited();
    s["root"] = root();
    s["sound"] = sound();
    auto started = nlohmann::json::array();
    if (auto* log = rtm.sound().log()) {
        for (std::size_t i = seenPlaybacks_; i < log->size(); ++i)
            started.push_back((*log)[i].name);
        seenPlaybacks_ = log->size();
    }
    if (s["sound"].is_object()) s["sound"]["started"] = started;
    auto* r = Plumeroc::_root;
    s["bodies"] = (r && r->m_world) ? r->m_world->GetBodyCount() : 0;
    s["controls"] = controls();
    auto& ring = rtm.stage()->buttons().focus();
    rt::DisplayObject* f = ring.focused();
    s["focus"] = {{"name", f ? nlohmann::json(f->name()) : nlohmann::json(nullptr)},
                  {"shown", ring.shown()}};
    s["fullscreen"] = rtm.fullscreen();
    for (auto& [key, fn] : providers()) s[key] = fn();
    return s;
}
