#include "support/HeadlessRoot.hpp"

#include <stdlib.h>

#include <stdexcept>

#include "app/HeadlessDriver.hpp"
#include "save/ComInfo.hpp"
#include "save/DataCookie.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"

#ifndef PLUMEROC_TEST_ASSETS
#define PLUMEROC_TEST_ASSETS ""
#endif

TempDir::TempDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = buf.data();
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // failure is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

rt::RuntimeConfig testRuntimeConfig(const std::filesystem::path& data,
                                    const std::filesystem::path& docs) {
    HeadlessOptions opt;
    opt.assetsDir = PLUMEROC_TEST_ASSETS;
    opt.dataDir = data;
    opt.documentsDir = docs;
    return headlessConfig(opt);
}

HeadlessRoot::HeadlessRoot(const HeadlessRootOptions& opt)
    : data_("plumeroc-data"), docs_("plumeroc-docs"), opt_(opt) {
    runtime_ = std::make_unique<rt::Runtime>(testRuntimeConfig(data_.path(), docs_.path()));
    if (opt_.beforeGame) opt_.beforeGame(data_.path());
    game_ = std::make_unique<GameHost>(GameHostOptions{opt_.debugOverlay});
}

HeadlessRoot::~HeadlessRoot() {
    game_.reset();  // the game goes before the runtime it stands on
    runtime_.reset();
}

void HeadlessRoot::rebuild() {
    // Without this reset the new host would be constructed while the old one was still alive on
    // the same runtime.
    game_.reset();
    game_ = std::make_unique<GameHost>(GameHostOptions{opt_.debugOverlay});
}

void HeadlessRoot::storeInMemoryOnly() {
    auto file = ComInfo::cookie().file();
    ComInfo::close();
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "keep");
    ComInfo::load(dataDir());
}

Plumeroc& HeadlessRoot::root() { return game_->root(); }
GameSceneControl& HeadlessRoot::control() { return *root().gameSceneControl; }
SOUND& HeadlessRoot::sound() { return *root().sounder; }

void HeadlessRoot::advance(double ms) { runtime_->loop().advance(ms); }
double HeadlessRoot::now() const { return runtime_->loop().now(); }

// Touch and pointer events interleave, touch first in each phase, with the finger as touch id 0.
void HeadlessRoot::tap(double x, double y) {
    stage().touchBegin(0, x, y);
    stage().pointerDown(x, y);
    stage().touchEnd(0, x, y);
    stage().pointerUp(x, y);
}
void HeadlessRoot::touchBegin(double x, double y, int id) { stage().touchBegin(id, x, y); }
void HeadlessRoot::touchEnd(double x, double y, int id) { stage().touchEnd(id, x, y); }
void HeadlessRoot::press(double x, double y, bool ctrl) { stage().pointerDown(x, y, ctrl); }
void HeadlessRoot::release(double x, double y, bool ctrl) { stage().pointerUp(x, y, ctrl); }
void HeadlessRoot::move(double x, double y) { stage().pointerMove(x, y); }
bool HeadlessRoot::key(int code) { return stage().keyDown(code); }
void HeadlessRoot::loseFocus() { stage().focusLost(); }
void HeadlessRoot::gainFocus() { stage().focusGained(); }

void HeadlessRoot::scene(SceneId id) { control().setGameScene(id); }
void HeadlessRoot::scene(int n) { scene(SceneId(n)); }
int HeadlessRoot::sceneNumber() const {
    return game_->root().gameSceneControl->currentSceneNumber();
}

namespace {
bool shownWithAncestors(const rt::DisplayObject& o) {
    for (const rt::DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

// Children are searched topmost first, so the object found is the one a player sees.
rt::DisplayObject* findShown(rt::DisplayObject& o, const std::string& name, rt::Stage& stage) {
    // A hidden object ends the search of its whole subtree.
    if (!o.visible()) return nullptr;
    if (auto* c = dynamic_cast<rt::Container*>(&o)) {
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (auto* hit = findShown(**it, name, stage)) return hit;
    }
    if (o.name() != name || !shownWithAncestors(o)) return nullptr;
    // The bounds serve as stage coordinates: x 100, y 50, width 40 and height 20 put the probe at
    // (120, 60).
    rt::Rect b = o.getBounds(nullptr);
    if (b.isEmpty()) return nullptr;
    // Reachable: input at its centre lands on it or inside it.
    for (rt::DisplayObject* t = stage.targetAt(b.x + b.width / 2, b.y + b.height / 2); t;
         t = t->parent())
        if (t == &o) return &o;
    return nullptr;
}
}  // namespace

rt::DisplayObject* HeadlessRoot::findControl(const std::string& name) {
    return findShown(stage(), name, stage());
}

bool HeadlessRoot::tapControl(const std::string& name) {
    auto* c = findControl(name);
    if (!c) return false;
    rt::Rect b = c->getBounds(nullptr);
    tap(b.x + b.width / 2, b.y + b.height / 2);
    return true;
}

bool HeadlessRoot::clickControl(const std::string& name) {
    auto* c = findControl(name);
    if (!c) return false;
    // Bounds are read once, so the release lands where the press did even if the press moves the
    // control.
    rt::Rect b = c->getBounds(nullptr);
    press(b.x + b.width / 2, b.y + b.height / 2);
    release(b.x + b.width / 2, b.y + b.height / 2);
    return true;
}

std::vector<std::string> HeadlessRoot::started() const {
    std::vector<std::string> names;
    // A backend without a log gives an empty list; stopped playbacks are included.
    if (auto* log = runtime_->sound().log())
        for (auto& r : *log) names.push_back(r.name);
    return names;
}
