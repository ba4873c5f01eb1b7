#include "run/LevelGame.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "art/ArtPicture.hpp"
#include "art/BtnSprite.hpp"
#include "art/ScoreLabel.hpp"
#include "art/UI_map.hpp"
#include "bird/Booms.hpp"
#include "bird/SkillBox.hpp"
#include "runtime/FocusRing.hpp"
#include "runtime/Picture.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Tween.hpp"
#include "save/ComInfo.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"
#include "world/Levels.hpp"
#include "world/MapMathEvents.hpp"
#include "world/Map_Math.hpp"

namespace {

SOUND* sounder() { return Plumeroc::_root ? Plumeroc::_root->sounder.get() : nullptr; }

std::shared_ptr<BitmapSquare> frameSprite(const FrameTable& table, const char* name, double x,
                                          double y, int step) {
    auto s = std::make_shared<BitmapSquare>(table, x, y);
    s->setName(name);
    s->setStep(step);
    return s;
}

}  // namespace

LevelGame::LevelGame() = default;
LevelGame::~LevelGame() = default;

int LevelGame::starsFor(int score) { return std::clamp(score / 400, 0, 3); }

std::string LevelGame::counterText() const {
    std::string s;
    for (auto& d : scoreArray) s += std::to_string(d->Step());
    return s;
}

void LevelGame::onStart() {
    Plumeroc* root = isParent;
    // A run silences the title music and lets the physics step run.
    stopTitleMusic();
    if (root) root->worldPause = false;

    // The main layer, the scroller's layers, the bird, the stage overlay.
    buildMainLayer();

    // Only three levels exist; any other number plays the nearest one.
    const int asked = root ? root->gameLevel : 0;
    gameLevel = std::clamp(asked, 0, 2);
    if (gameLevel != asked)
        std::cerr << "LevelGame: there is no level " << asked << "; playing level " << gameLevel
                  << "\n";

    beginRun();

    // The parse delivers its grid before it returns; the run reports its start from there.
    parsed_ = on(MapMathEvents::INFO_ARRAY_COMPLETE, [this, root](rt::Event& e) {
        parsed_.remove();  // once
        auto* done = dynamic_cast<MapMathEvents*>(&e);
        if (root && root->bgBitmap) {
            static const char* backgrounds[] = {"IMA_LevelBg_01", "IMA_LevelBg_02",
                                                "IMA_LevelBg_03"};
            root->bgBitmap->setPicture(
                rt::Runtime::get().resources().picture(backgrounds[gameLevel]));
        }
        LevelMap = done ? std::move(done->mapInfoArray) : LevelGrid{};
        ground = std::make_shared<Ground>(LevelMap, bgLayer, roadLayer, heroLayer, boomsLayer);
        ground->isParent = this;
        ground->initHero(hero);
        loadGhost();
        won_ = ground->on(Ground::WIN_GAME, [this](rt::Event&) { onWin(); });
        lost_ = ground->on(Ground::GAME_OVER, [this](rt::Event&) { onLose(); });
        playLevelMusic();
        gameState = RUNNING;
        GameScene::onStart();
    });
    Map_Math::StringToMap(*Levels::forLevel(gameLevel), *this);

    // The pause button and shadow, the skill bar, the pause board, the score, the coins.
    buildPauseButton();
    pause_btn->setVisible(false);
    buildPauseShadow();

    skillBar_sprite = rt::make<rt::Container>();
    skillBar_sprite->setName("skillBar_sprite");
    addChild(skillBar_sprite);
    skillBar = rt::make<SkillBar>(this);
    // One target for its three items: a tap at its centre is no choice of the player's.
    rt::FocusRing::setFocusable(skillBar, false);
    skillBar_sprite->addChild(skillBar);
    skillBar->init();

    buildPauseBoard([this] { Continue(); });
    buildScore();
    totalCoin = rt::make<TotalCoin>(UI_map::LevelNumbersMap, -10.0);
    totalCoin->setName("totalCoin");
    totalCoin->setX(70);
    totalCoin->setY(285);
    totalCoin->setVisible(false);
    sprite->addChild(totalCoin);

    // A fresh score, no stars, the tutorial up and no finger down.
    setLevelScore(0);
    LevelStar = 0;
    gameInited = false;
    fingerDown = false;
    pausedState_.reset();

    buildTutorial();
    // Presses count on the play area only (never on the skill bar); a finger lifts wherever it
    // has slid to (over the skill bar, over the shop), so lifts are heard on the whole stage.
    auto& stage = *rt::Runtime::get().stage();
    // Keys, pads and margin presses hold the bird through the same path (holdBy).
    input_.push_back(
        sprite->on(rt::events::TOUCH_BEGIN, [this](rt::Event&) { holdBy(HoldBy::Touch, true); }));
    input_.push_back(
        stage.on(rt::events::TOUCH_END, [this](rt::Event&) { holdBy(HoldBy::Touch, false); }));
    // The pointer steers only with Ctrl held: a plain press is the touch it comes with.
    input_.push_back(
        sprite->on<rt::PointerEvent>(rt::events::MOUSE_DOWN, [this](rt::PointerEvent& e) {
            if (e.ctrlKey) holdBy(HoldBy::Touch, true);
        }));
    input_.push_back(stage.on<rt::PointerEvent>(rt::events::MOUSE_UP, [this](rt::PointerEvent& e) {
        if (e.ctrlKey) holdBy(HoldBy::Touch, false);
    }));
    takeOneButton();
}

void LevelGame::beginRun() {
    auto& rtm = rt::Runtime::get();
    auto& loop = rtm.loop();
    const int64_t now = loop.nowMicros();
    auto* control = GameSceneControl::_root;
    replay_ = std::exchange(next_, std::nullopt);
    replay::Start st;
    if (replay_) {
        st = replay_->start;
        ComInfo::GoodsState.coins = st.coins;
        ComInfo::GoodsState.items = st.items;
        _distanceScore = st.distancePhase;
        Booms::carryOver(isParent ? isParent->m_world : nullptr, st.bursts);
        if (control && st.tickPhaseUs >= 0)
            control->restartClockAt(double(now + st.tickPhaseUs) / 1000.0);
        loop.rephaseFrames((double(now + st.framePhaseUs) + st.frameOffsetNs / 1000.0) / 1000.0);
    } else {
        st.version = ComInfo::currentVersion;
        st.level = gameLevel;
        st.levelHash = replay::levelHash(gameLevel);
        st.seed = rtm.randomBits();
        st.distancePhase = _distanceScore % 10;
        st.coins = ComInfo::GoodsState.coins;
        st.items = ComInfo::GoodsState.items;
        st.bursts = Booms::remainingLives();
        if (auto due = control ? control->nextTickDue() : std::nullopt)
            st.tickPhaseUs = std::max<int64_t>(std::llround(*due * 1000.0) - now, 0);
        const double frameUs = loop.nextFrameDue() * 1000.0;
        st.framePhaseUs = std::max<int64_t>(std::llround(frameUs) - now, 0);
        st.frameOffsetNs = int32_t(std::llround((frameUs - std::round(frameUs)) * 1000.0));
    }
    rtm.reseed(st.seed);
    recorder_.begin(std::move(st));
}

void LevelGame::loadGhost() {
    ghost_.reset();
    if (replay_ || !ComInfo::ghostsOn() || !heroLayer) return;
    auto stored = ComInfo::storedGhost(gameLevel);
    if (!stored) return;
    replay::GhostPath path;
    std::string why = replay::read(*stored, path);
    if (why.empty() && (path.level != gameLevel || path.levelHash != replay::levelHash(gameLevel)))
        why = "made on another level or another text of it";
    if (!why.empty()) {
        ComInfo::setGhostAside(gameLevel, why);
        return;
    }
    ghost_ = rt::make<GhostBird>(std::move(path));
    heroLayer->addChildAt(ghost_, 0);
}

void LevelGame::trackPath() {
    if (!ground || !hero) return;
    recorder_.frame(ground->cameraX + hero->x(), hero->y(), hero->rotation(), hero->body()->Face(),
                    hero->body()->Step());
    if (ghost_) ghost_->step(ground->cameraX);
}

void LevelGame::endRecording(bool won) {
    if (ghost_) ghost_->fadeOut();
    recorder_.finish(won, LevelScore_, LevelStar, hero ? hero->x() : 0, hero ? hero->y() : 0);
}

void LevelGame::buildTutorial() {
    skip_btn = BtnSprite::fromRow(UI_map::btnsIcon3Map, 0, "skip_btn", 330, 120);
    rt::FocusRing::preferFocus(skip_btn);
    sprite->addChild(skip_btn);
    RadioBoxOptions skip;
    skip.btnF = [this] { Skip(); };
    skipGroup_.emplace(std::vector<RadioBox::Arg>{skip_btn, skip});
    fingerPush = frameSprite(UI_map::HelpFingerPushMap, "fingerPush", 390, 230, 0);
    fingerPush->setAlpha(0);
    sprite->addChild(fingerPush);
    finger = frameSprite(UI_map::HelpFingerMap, "finger", 395, 235, 0);
    sprite->addChild(finger);
    fingerLabel = frameSprite(UI_map::HelpFingerLabelMap, "fingerLabel", 280, 200, 1);
    sprite->addChild(fingerLabel);
    fingerDirect =
        frameSprite(UI_map::HelpFingerDirectMap, "fingerDirect", hero->x() - 50, hero->y() - 25, 1);
    sprite->addChild(fingerDirect);
}

void LevelGame::removeTutorial() {
    // The skip group stays until the run ends: its own click may be what removes the button.
    drop(skip_btn);
    drop(fingerPush);
    drop(finger);
    drop(fingerLabel);
    drop(fingerDirect);
}

void LevelGame::touch(bool down) {
    if (hero) hero->heroFall = !down;
    fingerDown = down;
}

void LevelGame::onUpdate() {
    recorder_.tick();
    if (ground) ground->updateEffect();
    if (!gameInited) {
        tutorialTick();
        return;
    }
    switch (gameState) {
        case RUNNING:
            runningTick(*ground);
            if (gameState == RUNNING) trackPath();
            break;
        case WON:
            hero->update();
            if (hero->x() < 530) {
                hero->setX(hero->x() + step);
                trackPath();
            } else {
                winEnd();
            }
            break;
        case LOST:
            lossEnd();
            break;
        default:
            break;
    }
}

void LevelGame::tutorialTick() {
    if (!hero) return;
    // The autopilot turns at the edges of its band; a touch inside the band changes direction.
    if (hero->y() > 220) {
        fingerDown = true;
        hero->heroFall = false;
    } else if (hero->y() < 100) {
        fingerDown = false;
        hero->heroFall = true;
    }
    if (finger && fingerLabel && fingerDirect && fingerPush) {
        const int look = fingerDown ? 1 : 0;
        hero->heroFall = !fingerDown;
        if (finger->Step() != look) {
            finger->setStep(look);
            fingerLabel->setStep(1 - look);
            fingerDirect->setStep(1 - look);
            rt::Tween::to(fingerPush, 1.0,
                          {rt::prop(fingerPush, &rt::DisplayObject::alpha,
                                    &rt::DisplayObject::setAlpha, double(look))});
        }
    }
    hero->update();
    if (fingerDirect) {
        fingerDirect->setX(hero->x() - 50);
        fingerDirect->setY(hero->y() - 25);
    }
    if (fingerPush && fingerPush->alpha() != 0) fingerPush->update();
}

void LevelGame::Skip() {
    removeTutorial();
    rt::Tween::to(hero, 1.0,
                  {rt::prop(hero, &rt::DisplayObject::y, &rt::DisplayObject::setY, 150.0)});
    gameInited = true;
    if (skillBar) skillBar->setState(SkillBar::ACTIVE);
    if (pause_btn) pause_btn->setVisible(true);
}

void LevelGame::onWin() {
    gameState = WON;
    SkillBox::Skill_Horizon();
}

void LevelGame::onLose() {
    if (pause_btn) pause_btn->setVisible(false);
    gameState = LOST;
}

void LevelGame::winEnd() {
    skillBar->setState(SkillBar::FINISHED);
    pause_btn->setVisible(false);
    if (SOUND* s = sounder()) s->stopAllMusic();
    const int bestBefore = savedBest();
    ghostToSave_ = newBestPath(bestBefore);
    recordWin();
    ghostToSave_.reset();
    endRecording(true);
    showEndBoard(1, bestBefore);
    addCoins(true);
    gameState = HALTED;
}

void LevelGame::lossEnd() {
    skillBar->setState(SkillBar::FINISHED);
    if (SOUND* s = sounder()) {
        s->stopAllMusic();
        s->PlaySound("GAME_HitToDie");
    }
    pause_btn->setVisible(false);
    const int bestBefore = savedBest();
    ghostToSave_ = newBestPath(bestBefore);
    recordLoss();
    ghostToSave_.reset();
    endRecording(false);
    showEndBoard(0, bestBefore);
    addCoins(true);
    gameState = HALTED;
}

// A save that does not reach the disk (a store in memory only) must not stop the run; the game
// says so once.
void LevelGame::recordWin() {
    LevelStar = starsFor(LevelScore_);
    ComInfo::reportSave(ComInfo::recordLevelEnd(gameLevel, true, LevelStar, LevelScore_,
                                                ghostToSave_ ? &*ghostToSave_ : nullptr),
                        "LevelGame");
}

void LevelGame::recordLoss() {
    LevelStar = starsFor(LevelScore_);
    ComInfo::reportSave(ComInfo::recordLevelEnd(gameLevel, false, LevelStar, LevelScore_,
                                                ghostToSave_ ? &*ghostToSave_ : nullptr),
                        "LevelGame");
}

int LevelGame::savedBest() const {
    const auto& levels = ComInfo::LevelState;
    return size_t(gameLevel) < levels.size() ? levels[size_t(gameLevel)][ComInfo::SCORE] : 0;
}

void LevelGame::showEndBoard(int titleFace, int bestBefore) {
    endBoard = rt::make<EndBoard>();
    endBoard->bTitle->setFace(titleFace);
    // A first score sets a best but is no news: the badge is for beating one.
    if (bestBefore > 0 && LevelScore_ > bestBefore) endBoard->markNewBest();
    sprite->addChild(endBoard);
    std::weak_ptr<EndBoard> board = endBoard;
    // The board kills its own tweens when it leaves, so the count-up never outlives it.
    rt::Tween::to(
        endBoard, 2.0,
        {rt::intProp(endBoard, &EndBoard::Score, &EndBoard::setScore, double(LevelScore_)),
         rt::intProp(endBoard, &EndBoard::Star, &EndBoard::setStar, double(LevelStar))})
        .delay(2.0)
        .onComplete([board] {
            if (auto b = board.lock()) b->calculateEnd();
        });
}

void LevelGame::addCoins(bool showCounter) {
    const int before = ComInfo::balance();
    if (showCounter && totalCoin) {
        totalCoin->setScore(before);
        totalCoin->setVisible(true);
    }
    ComInfo::reportSave(ComInfo::addCoins(LevelStar), "LevelGame");
    if (showCounter && totalCoin)
        rt::Tween::to(totalCoin, 2.0,
                      {rt::intProp(totalCoin, &ScoreLabel::Score, &ScoreLabel::setScore,
                                   double(ComInfo::GoodsState.coins))})
            .delay(2.0);
}

// A run of a higher score than the level's best so far (never a replay) leaves its path.
std::optional<std::string> LevelGame::newBestPath(int bestBefore) const {
    if (replay_ || LevelScore_ <= bestBefore || recorder_.path().frames.empty())
        return std::nullopt;
    return replay::write(recorder_.path());
}

void LevelGame::pauseGame() {
    SkillBox::PauseSkill(true);
    // The skip's glide moves the bird too: it waits with the world.
    if (hero) rt::Tween::pauseTweensOf(hero.get());
    if (skillBar) skillBar->setState(SkillBar::IDLE);
    fadeInPause();
    if (pauseBoard) pauseBoard->showOut();
    if (isParent) isParent->worldPause = true;
    // A pause during the fade after a continue keeps what the first pause remembered.
    if (gameState != HALTED) pausedState_ = gameState;
    gameState = HALTED;
}

void LevelGame::Continue() {
    SkillBox::PauseSkill(false);
    if (skillBar) skillBar->setState(SkillBar::ACTIVE);
    fadeOutPause([this] {
        if (hero) rt::Tween::resumeTweensOf(hero.get());
        if (isParent) isParent->worldPause = false;
        if (pausedState_) gameState = *pausedState_;
        pausedState_.reset();
    });
}

void LevelGame::Key_Back() {
    if (pause_btn && pause_btn->visible())
        pauseGame();
    else if (pauseShadow && pauseShadow->visible())
        GameSceneControl::open(SceneId::LevelSelect);
}

void LevelGame::Key_Menu() {
    if (pause_btn && pause_btn->visible()) pauseGame();
}

void LevelGame::onDeactive() {
    GameScene::onDeactive();
    // While the board slides back after a continue the run is still paused: the slide and the
    // fade would go on while the player is away and resume the run before they return.
    if ((pause_btn && pause_btn->visible()) || (pauseBoard && pauseBoard->slidingBack()))
        pauseGame();
}

void LevelGame::onEnd() {
    // A run left while paused keeps what it had earned: a won fly-off (or a loss awaiting its
    // end) saves its records and coins as its end would have, without the board.
    if (gameState == HALTED && pausedState_ == WON) {
        recordWin();
        addCoins(false);
    } else if (gameState == HALTED && pausedState_ == LOST) {
        recordLoss();
        addCoins(false);
    }
    pausedState_.reset();
    gameState = HALTED;
    recorder_.abandon();
    replay_.reset();
    if (ghost_) rt::Tween::killTweensOf(ghost_.get());
    ghost_.reset();

    // Input first, so nothing reaches a half-torn run. The scene outlives its runs: the run's
    // listeners end here, not with it.
    input_.clear();
    dropOneButton();
    parsed_.remove();
    // The level's background picture goes with the run.
    if (isParent && isParent->bgBitmap && isParent->bgBitmap->picture())
        isParent->bgBitmap->picture()->dispose();
    if (SOUND* s = sounder()) {
        s->stopAllMusic();
        s->stopAllSound();
    }
    // The skills end with their scroller: no countdown of this run ends a skill of the next.
    if (ground) {
        if (SkillBox::ground == ground.get()) SkillBox::Skill_Default();
        SkillBox::timerRemoveBox.cancel();
        won_.remove();  // the run's end, not the scene's
        lost_.remove();
        ground->Remove();
        if (SkillBox::ground == ground.get()) SkillBox::ground = nullptr;
        ground.reset();
    }
    // Then every piece the run built: its own, the shared ones, the main layer last.
    drop(skillBar);
    removeTutorial();
    skipGroup_.reset();
    drop(endBoard);
    drop(totalCoin);
    dropPauseBoard();
    dropPauseButton();
    dropPauseShadow();
    drop(skillBar_sprite);
    dropScore();
    dropMainLayer();
    LevelMap.clear();
    GameScene::onEnd();
}
