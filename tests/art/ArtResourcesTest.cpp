// Every art resource the game asks for by name exists at the size its users need.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ArtFixture.hpp"

namespace {

struct Expected {
    const char* name;
    int width, height;
};

// Sheets: exactly columns x cell width by rows x cell height.
const Expected kSheets[] = {
    {"IMA_Skill_Bar", 3 * 70, 2 * 32},
    {"IMA_Finger", 2 * 105, 1 * 105},
    {"IMA_Finger_Label", 2 * 200, 1 * 25},
    {"IMA_Finger_Direct", 2 * 25, 1 * 35},
    {"IMA_Finger_Push", 15 * 35, 1 * 35},
    {"IMA_OtherGamesIcon", 4 * 108, 1 * 130},
    {"IMA_PlayBtn", 2 * 100, 4 * 125},
    {"IMA_HERO", 12 * 60, 8 * 60},
    {"IMA_FEATHERS", 11, 11},
    {"IMA_EFFECTS", 12 * 180, 2 * 100},
    {"IMA_ShowScore", 15 * 40, 45},
    {"Level_Mask", 2 * 215, 275},
    {"Level_Label", 2 * 128, 3 * 116},
    {"IMA_Level_Numbers", 10 * 35, 2 * 35},
    {"IMA_Level_Title", 3 * 180, 60},
    {"IMA_Level_Star", 2 * 30, 2 * 30},
    {"IMA_Level_lock", 80, 110},
    {"IMA_LevelBoard_Title", 150, 2 * 50},
    {"IMA_GROUND", 25 * 20, 3 * 20},
    {"IMA_BOX", 3 * 20, 5 * 20},
    {"IMA_GRASS", 10 * 20, 4 * 30},
    {"IMA_GOODS", 15 * 20, 5 * 20},
    {"IMA_ELECTMODE_BTN", 2 * 150, 5 * 50},
    {"IMA_BTN_ICON", 2 * 50, 4 * 50},
    {"IMA_BTN_ICON2", 4 * 50, 2 * 50},
    {"IMA_BTN_ICON3", 2 * 90, 40},
    {"IMA_PC_Label", 300, 3 * 30},
    {"IMA_P_Btns01", 2 * 60, 2 * 40},
    {"IMA_P_Btns02", 2 * 80, 2 * 50},
    {"IMA_P_Numbers01", 10 * 17, 2 * 17},
    {"IMA_P_Numbers02", 10 * 25, 25},
    {"IMA_PI_BtnsDir01", 2 * 40, 2 * 40},
    {"IMA_PI_Icon", 4 * 40, 60},
    {"IMA_Updater_Btn01", 2 * 75, 3 * 35},
};

// Single pictures: the stage-sized ones cover the stage; the others are sized for the places
// their screens give them.
const Expected kPictures[] = {
    {"GameIntro_Bg", 480, 320},
    {"Logo", 480, 110},
    {"SelectMode_Bg", 480, 320},
    {"SelectMode_Bg_Mask", 480, 320},
    {"IMA_Others", 480, 320},
    {"IMA_Webside", 460, 28},
    {"IMA_LevelBg_01", 480, 320},
    {"IMA_LevelBg_02", 480, 320},
    {"IMA_LevelBg_03", 480, 320},
    {"IMA_SHADOW", 480, 320},
    {"IMA_Score", 76, 26},
    {"IMA_GameEnd_Bg", 210, 245},
    {"IMA_NewBest", 62, 24},
    {"IMA_Icon_Label", 30, 30},
    {"IMA_PauseBoard_Bg", 100, 270},
    {"IMA_P_ShopBoard", 400, 320},
    {"IMA_P_menyPanel", 130, 110},
    {"IMA_PI_Board", 225, 64},
    {"IMA_PC_Board", 350, 140},
    {"IMA_Updater_Bg", 240, 200},
    {"IMA_Updater_Loader_Bg", 300, 60},
    {"SKIN_01", 5, 20},
    {"SKIN_02", 5, 5},
};

uint8_t alphaOf(uint32_t argb) { return argb >> 24; }

}  // namespace

using ArtResources = ArtTest;

template <class Table>
void expectSizes(rt::Resources& res, const Table& table) {
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(res.hasPicture(e.name));
        auto p = res.picture(e.name);
        EXPECT_EQ(p->width(), e.width);
        EXPECT_EQ(p->height(), e.height);
    }
    EXPECT_TRUE(res.missing().empty());
}

TEST_F(ArtResources, EverySheetIsExactlyItsGrid) { expectSizes(runtime().resources(), kSheets); }

TEST_F(ArtResources, EverySinglePictureHasItsSize) {
    expectSizes(runtime().resources(), kPictures);
}

TEST_F(ArtResources, IntroClipIsAFrameStripWithItsRate) {
    std::ifstream f(runtime().resources().assetsDir() / "MC_IntroMovie.clip");
    ASSERT_TRUE(f) << "MC_IntroMovie.clip is missing";
    std::string k1, k2;
    int frames = 0;
    double fps = 0;
    f >> k1 >> frames >> k2 >> fps;
    EXPECT_EQ(k1, "frames");
    EXPECT_EQ(k2, "fps");
    EXPECT_GE(frames, 30);
    EXPECT_GT(fps, 0);
    // About two and a half seconds.
    EXPECT_NEAR(frames / fps, 2.5, 0.5);
    auto strip = runtime().resources().picture("MC_IntroMovie");
    ASSERT_GT(strip->width(), 0);
    EXPECT_EQ(strip->width() % frames, 0);
    auto clip = runtime().resources().clip("MC_IntroMovie");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), frames);
    EXPECT_DOUBLE_EQ(clip->frameRate(), fps);
    // The clip ends on a drawn last frame (the studio's name stays on screen).
    int fw = strip->width() / frames, opaque = 0;
    for (int y = 0; y < strip->height(); ++y)
        for (int x = (frames - 1) * fw; x < frames * fw; ++x)
            if (alphaOf(strip->getPixel32(x, y)) > 200) ++opaque;
    EXPECT_GT(opaque, fw * strip->height() / 20);
}

// The ground cell every level uses fills whole walls: it must be solid everywhere, and its
// opposite edges must be alike, so that the joins do not show.
TEST_F(ArtResources, WallGroundCellIsSolidAndJoinsItsNeighbours) {
    auto g = runtime().resources().picture("IMA_GROUND");
    auto diff = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int s = 0; s < 24; s += 8) d += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
        return d;
    };
    long edgeJump = 0, inner = 0;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) EXPECT_EQ(alphaOf(g->getPixel32(i, j)), 0xFF) << i << "," << j;
        edgeJump += diff(g->getPixel32(19, i), g->getPixel32(0, i)) +
                    diff(g->getPixel32(i, 19), g->getPixel32(i, 0));
        inner += diff(g->getPixel32(9, i), g->getPixel32(10, i)) +
                 diff(g->getPixel32(i, 9), g->getPixel32(i, 10));
    }
    // A seam would make the step across the wrap larger than a step inside the cell.
    EXPECT_LE(edgeJump, inner * 2 + 200);
}

// The run's overlay lies over the whole world: it must leave the middle of the stage clear.
TEST_F(ArtResources, ShadowIsAMostlyTransparentVignette) {
    auto s = runtime().resources().picture("IMA_SHADOW");
    EXPECT_LT(alphaOf(s->getPixel32(240, 160)), 8);
    EXPECT_GT(alphaOf(s->getPixel32(0, 0)), alphaOf(s->getPixel32(240, 160)));
    long sum = 0;
    for (int y = 0; y < 320; y += 4)
        for (int x = 0; x < 480; x += 4) sum += alphaOf(s->getPixel32(x, y));
    EXPECT_LT(sum / (120 * 80), 64);
}
