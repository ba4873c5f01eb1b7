// Loading, initialising and saving the player's progress, and what a damaged store gives.

#include <fstream>
#include <sstream>

#include "SaveFixture.hpp"
#include "runtime/Runtime.hpp"
#include "save/DataCookie.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

using Levels3 = std::vector<std::array<int, 3>>;
// Each record is state, stars and score. The first level starts with state 0 and the other two
// with -1.
const Levels3 kDefaultLevels{{0, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
// No coins, and one of each of the three items.
const GoodsRecord kDefaultGoods{0, {1, 1, 1}};

}  // namespace

using ComInfoStore = SaveFixture;

TEST_F(ComInfoStore, FirstLaunchWritesBothDefaultsAtOnce) {
    {
        // The way the root does it: through the runtime's data folder.
        TempDir docs("plumeroc-docs");
        rt::Runtime runtime(testRuntimeConfig(dir, docs.path()));
        // Constructing this loads the progress by way of the runtime, so the runtime must exist
        // first. With nothing stored yet, the defaults come up and are written.
        ComInfo info;
        EXPECT_EQ(ComInfo::LevelState, kDefaultLevels);
        EXPECT_EQ(ComInfo::GoodsState, kDefaultGoods);
        EXPECT_TRUE(ComInfo::cookie().persistent());
        ComInfo::close();
    }
    auto s = raw();
    // The literal text pins the stored form and not just the values read back. Both keys are there
    // although the test saved nothing itself.
    EXPECT_EQ(s->get("levelState"), "[[0,0,0],[-1,0,0],[-1,0,0]]");
    EXPECT_EQ(s->get("GoodsState"), "[0,[1,1,1]]");
    EXPECT_EQ(s->all().size(), 2u);
}

TEST_F(ComInfoStore, ANewLaunchRestoresExactlyWhatWasSaved) {
    ComInfo::load(dir);
    ComInfo::LevelState = {{1, 3, 1234}, {1, 2, 905}, {0, 0, 77}};
    ComInfo::GoodsState = {41, {0, 7, 2}};
    EXPECT_TRUE(ComInfo::updateCookie());
    EXPECT_TRUE(ComInfo::updateGoodsCookie());
    ComInfo::close();
    // The progress lives in static members. Without this reset the old values would still be
    // there, and the check would pass even if load() read nothing.
    ComInfo::resetDefaults();

    ComInfo::load(dir);
    EXPECT_EQ(ComInfo::LevelState, (Levels3{{1, 3, 1234}, {1, 2, 905}, {0, 0, 77}}));
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{41, {0, 7, 2}}));
}

TEST_F(ComInfoStore, EachKeyIsLoadedOnItsOwn) {
    // Plants one key of the two. The other must take its default without disturbing this one.
    plant("GoodsState", "[9,[3,2,1]]");
    ComInfo::load(dir);
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{9, {3, 2, 1}}));
    EXPECT_EQ(ComInfo::LevelState, kDefaultLevels);
    ComInfo::close();
    // The default for the absent key has also been written to the store, not just used in memory.
    EXPECT_EQ(raw()->get("levelState"), "[[0,0,0],[-1,0,0],[-1,0,0]]");

    // The second half swaps the keys, so the folder is emptied first; otherwise both would be
    // found.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plant("levelState", "[[1,1,500],[0,0,0],[-1,0,0]]");
    ComInfo::load(dir);
    EXPECT_EQ(ComInfo::LevelState, (Levels3{{1, 1, 500}, {0, 0, 0}, {-1, 0, 0}}));
    EXPECT_EQ(ComInfo::GoodsState, kDefaultGoods);
}

TEST_F(ComInfoStore, KeysWithOtherCapitalisationAreNotTheProgress) {
    // Both planted values are well formed, so nothing but the spelling of the key can keep them
    // from being taken.
    plant("LevelState", "[[1,3,999],[1,3,999],[1,3,999]]");
    plant("goodsState", "[500,[9,9,9]]");
    ComInfo::load(dir);
    EXPECT_EQ(ComInfo::LevelState, kDefaultLevels);
    EXPECT_EQ(ComInfo::GoodsState, kDefaultGoods);
    ComInfo::close();
    EXPECT_EQ(raw()->get("LevelState"), "[[1,3,999],[1,3,999],[1,3,999]]") << "left as it was";
}

struct Broken {
    const char* name;
    std::string key, value;
    std::string complaint;  // part of the stderr line
};

// Cases print as their name, so test listings stay readable.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class ComInfoBroken : public SaveFixture, public testing::WithParamInterface<Broken> {};

TEST_P(ComInfoBroken, KeepsTheValueAsideAndRunsOnTheDefault) {
    const Broken& b = GetParam();
    bool levels = b.key == "levelState";
    plant(b.key, b.value);
    // The other key gets a good value, so the test also shows that damage to one does not reach
    // its neighbour.
    plant(levels ? "GoodsState" : "levelState",
          levels ? "[12,[4,5,6]]" : "[[1,2,300],[0,0,0],[-1,0,0]]");

    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    std::string err = testing::internal::GetCapturedStderr();

    if (levels) {
        EXPECT_EQ(ComInfo::LevelState, kDefaultLevels);
        EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{12, {4, 5, 6}}))
            << "the good key keeps its value";
    } else {
        EXPECT_EQ(ComInfo::GoodsState, kDefaultGoods);
        EXPECT_EQ(ComInfo::LevelState, (Levels3{{1, 2, 300}, {0, 0, 0}, {-1, 0, 0}}));
    }
    // One damaged key gives one line, which must hold the key in quotes and the reason.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("\"" + b.key + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(b.complaint), std::string::npos) << err;

    ComInfo::close();
    auto all = raw()->all();
    // A backup is stored under the old key followed by ".broken-" and a suffix. rfind(prefix, 0)
    // == 0 asks whether the key begins with that prefix.
    int backups = 0;
    for (const auto& [k, v] : all)
        if (k.rfind(b.key + ".broken-", 0) == 0) {
            ++backups;
            EXPECT_EQ(v, b.value) << "kept byte for byte";
        }
    EXPECT_EQ(backups, 1);
    // The live key holds the default again, so the next load finds a readable value there.
    EXPECT_EQ(all[b.key], levels ? "[[0,0,0],[-1,0,0],[-1,0,0]]" : "[0,[1,1,1]]");
}

// State 2 and stars 4 lie just above the highest values that other tests load, 1 and 3. Records
// are counted from 0 in the complaints, so a short third record is "level record 2". The score
// 99999999999 is whole but more than a 32-bit int holds. A quoted number, a fraction and a boolean
// are refused, not converted. GoodsBinary gives its length, 5, because the text contains a zero
// byte that would otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Values, ComInfoBroken,
    testing::Values(
        Broken{"LevelsTooFew", "levelState", "[[0,0,0],[-1,0,0]]", "2 level records"},
        Broken{"LevelRecordShort", "levelState", "[[0,0,0],[-1,0,0],[-1,0]]", "level record 2"},
        Broken{"LevelNotInteger", "levelState", "[[0,0,0],[-1,0,0],[-1,0,\"7\"]]", "score \"7\""},
        Broken{"LevelFraction", "levelState", "[[0,0,0.5],[-1,0,0],[-1,0,0]]", "score 0.5"},
        Broken{"LevelStateOutOfRange", "levelState", "[[2,0,0],[-1,0,0],[-1,0,0]]", "state 2"},
        Broken{"LevelStarsOutOfRange", "levelState", "[[1,4,0],[-1,0,0],[-1,0,0]]", "stars 4"},
        Broken{"LevelNegativeScore", "levelState", "[[1,1,-5],[-1,0,0],[-1,0,0]]", "score -5"},
        Broken{"LevelScoreTooLarge", "levelState", "[[1,1,99999999999],[-1,0,0],[-1,0,0]]",
               "99999999999"},
        Broken{"LevelNotAList", "levelState", "{\"level\":1}", "not a list"},
        Broken{"LevelUnreadable", "levelState", "[[0,0,0],[-1,0,0],[-1,0,", "not readable"},
        Broken{"GoodsNegativeCoins", "GoodsState", "[-1,[1,1,1]]", "coin balance -1"},
        Broken{"GoodsTwoItems", "GoodsState", "[0,[1,1]]", "three item counts"},
        Broken{"GoodsNegativeItem", "GoodsState", "[0,[1,-1,1]]", "item count -1"},
        Broken{"GoodsFlat", "GoodsState", "[0,1,1,1]", "not a list of the coin balance"},
        Broken{"GoodsBoolean", "GoodsState", "[true,[1,1,1]]", "coin balance true"},
        Broken{"GoodsBinary", "GoodsState", std::string("\x01\xff\x00zz", 5), "not readable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComInfoStore, AStoreFileThatIsNotAStoreIsKeptAsideAndANewOneStarted) {
    std::filesystem::create_directories(dir);
    // Here the file as a whole is no database, so there are no keys to rescue: the whole file is
    // kept under another name with its bytes unchanged.
    const std::string junk = "this was the save file once\n";
    { std::ofstream(storeFile(), std::ios::binary) << junk; }
    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ComInfo::LevelState, kDefaultLevels);
    EXPECT_EQ(ComInfo::GoodsState, kDefaultGoods);
    EXPECT_NE(err.find("kept it as"), std::string::npos) << err;

    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(ComInfo::StoreName + ".sqlite.broken-", 0) == 0) {
            ++aside;
            EXPECT_EQ(slurp(e.path()), junk);
        }
    // Exactly one copy: the file was set aside once, however many steps the opening took.
    EXPECT_EQ(aside, 1);

    // The new store saves again.
    ComInfo::GoodsState.coins = 5;
    // True here means that the new store is on disk and not the memory fallback, which reports
    // false.
    EXPECT_TRUE(ComInfo::updateGoodsCookie());
    ComInfo::close();
    // Puts the coins back to 0, so the 5 below can come from nowhere but the file.
    ComInfo::resetDefaults();
    ComInfo::load(dir);
    EXPECT_EQ(ComInfo::GoodsState.coins, 5);
}

TEST_F(ComInfoStore, AStoreThatCannotBeOpenedRunsInMemoryAndSaysSo) {
    // A folder where the file should be: nothing can be opened there, and nothing is touched.
    std::filesystem::create_directories(storeFile() / "keep");
    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    std::string err = testing::internal::GetCapturedStderr();
    // The player's progress will not last, so load() must say so on stderr and not just go on.
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(ComInfo::LevelState, kDefaultLevels);
    EXPECT_FALSE(ComInfo::cookie().persistent());
    ComInfo::LevelState[0] = {1, 2, 3};
    EXPECT_FALSE(ComInfo::updateCookie()) << "a save that reached no disk is not reported as done";
    // The save failed, but the values in memory stay as they were set, so the game can continue
    // with them.
    EXPECT_EQ(ComInfo::LevelState[0], (std::array<int, 3>{1, 2, 3}));
    EXPECT_TRUE(std::filesystem::exists(storeFile() / "keep"));
}

TEST_F(ComInfoStore, SettingsHoldTheirValues) {
    // These sizes depend on each other: 24 * 20 = 480 and 16 * 20 = 320. A change to one needs a
    // change to the others.
    EXPECT_EQ(ComInfo::SceneWidth, 480);
    EXPECT_EQ(ComInfo::SceneHeight, 320);
    EXPECT_EQ(ComInfo::GridWidth, 24);
    EXPECT_EQ(ComInfo::GridHeight, 16);
    EXPECT_EQ(ComInfo::GridRadious, 20);
    EXPECT_EQ(ComInfo::GoodsPriceArray, (std::array<int, 3>{10, 15, 20}));
    EXPECT_EQ(ComInfo::currentVersion, "1.0.1");
    EXPECT_EQ(ComInfo::tempApkPath, "TidewellClient/TidewellMobile.apk");
    // rfind(text, 0) == 0 asks whether the address begins with the text. Just the scheme and the
    // file name after the last slash are fixed here, so the host may change.
    EXPECT_EQ(ComInfo::xmlUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(ComInfo::xmlUrl.substr(ComInfo::xmlUrl.rfind('/') + 1), "update-descriptor.xml");
    for (const auto& link : ComInfo::OtherGameLinks) {
        EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
        // Needs a link of at least four characters: with fewer, size() - 4 wraps round and
        // substr() throws.
        EXPECT_EQ(link.substr(link.size() - 4), ".apk") << link;
    }
}
