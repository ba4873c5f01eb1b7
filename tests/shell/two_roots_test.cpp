// A root's teardown ends every program-wide thing the game made: a second root in the same
// process, with no reset in between, starts exactly as the first did.

#include <gtest/gtest.h>

#include <vector>

#include "art/UI_map.hpp"
#include "bird/Booms.hpp"
#include "bird/SkillBox.hpp"
#include "runtime/Renderer.hpp"
#include "shell/Debug.hpp"
#include "shell/GameSceneControl.hpp"
#include "shell/Plumeroc.hpp"
#include "sound/SOUND.hpp"
#include "support/HeadlessRoot.hpp"
#include "world/Ground.hpp"

namespace {

struct FirstLook {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    nlohmann::json state;
    size_t heroColumns = 0, groundColumns = 0;
    int debugLines = 0;
};

// The first frame pulse, drawn by the software renderer as the driver's screenshot draws it.
FirstLook firstLook(HeadlessRoot& game) {
    game.advance(1000.0 / 60.0);
    auto frame = rt::renderStage(game.stage());
    FirstLook look;
    look.width = frame->width();
    look.height = frame->height();
    look.pixels.assign(frame->data(),
                       frame->data() + size_t(frame->width()) * size_t(frame->height()));
    look.state = game.state();
    look.heroColumns = UI_map::heroMap.size();
    look.groundColumns = UI_map::groundMap.size();
    look.debugLines = Debug::lineCount();
    return look;
}

HeadlessRootOptions withOverlay() {
    HeadlessRootOptions opt;
    opt.debugOverlay = true;
    return opt;
}

TEST(TwoRoots, TheSecondRootStartsAsTheFirstDidWithoutAnyReset) {
    FirstLook first;
    {
        HeadlessRoot game(withOverlay());
        first = firstLook(game);
        // Leave behind what a run leaves: bursts alive, a scroller with skill timers pending.
        Plumeroc& root = game.root();
        for (int i = 0; i < 5; ++i)
            Booms::creatBoom(root.m_world, nullptr, Booms::getFeature(), {.at = b2Vec2(5, 5)});
        auto ground = std::make_shared<Ground>(
            LevelGrid(30, std::vector<GridInfo>(16)), rt::make<rt::Container>(),
            rt::make<rt::Container>(), rt::make<rt::Container>(), rt::make<rt::Container>());
        ground->initHero(rt::make<Hero>());
        SkillBox::Skill_Crash();
        SkillBox::Skill_HideBox();
        game.ticks(3);
        ASSERT_EQ(Booms::liveCount(), 5);
        ASSERT_TRUE(SkillBox::timerRemoveBox.pending());
    }
    EXPECT_EQ(Plumeroc::_root, nullptr);
    EXPECT_EQ(SOUND::_root, nullptr);
    EXPECT_EQ(GameSceneControl::_root, nullptr);
    EXPECT_EQ(GameSceneControl::DefaultPanel, nullptr);
    EXPECT_EQ(GameSceneControl::MainGameScene, nullptr);
    EXPECT_EQ(SkillBox::ground, nullptr);
    EXPECT_FALSE(SkillBox::timerRemoveBox.pending());
    EXPECT_TRUE(Booms::booArray.empty());
    EXPECT_TRUE(UI_map::heroMap.empty());
    EXPECT_FALSE(Debug::attached());

    HeadlessRoot game(withOverlay());
    FirstLook second = firstLook(game);
    EXPECT_EQ(second.heroColumns, first.heroColumns);
    EXPECT_EQ(second.groundColumns, first.groundColumns);
    EXPECT_EQ(second.debugLines, first.debugLines);
    EXPECT_EQ(second.state, first.state);
    ASSERT_EQ(second.width, first.width);
    ASSERT_EQ(second.height, first.height);
    EXPECT_TRUE(second.pixels == first.pixels) << "the second root's first frame differs";
}

}  // namespace
