#include "adventure/AdvantureGame.hpp"

#include <string>

#include "art/ArtPicture.hpp"
#include "art/ScoreLabel.hpp"
#include "menus/MenuParts.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Tween.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"
#include "world/Levels.hpp"
#include "world/MapMathEvents.hpp"
#include "world/Map_Math.hpp"

namespace {

SOUND* sounder() { return SOUND::_root; }

// The touch circle only shows where the finger is and takes no input: drawn around a finger
// on the pause button, it would otherwise take that finger's release, and the button its click.
class TouchCircle : public rt::Shape {
  public:
    bool hitsContent(double, double) const override { return false; }
};

// The level's own background: "IMA_LevelBg_01" for level 0, and so on.
std::string levelBackground(int level) { return "IMA_LevelBg_0" + std::to_string(level + 1); }

}  // namespace

AdvantureGame::AdvantureGame() { gameState = RUNNING; }

AdvantureGame::~AdvantureGame() = default;

// The scene outlives its runs: a run's listeners end with the run.
void AdvantureGame::stopListening() {
    down_.remove();
    up_.remove();
    gameOver_.remove();
    parsed_.remove();
}

void AdvantureGame::onStart() {
    stopTitleMusic();
    if (isParent) isParent->worldPause = false;
    buildMainLayer();
    gameLevel = isParent ? isParent->gameLevel : 0;

    // The run parses its level as the level run does, though Ground2 keeps the grid without
    // reading it: the floor is the same everywhere. A level number with no string (set through
    // the driver) gives an empty grid.
    if (const std::string* text = Levels::forLevel(gameLevel)) {
        parsed_ = on<MapMathEvents>(MapMathEvents::INFO_ARRAY_COMPLETE, [this](MapMathEvents& e) {
            levelReady(std::move(e.mapInfoArray));
        });
        Map_Math::StringToMap(*text, *this);
    } else {
        levelReady({});
    }

    buildPauseButton();

    circleLayer = rt::make<TouchCircle>();
    circleLayer->setName("circleLayer");
    sprite->addChild(circleLayer);

    buildPauseShadow();
    buildPauseBoard([this] { continueGame(); });
    buildScore();

    setLevelScore(0);
    gameInited = false;
    fingerDown = false;
    fingerR = 0;

    finger = rt::make<BitmapSquare>(UI_map::HelpFingerMap, 230, 150);
    finger->setName("finger");
    sprite->addChild(finger);

    // On the stage, so that a press anywhere counts: on the pause button and on the boards too.
    auto& stage = *rt::Runtime::get().stage();
    down_ = stage.on<rt::PointerEvent>(rt::events::MOUSE_DOWN,
                                       [this](rt::PointerEvent&) { holdBy(HoldBy::Touch, true); });
    up_ = stage.on<rt::PointerEvent>(rt::events::MOUSE_UP,
                                     [this](rt::PointerEvent&) { holdBy(HoldBy::Touch, false); });
    takeOneButton();
}

void AdvantureGame::levelReady(LevelGrid grid) {
    parsed_.remove();  // once
    menus::setBackground(levelBackground(gameLevel));
    LevelMap = std::move(grid);
    ground = std::make_shared<Ground2>(LevelMap, bgLayer, roadLayer, heroLayer, boomsLayer);
    ground->isParent = this;
    ground->initHero(hero);
    gameOver_ = ground->on(Ground::GAME_OVER, [this](rt::Event&) { lost(); });
    playLevelMusic();
    gameState = RUNNING;
    GameScene::onStart();
}

void AdvantureGame::press() {
    if (!gameInited) {
        drop(finger);
        gameInited = true;
    }
    if (hero) hero->heroFall = false;
    fingerDown = true;
}

void AdvantureGame::release() {
    if (hero) hero->heroFall = true;
    fingerDown = false;
}

void AdvantureGame::drawCircle() {
    auto& g = circleLayer->graphics();
    g.clear();
    if (!fingerDown) {
        fingerR = 0;
        return;
    }
    g.lineStyle(1, 0xFFFFFF, 0.5);
    // A key's hold has no point of its own: the pointer's last place over the stage, or the
    // bird when the pointer never came.
    rt::Point at{mouseX(), mouseY()};
    if (buttonOnly()) {
        auto& stage = *rt::Runtime::get().stage();
        if (auto p = stage.lastPointerOnStage())
            at = circleLayer->globalToLocal(*p);
        else if (hero)
            at = circleLayer->globalToLocal(hero->localToGlobal({0, 0}));
    }
    g.drawCircle(at.x, at.y, fingerR);
    fingerR = fingerR > 20 ? 0 : fingerR + 2;
}

void AdvantureGame::onUpdate() {
    if (!gameInited) return;
    drawCircle();
    switch (gameState) {
        case RUNNING:
            runningTick(*ground);
            break;
        case LOST:
            lossEnd();
            break;
        default:
            break;
    }
}

void AdvantureGame::lost() {
    pause_btn->setVisible(false);
    gameState = LOST;
}

void AdvantureGame::lossEnd() {
    if (auto* s = sounder()) {
        s->stopAllMusic();
        s->PlaySound("GAME_HitToDie");
    }
    pause_btn->setVisible(false);
    // Only the best score: the adventure clears no level, opens none and earns no stars or coins.
    // A level number without a record (set from outside) has nothing to keep the score in.
    ComInfo::reportSave(ComInfo::recordBestScore(gameLevel, LevelScore_), "AdvantureGame");

    endBoard = rt::make<EndBoard>(EndBoardLayout::adventure());
    endBoard->setName("endBoard");
    endBoard->bTitle->setFace(0);
    sprite->addChild(endBoard);
    std::weak_ptr<EndBoard> board = endBoard;
    rt::Tween::to(endBoard, 2,
                  {rt::intProp(endBoard, &EndBoard::Score, &EndBoard::setScore, LevelScore_)})
        .delay(2)
        .onComplete([board] {
            if (auto b = board.lock()) b->calculateEnd();
        });
    gameState = HALTED;
}

void AdvantureGame::pauseGame() {
    // A continue's fades still running end here: their completion would resume the run (or let
    // the next press start it) behind the open board.
    fadeInPause();
    pauseBoard->showOut();
    if (isParent) isParent->worldPause = true;
    gameState = HALTED;
}

void AdvantureGame::continueGame() {
    fadeOutPause([this] {
        // The waiting phase draws nothing: a circle of a finger held now would stay frozen,
        // and the next press would take up its cycle where this one left it.
        circleLayer->graphics().clear();
        fingerR = 0;
        gameInited = false;
        if (isParent) isParent->worldPause = false;
        gameState = RUNNING;
    });
}

void AdvantureGame::onEnd() {
    stopListening();
    dropOneButton();
    menus::releaseBackground();
    if (auto* s = sounder()) {
        s->stopAllMusic();
        s->stopAllSound();
    }
    if (ground) ground->Remove();
    // Its own pieces (the finger's picture is a cell of the shared frame table: it stays
    // intact), the pending fades and the count-up with them; then the shared ones.
    drop(finger);
    drop(endBoard);
    drop(circleLayer);
    dropPauseBoard();
    dropPauseButton();
    dropPauseShadow();
    dropScore();
    dropMainLayer();
    // The scroller goes with its run, so the skills no longer reach it.
    ground.reset();
    GameScene::onEnd();
}
