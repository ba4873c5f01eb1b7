// The intro clip, the title and the other games screen, and the title music across them.

#include "MenuFixture.hpp"
#include "bird/Hero.hpp"
#include "menus/IntroMovie.hpp"
#include "menus/gameIntro.hpp"
#include "runtime/Tween.hpp"

namespace {

using nlohmann::json;

// The intro: 50 frames at 20 fps (2.5 s), then a one-second fade.
TEST_F(MenuTest, TheIntroIsCentredPlaysToItsLastFrameFadesAndHandsOverOnce) {
    ASSERT_EQ(game.sceneNumber(), 0);
    auto* clip = game.findControl("advMovie1");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->x(), 90);
    EXPECT_EQ(clip->y(), 80);
    // The clip takes 2500 ms, so this lands 100 ms into the fade. Frames count from 0, which makes
    // 49 the last of the 50.
    game.advance(2600);
    json m = menu();
    EXPECT_EQ(m["clipFrame"], 49);
    EXPECT_LT(m["alpha"].get<double>(), 1.0);
    game.advance(300);
    EXPECT_EQ(menu()["clipFrame"], 49);  // it stays on its last frame while it fades
    // The total is now 3900 ms, past the 3500 ms of clip and fade together.
    game.advance(1000);
    ASSERT_EQ(game.sceneNumber(), 1);
    // Once: the title started once and runs on undisturbed.
    double x0 = menu()["hero"]["x"];
    // The bird moves 2 px a tick, so 50 ticks give 100 px. A title entered a second time would
    // have put it back at its start and broken the sum.
    game.ticks(50);
    EXPECT_EQ(menu()["hero"]["x"].get<double>(), x0 + 100);
    EXPECT_EQ(introPlays(), 1);
}

TEST_F(MenuTest, KeysDoNothingDuringTheIntro) {
    game.key(rt::keys::BACK);
    game.key(rt::keys::MENU);
    EXPECT_EQ(game.sceneNumber(), 0);
    EXPECT_FALSE(game.runtime().exited());
}

TEST_F(MenuTest, FocusLostDuringTheIntroStopsItAndItsReturnShowsTheTitle) {
    // 500 ms is well inside the 2500 ms clip, so the focus goes while frames are still changing.
    game.advance(500);
    game.loseFocus();
    int frame = menu()["clipFrame"];
    // 5000 ms is longer than clip and fade together. An intro that kept running would have reached
    // the title by now.
    game.advance(5000);
    EXPECT_EQ(game.sceneNumber(), 0);
    EXPECT_EQ(menu()["clipFrame"], frame);
    game.gainFocus();
    EXPECT_EQ(game.sceneNumber(), 1);
    // The same long wait again, now with the title up: nothing left of the intro may move the game
    // to another scene.
    game.advance(5000);
    EXPECT_EQ(game.sceneNumber(), 1);
}

// Lost while the clip fades: the fade waits too, so the title and its music do not start while
// the game is away; the return shows the title.
TEST_F(MenuTest, FocusLostDuringTheIntroFadeHoldsTheFade) {
    // 200 ms into the fade. The assertion on alpha guards that premise, since the rest of the test
    // means nothing if the fade has not begun.
    game.advance(2700);
    ASSERT_LT(menu()["alpha"].get<double>(), 1.0);
    game.loseFocus();
    double alpha = menu()["alpha"];
    game.advance(3000);
    EXPECT_EQ(game.sceneNumber(), 0);
    EXPECT_EQ(menu()["alpha"], alpha);
    EXPECT_EQ(introPlays(), 0);
    game.gainFocus();
    EXPECT_EQ(game.sceneNumber(), 1);
    // Longer than the whole fade. A fade that survived the return could enter the title again and
    // start its music a second time.
    game.advance(3000);
    EXPECT_EQ(introPlays(), 1);
}

TEST(IntroMovie, WithoutAnEndCallbackItStopsOnItsLastFrameAndSaysSo) {
    HeadlessRoot game;
    std::vector<rt::PicturePtr> frames;
    // Three frames at 10 fps last 0.3 s, so the 1000 ms below run well past the end of the clip.
    for (int i = 0; i < 3; ++i) frames.push_back(rt::Picture::create(10, 10));
    auto movie = rt::make<IntroMovie>(rt::make<rt::Clip>(frames, 10));
    movie->setName("probe");
    game.stage().addChild(movie);
    testing::internal::CaptureStderr();
    game.advance(1000);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Game loading error !!"), std::string::npos);
    EXPECT_EQ(movie->frame(), 2);
    // Full alpha shows that no fade began: with no callback to hand over to, the movie stays
    // visible on its last frame.
    EXPECT_EQ(movie->alpha(), 1);
    EXPECT_FALSE(movie->clip()->isPlaying());
    // Reading the captured text ended the first capture, so the removal message needs one of its
    // own.
    testing::internal::CaptureStderr();
    game.stage().removeChild(*movie);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("-- debug :IntroMovie 'probe' Removed !!"), std::string::npos);
}

TEST(IntroMovie, AClipWithoutFramesEndsAtOnce) {
    HeadlessRoot game;
    // With no frames there is no last frame to reach, yet the end must still be reported. The
    // count of exactly 1 after 2000 ms also rules out a report on every tick.
    auto movie = rt::make<IntroMovie>(rt::make<rt::Clip>(std::vector<rt::PicturePtr>{}, 10));
    int ends = 0;
    movie->setEndFor([&] { ++ends; });
    game.stage().addChild(movie);
    game.advance(2000);
    EXPECT_EQ(ends, 1);
}

TEST_F(MenuTest, TheTitleShowsItsControlsAndTheBirdCrossesAndBobs) {
    game.scene(1);
    for (auto name : {"others_btn", "shop_btn", "play_btn", "exit_btn"})
        EXPECT_NE(game.findControl(name), nullptr) << name;
    // The inner parentheses keep the commas of the brace list from splitting the macro's
    // arguments.
    EXPECT_EQ(menu()["hero"], (json{{"x", -50}, {"y", 100}}));
    double lo = 1e9, hi = -1e9;
    bool wrapped = false;
    double last = -50;
    // From -50 to 532 is 582 px, or 291 ticks at 2 px each. The wrap comes on the tick after that,
    // so 300 ticks contain one full crossing.
    for (int i = 0; i < 300; ++i) {
        game.ticks(1);
        double x = menu()["hero"]["x"], y = menu()["hero"]["y"];
        // The bird flies to the right, so a smaller x can come just from the wrap. The check pins
        // both ends of the jump.
        if (x < last) {
            EXPECT_EQ(last, 532);
            EXPECT_EQ(x, -50);
            wrapped = true;
        }
        last = x;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    EXPECT_TRUE(wrapped);
    // The bird starts at y 100, so these bounds show that it swings above its starting height as
    // well as more than 100 px below it.
    EXPECT_LT(lo, 100);
    EXPECT_GT(hi, 200);
}

TEST_F(MenuTest, PlayLiesOverExitWhereTheyOverlap) {
    game.scene(1);
    // This point lies in both controls. Reaching the level select with the application still
    // running shows that play got the tap and exit did not.
    game.tap(390, 250);
    EXPECT_EQ(game.sceneNumber(), 3);
    EXPECT_FALSE(game.runtime().exited());
}

TEST_F(MenuTest, TheBackKeyEndsTheApplicationAndMenuDoesNot) {
    game.scene(1);
    // Menu goes first: once Back has ended the application, the exit flag could no longer tell the
    // two keys apart.
    game.key(rt::keys::MENU);
    EXPECT_FALSE(game.runtime().exited());
    EXPECT_TRUE(game.key(rt::keys::BACK));
    EXPECT_TRUE(game.runtime().exited());
}

TEST_F(MenuTest, TheExitControlEndsTheApplication) {
    game.scene(1);
    ASSERT_TRUE(game.tapControl("exit_btn"));
    EXPECT_TRUE(game.runtime().exited());
}

TEST_F(MenuTest, TheShopControlWithoutAShopDoesNothing) {
    game.scene(1);
    // The shop pointer is emptied before the tap, so the control's handler has to cope with having
    // no shop to open.
    game.root().purchaseShop.reset();
    ASSERT_TRUE(game.tapControl("shop_btn"));
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_FALSE(game.runtime().exited());
}

TEST_F(MenuTest, TheTitleMusicPlaysOnAcrossMenusAndStartsAfreshAfterARun) {
    game.scene(1);
    // One start must last through the four scene changes that follow: to the level select and
    // back, then to the other games and back.
    ASSERT_EQ(introPlays(), 1);
    ASSERT_TRUE(game.tapControl("play_btn"));
    ASSERT_TRUE(game.tapControl("back_btn"));
    ASSERT_TRUE(game.tapControl("others_btn"));
    ASSERT_TRUE(game.tapControl("back_btn"));
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_EQ(introPlays(), 1);
    // A run stops the title music; the menu after it starts it again from its beginning.
    game.scene(4);
    game.ticks(10);
    game.scene(3);
    EXPECT_EQ(introPlays(), 2);
    // The newest log entry is the restart. Its start position of 0 shows that the music did not
    // resume from where the run cut it off.
    EXPECT_EQ(game.runtime().sound().log()->back().startMs, 0);
    game.scene(1);
    EXPECT_EQ(introPlays(), 2);
}

TEST_F(MenuTest, FocusLostOnTheTitleSilencesTheMusicAndItsReturnRestartsIt) {
    game.scene(1);
    game.ticks(100);
    game.loseFocus();
    // The music is gone but the pause flag stays false. That flag is the player's own switch, and
    // leaving it alone is what lets the return of focus start the music again.
    EXPECT_TRUE(game.sound().musicList().empty());
    EXPECT_FALSE(game.sound().pauseMusic);
    game.gainFocus();
    EXPECT_EQ(introPlays(), 2);
    EXPECT_EQ(game.runtime().sound().log()->back().startMs, 0);
}

TEST_F(MenuTest, FocusReturnOnTheTitleWithMusicPausedOnlyQueuesIt) {
    game.scene(1);
    // Here the player's switch is on. The return of focus must respect it, so the start count
    // stays at 1 and the track's name waits until the pause is lifted.
    game.sound().pauseAllMusic(true);
    game.loseFocus();
    game.gainFocus();
    EXPECT_EQ(introPlays(), 1);
    EXPECT_EQ(game.sound().waitingMusic(), "GAME_Intro");
    EXPECT_TRUE(game.sound().pauseMusic);
}

TEST_F(MenuTest, OtherGamesTilesOpenTheirLinksInOrder) {
    game.scene(1);
    ASSERT_TRUE(game.tapControl("others_btn"));
    ASSERT_EQ(game.sceneNumber(), 7);
    json tiles = menu()["tiles"];
    ASSERT_EQ(tiles.size(), 4u);
    // Tile 0 is tapped again after the four in order, which shows that a tile can open its link
    // more than once and that repeats are recorded too.
    for (int i : {0, 1, 2, 3}) ASSERT_TRUE(game.tapControl("iconArray[" + std::to_string(i) + "]"));
    ASSERT_TRUE(game.tapControl("iconArray[0]"));
    json opened = game.state()["opened"];
    EXPECT_EQ(opened, (json{tiles[0], tiles[1], tiles[2], tiles[3], tiles[0]}));
    EXPECT_EQ(game.sceneNumber(), 7);
    auto* t2 = game.findControl("iconArray[2]");
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->x(), 115);
    EXPECT_EQ(t2->y(), 185);
}

TEST_F(MenuTest, OtherGamesIgnoresTheKeysAndItsBackControlReturns) {
    game.scene(7);
    game.key(rt::keys::BACK);
    game.key(rt::keys::MENU);
    EXPECT_EQ(game.sceneNumber(), 7);
    EXPECT_FALSE(game.runtime().exited());
    ASSERT_TRUE(game.tapControl("back_btn"));
    EXPECT_EQ(game.sceneNumber(), 1);
    // A second visit builds the same tiles afresh.
    game.scene(7);
    EXPECT_EQ(menu()["tiles"].size(), 4u);
    EXPECT_NE(game.findControl("iconArray[3]"), nullptr);
}

TEST_F(MenuTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    for (Case c : {Case{"https://a.example/x", true}, Case{"HTTP://a.example/", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://", false}, Case{"", false}, Case{"https://a.example/\n--x", false},
                   Case{"market://details?id=x", false}}) {
        // The list of opened addresses grows over the loop, so each case is judged by the
        // difference in its size.
        auto before = game.runtime().openedURLs().size();
        testing::internal::CaptureStderr();
        game.runtime().openURL(c.url);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.runtime().openedURLs().size() - before, c.opened ? 1u : 0u) << c.url;
        // Works both ways: an opened address writes nothing to stderr, and a refused one must
        // leave a message there.
        EXPECT_EQ(err.empty(), c.opened) << c.url;
    }
}

}  // namespace

namespace {

TEST_F(MenuTest, TheShopControlOpensTheCoinShopOverTheTitle) {
    game.scene(1);
    ASSERT_TRUE(game.tapControl("shop_btn"));
    EXPECT_EQ(game.state()["shop"]["state"], "shopping");
    EXPECT_EQ(game.sceneNumber(), 1);
    // The title ticks on beneath, and Back still leaves the application.
    double x0 = menu()["hero"]["x"];
    game.ticks(10);
    // Ten ticks at 2 px each, the same pace as without the shop.
    EXPECT_EQ(menu()["hero"]["x"].get<double>(), x0 + 20);
    game.key(rt::keys::BACK);
    EXPECT_TRUE(game.runtime().exited());
}

}  // namespace

namespace {

TEST_F(MenuTest, APressOnTheBirdOverAControlReachesTheControl) {
    game.scene(1);
    // Scenes are indexed by scene number, so 1 is the title. The object itself is needed because
    // the state json can be read but cannot move the bird.
    auto* title = dynamic_cast<gameIntro*>(game.control().scenes()[1].get());
    ASSERT_NE(title, nullptr);
    title->hero()->setX(350);  // the bird centred on the play control
    title->hero()->setY(257);
    // The tap now lands on the bird and the control together. The scene change shows that the bird
    // does not swallow the press.
    game.tap(350, 257);
    EXPECT_EQ(game.sceneNumber(), 3);
}

}  // namespace
