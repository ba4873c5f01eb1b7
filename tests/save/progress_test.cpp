// The progress operations: what each changes, that it saves only the key it changed, and the one
// report of a failed save.

#include <climits>
#include <functional>

#include "SaveFixture.hpp"
#include "save/DataCookie.hpp"

namespace {

using Levels3 = std::vector<std::array<int, 3>>;

struct OpCase {
    const char* name;
    std::function<bool()> op;
    // What the other launch reads afterwards under the key the operation changed.
    const char* key;
    const char* stored;
};
// The case's name where a test prints its parameter (not its bytes).
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

std::string caseName(const testing::TestParamInfo<OpCase>& info) { return info.param.name; }

class ProgressOp : public SaveFixture, public testing::WithParamInterface<OpCase> {};

}  // namespace

// The store starts from levels {{1,2,300},{-1,0,0},{-1,0,0}} and goods [10,[1,2,3]].
TEST_P(ProgressOp, SavesWhatItChangedAndNothingElse) {
    plant("levelState", "[[1,2,300],[-1,0,0],[-1,0,0]]");
    plant("GoodsState", "[10,[1,2,3]]");
    ComInfo::load(dir);
    const std::string key = GetParam().key;
    const bool levelsOp = key == "levelState";
    const std::string otherKey = levelsOp ? "GoodsState" : "levelState";
    const auto otherStored = raw()->get(otherKey);
    // An unsaved change to the other list stays unsaved.
    if (levelsOp)
        ComInfo::GoodsState.coins = 77;
    else
        ComInfo::LevelState[2][ComInfo::SCORE] = 77;
    ASSERT_TRUE(GetParam().op());
    EXPECT_EQ(raw()->get(key), GetParam().stored);
    EXPECT_EQ(raw()->get(otherKey), otherStored);

    // A new launch reads the change back.
    const auto levels = ComInfo::LevelState;
    const auto goods = ComInfo::GoodsState;
    ComInfo::close();
    ComInfo::resetDefaults();
    ComInfo::load(dir);
    if (levelsOp)
        EXPECT_EQ(ComInfo::LevelState, levels);
    else
        EXPECT_EQ(ComInfo::GoodsState, goods);
}

INSTANTIATE_TEST_SUITE_P(
    Each, ProgressOp,
    testing::Values(
        OpCase{"AddCoins", [] { return ComInfo::addCoins(3); }, "GoodsState", "[13,[1,2,3]]"},
        OpCase{"SpendCoins",
               [] {
                   return ComInfo::spendCoins(4, {0, 1, 5});
               },
               "GoodsState", "[6,[1,3,8]]"},
        OpCase{"SetItemCount", [] { return ComInfo::setItemCount(1, 0); }, "GoodsState",
               "[10,[1,0,3]]"},
        OpCase{"LevelWonOpensTheNext", [] { return ComInfo::recordLevelEnd(0, true, 3, 250); },
               "levelState", "[[1,3,300],[0,0,0],[-1,0,0]]"},
        OpCase{"LevelLostKeepsOnlyABetterScore",
               [] { return ComInfo::recordLevelEnd(0, false, 3, 900); }, "levelState",
               "[[1,2,900],[-1,0,0],[-1,0,0]]"},
        OpCase{"BestScoreOnly", [] { return ComInfo::recordBestScore(0, 301); }, "levelState",
               "[[1,2,301],[-1,0,0],[-1,0,0]]"},
        OpCase{"BestScoreOfNoLevelChangesNothing",
               [] { return ComInfo::recordBestScore(5, 99999); }, "levelState",
               "[[1,2,300],[-1,0,0],[-1,0,0]]"}),
    caseName);

using Progress = SaveFixture;

TEST_F(Progress, AWinKeepsTheNextLevelsRecordWhenItIsOpenAlready) {
    ComInfo::load(dir);
    ComInfo::LevelState = {{1, 3, 500}, {1, 2, 400}, {-1, 0, 0}};
    EXPECT_TRUE(ComInfo::recordLevelEnd(0, true, 1, 100));
    EXPECT_EQ(ComInfo::LevelState, (Levels3{{1, 3, 500}, {1, 2, 400}, {-1, 0, 0}}));
    EXPECT_TRUE(ComInfo::recordLevelEnd(2, true, 2, 10));
    EXPECT_EQ(ComInfo::LevelState[2], (std::array<int, 3>{1, 2, 10}));
}

TEST_F(Progress, CoinsNeverGoBelowZeroNorPastTheLargestInt) {
    ComInfo::load(dir);
    ComInfo::GoodsState.coins = -5;
    EXPECT_EQ(ComInfo::balance(), 0);
    EXPECT_TRUE(ComInfo::addCoins(2));
    EXPECT_EQ(ComInfo::GoodsState.coins, 2);
    ComInfo::GoodsState.coins = INT_MAX - 1;
    EXPECT_TRUE(ComInfo::addCoins(3));
    EXPECT_EQ(ComInfo::GoodsState.coins, INT_MAX);
    ComInfo::GoodsState.items = {INT_MAX, -4, 0};
    EXPECT_TRUE(ComInfo::spendCoins(1, {1, 1, 1}));
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{INT_MAX - 1, {INT_MAX, 1, 1}}));
}

TEST_F(Progress, APurchaseBeyondTheBalanceBuysNothing) {
    ComInfo::load(dir);
    ComInfo::GoodsState = {3, {1, 1, 1}};
    const auto stored = raw()->get("GoodsState");
    EXPECT_FALSE(ComInfo::spendCoins(4, {1, 0, 0}));
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{3, {1, 1, 1}}));
    EXPECT_EQ(raw()->get("GoodsState"), stored);
}

TEST_F(Progress, AFailedSaveKeepsTheChangeAndIsSaidOncePerOpening) {
    std::filesystem::create_directories(storeFile() / "keep");
    auto open = [this] {
        testing::internal::CaptureStderr();
        ComInfo::load(dir);
        testing::internal::GetCapturedStderr();
        ASSERT_FALSE(ComInfo::cookie().persistent());
    };
    auto said = [](const std::string& err) {
        size_t n = 0;
        for (size_t at = err.find("could not be saved"); at != std::string::npos;
             at = err.find("could not be saved", at + 1))
            ++n;
        return n;
    };
    open();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ComInfo::reportSave(ComInfo::addCoins(5), "first"));
    EXPECT_FALSE(ComInfo::reportSave(ComInfo::recordLevelEnd(0, true, 2, 40), "second"));
    EXPECT_TRUE(ComInfo::reportSave(true, "third"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said(err), 1u) << err;
    EXPECT_NE(err.find("first"), std::string::npos) << err;
    EXPECT_EQ(ComInfo::GoodsState.coins, 5);
    EXPECT_EQ(ComInfo::LevelState[0], (std::array<int, 3>{1, 2, 40}));

    open();
    testing::internal::CaptureStderr();
    ComInfo::reportSave(ComInfo::setItemCount(0, 4), "again");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said(err), 1u) << "a store opened again says it again\n" << err;
}
