// The making of the root. It lives here, above every scene and overlay, because the root makes
// them all; the root's shared fields are declared low, in shell/Plumeroc.hpp.

#include "shell/Plumeroc.hpp"

#include "adventure/AdvantureGame.hpp"
#include "adventure/AdvantureMode.hpp"
#include "adventure/SelectMode.hpp"
#include "art/UI_map.hpp"
#include "bird/Booms.hpp"
#include "bird/SkillBox.hpp"
#include "menus/LevelMode.hpp"
#include "menus/OtherGames.hpp"
#include "menus/companyIntro.hpp"
#include "menus/gameIntro.hpp"
#include "run/LevelGame.hpp"
#include "save/ComInfo.hpp"
#include "shell/Debug.hpp"
#include "shell/GameScene.hpp"
#include "shell/GameSceneControl.hpp"
#include "shop/PurchaseShop.hpp"
#include "sound/SOUND.hpp"
#include "update/UpdateApk.hpp"
#include "update/VersionUpdater.hpp"

// The update dialog layer: topmost, and it starts the update check.
std::function<rt::DisplayObjectPtr(Plumeroc& root)> Plumeroc::makeUpdateLayer = [](Plumeroc& root) {
    auto layer = rt::make<VersionUpdater>();
    root.addChild(layer);
    layer->init();
    return rt::DisplayObjectPtr(layer);
};

namespace {
// The scene table: a scene's number is its place here, and each entry stands at its id's number.
struct SceneEntry {
    SceneId id;
    std::shared_ptr<GameScene> (*make)();
    const char* name;
};

template <class S>
std::shared_ptr<GameScene> makeScene() {
    return rt::make<S>();
}

constexpr SceneEntry kScenes[] = {
    {SceneId::Intro, makeScene<companyIntro>, "companyIntro"},
    {SceneId::Title, makeScene<gameIntro>, "gameIntro"},
    {SceneId::ModeSelect, makeScene<SelectMode>, "SelectMode"},
    {SceneId::LevelSelect, makeScene<LevelMode>, "LevelMode"},
    {SceneId::LevelRun, makeScene<LevelGame>, "LevelGame"},
    {SceneId::AdventureMenu, makeScene<AdvantureMode>, "AdvantureMode"},
    {SceneId::AdventureRun, makeScene<AdvantureGame>, "AdvantureGame"},
    {SceneId::OtherGames, makeScene<OtherGames>, "OtherGames"},
};
constexpr bool eachAtItsNumber() {
    int place = 0;
    for (const SceneEntry& e : kScenes)
        if (sceneNumber(e.id) != place++) return false;
    return place == kSceneCount;
}
static_assert(eachAtItsNumber(), "every scene stands at its id's number");
// What the game keeps for the whole program beyond the root's own fields ends with the root, so
// another root in the same process (the tests, the driver) starts as a fresh program would.
// Scene control and the sound registry let go of their statics as they go.
void endProgramWideState() {
    SkillBox::release();
    Debug::detach();
    UI_map::unload();
    UpdateApk::resetContext();
    // The last finished run and a replay not yet started belong to this game.
    RunRecorder::forgetLastRun();
    LevelGame::forgetReplay();
    ComInfo::HoldSaves = false;
}
}  // namespace

Plumeroc::Plumeroc(Key, rt::Container&) {
    setName("Plumeroc");
    // The field objects, in this order: settings (loads or initialises the saved progress),
    // scene control, the empty background, the sound registry.
    comInfo = std::make_shared<ComInfo>();
    gameSceneControl = std::make_shared<GameSceneControl>();
    bgBitmap = rt::make<rt::Bitmap>();
    bgBitmap->setName("bgBitmap");
    sounder = std::make_shared<SOUND>();
}

std::shared_ptr<Plumeroc> Plumeroc::create(rt::Container& host) {
    auto root = std::make_shared<Plumeroc>(Key{}, host);
    root->build(host);
    return root;
}

void Plumeroc::build(rt::Container& host) {
    // The root has been reachable as Plumeroc::_root since it was made, so everything below may
    // read it; now it joins the host.
    host.addChild(shared_from_this());
    // The main art sheets become frame tables.
    UI_map::init();
    // Bottom to top: the background, the scene panel, the shop panel, (last) the update layer.
    addChild(bgBitmap);
    gameFacePanel = rt::make<rt::Container>();
    gameFacePanel->setName("gameFacePanel");
    addChild(gameFacePanel);
    // The shop panel above the scenes, holding the coin shop (which cuts its own frame tables as
    // it joins the stage).
    purchaseShopPanel = rt::make<rt::Container>();
    purchaseShopPanel->setName("purchaseShopPanel");
    addChild(purchaseShopPanel);
    purchaseShop = rt::make<PurchaseShop>();
    purchaseShopPanel->addChild(purchaseShop);
    // The physics world: gravity (0, 10), resting bodies may sleep.
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
    world_->SetAllowSleeping(true);
    m_world = world_.get();
    // Scenes show in the scene panel; they are numbered by their place in the scene table, and
    // scene 0 starts at once.
    GameSceneControl::DefaultPanel = gameFacePanel.get();
    std::vector<std::shared_ptr<GameScene>> scenes;
    for (const SceneEntry& entry : kScenes) {
        auto scene = entry.make();
        scene->setName(entry.name);
        scenes.push_back(std::move(scene));
    }
    gameSceneControl->init(this, std::move(scenes));
    // Keys reach the current scene; every tick steps the physics world; then the clock starts.
    gameSceneControl->openKeyboardLock(true);
    gameSceneControl->OnUpdate = [this] { onEnter(); };
    gameSceneControl->setUpdateType(GameSceneControl::UpdateOnTimer);
    // The update dialog layer on top of everything; it starts the update check.
    if (makeUpdateLayer) updateLayer = makeUpdateLayer(*this);
}

Plumeroc::~Plumeroc() {
    // The clock and key routing go first, so nothing ticks into a half-torn root.
    if (gameSceneControl) {
        gameSceneControl->setUpdateType(GameSceneControl::UpdateNull);
        gameSceneControl->openKeyboardLock(false);
    }
    gameSceneControl.reset();
    if (world_) {
        // Bursts still alive must not reach into the world once it is gone.
        Booms::forgetWorld(world_.get());
        m_world = nullptr;
        world_.reset();
    }
    sounder.reset();
    // The store closes with its owner, while the runtime it writes through still exists.
    comInfo.reset();
    ComInfo::close();
    endProgramWideState();
}
