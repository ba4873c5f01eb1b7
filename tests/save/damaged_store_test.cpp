// What a launch does with a store file SQLite cannot read, a zero-length one, a directory in the
// way and a read-only data folder: one line on stderr each, and the player's progress kept.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "SaveFixture.hpp"
#include "save/DataCookie.hpp"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call opens it.
void spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts newline characters, so a message counts as a line only once its newline has been written.
int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

// The function pointer accepts only lambdas without captures; each case must work from the good
// bytes alone.
struct Damage {
    // Also the suffix of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Turns the bytes of a good store into a damaged one.
    std::string (*apply)(const std::string& good);
};
// Must stay in the namespace of Damage, where googletest finds it by argument-dependent lookup
// when it prints a parameter.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// The fixed seed makes every run damage the store in the same way, so a failure can be repeated.
std::string noise(size_t n) {
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
}

class ProgressStore : public SaveFixture {
  protected:
    // A store of several pages holding real progress, closed as a launch leaves it.
    void plantProgress() {
        auto s = raw();
        ASSERT_TRUE(s->ok()) << s->error();
        ASSERT_TRUE(s->set("levelState", "[[1,3,900],[0,0,0],[-1,0,0]]"));
        ASSERT_TRUE(s->set("GoodsState", "[745,[2,2,2]]"));
        // 40 values of 900 bytes are 36000 bytes of payload, which takes the file past the 32768
        // bytes the damage test requires.
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(s->set("pad" + std::to_string(i), noise(900)));
    }
};

class DamagedStore : public ProgressStore, public testing::WithParamInterface<Damage> {};

}  // namespace

TEST_P(DamagedStore, IsSetAsideWithItsJournalsAndANewOneSaves) {
    plantProgress();
    const std::string good = slurp(storeFile());
    // OnePageOverwritten replaces bytes 12288 to 16383, so the file must reach well beyond them.
    ASSERT_GT(good.size(), 8 * 4096u);
    const std::string damaged = GetParam().apply(good);
    spit(storeFile(), damaged);
    // SQLite looks for a write-ahead log under this name. Left behind, it would sit beside the new
    // store, so it has to move away with the damaged file.
    spit(storeFile().string() + "-wal", "a log that belongs to the damaged file");

    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("kept it as"), std::string::npos) << err;
    EXPECT_TRUE(ComInfo::cookie().persistent());

    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        // Finding the prefix at position 0 means "starts with"; this skips the fresh store and its
        // own journals.
        if (n.rfind(ComInfo::StoreName + ".sqlite.broken-", 0) != 0) continue;
        if (n.size() > 4 && n.substr(n.size() - 4) == "-wal") {
            EXPECT_EQ(slurp(e.path()), "a log that belongs to the damaged file");
        } else {
            // Everything set aside that isn't a log counts as a store copy, so a second copy fails
            // the count below.
            ++aside;
            EXPECT_EQ(slurp(e.path()), damaged) << "kept byte for byte";
        }
    }
    EXPECT_EQ(aside, 1);

    // The fresh store saves again, and the next launch reads it without a word.
    ComInfo::GoodsState.coins = 5;
    EXPECT_TRUE(ComInfo::updateGoodsCookie());
    // Closing and resetting clears the 5 coins from memory, so after the reload they can only have
    // come from the file.
    ComInfo::close();
    ComInfo::resetDefaults();
    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_EQ(ComInfo::GoodsState.coins, 5);
}

// An SQLite header is 100 bytes long. The cases that keep those bytes still look like a database
// at the start, so the damage has to be noticed further in.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    testing::Values(
        Damage{"RandomBytes", [](const std::string&) { return noise(5000); }},
        Damage{"CutTo100Bytes", [](const std::string& g) { return g.substr(0, 100); }},
        Damage{"CutToHalf", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        Damage{"BodyOverwritten",
               [](const std::string& g) { return g.substr(0, 100) + noise(g.size() - 100); }},
        Damage{"OnePageOverwritten",
               [](const std::string& g) {
                   std::string d = g;
                   d.replace(4096 * 3, 4096, noise(4096));
                   return d;
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressStore, AZeroLengthStoreIsStartedAfreshWithOneLine) {
    fs::create_directories(dir);
    spit(storeFile(), "");
    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("was empty"), std::string::npos) << err;
    EXPECT_TRUE(ComInfo::cookie().persistent());
    ComInfo::close();
    // The test saves nothing itself, so these defaults show that the fresh store was already
    // filled by the time it was closed.
    EXPECT_EQ(raw()->get("GoodsState"), "[0,[1,1,1]]");
}

TEST_F(ProgressStore, ADirectoryInTheWayIsNamedAsSuchOnOneLine) {
    // This makes the store's own path a directory, and the child inside lets the last check prove
    // that nothing cleared it away.
    fs::create_directories(storeFile() / "keep");
    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("directory"), std::string::npos) << err;
    EXPECT_FALSE(ComInfo::cookie().persistent());
    EXPECT_TRUE(fs::exists(storeFile() / "keep"));
}

// A read-only data folder: the saved progress shows, play goes on in memory, one line says so.
// Run as an unprivileged user in a child, since permissions do not bind root.
TEST_F(ProgressStore, AReadOnlyFolderShowsTheSavedProgress) {
    plantProgress();
    // The folder loses write permission too, since SQLite creates its journals beside the store.
    // Read and search rights for others let the child in after it changes user.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    fs::permissions(storeFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Lies outside the read-only folder, and is named before the fork so that parent and child use
    // the same path.
    fs::path errFile = fs::temp_directory_path() / ("plumeroc-ro-err-" + std::to_string(getpid()));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        FILE* e = std::freopen(errFile.c_str(), "w", stderr);
        if (!e) _exit(91);
        ComInfo::load(dir);
        std::fflush(stderr);
        // One bit per failed check, so wrong goods plus a false persistence claim exit with 5. The
        // highest sum is 7, clear of the setup codes 90 and 91.
        int bad = 0;
        if (ComInfo::GoodsState != GoodsRecord{745, {2, 2, 2}}) bad |= 1;
        if (ComInfo::LevelState[0] != std::array<int, 3>{1, 3, 900}) bad |= 2;
        if (ComInfo::cookie().persistent()) bad |= 4;
        ComInfo::GoodsState.coins = 800;  // play goes on in memory, no further complaint
        ComInfo::updateGoodsCookie();
        // _exit doesn't flush stdio, so a second complaint would be lost here and the line count
        // would miss it.
        std::fflush(stderr);
        _exit(bad);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Write permission must come back before TearDown, which can't delete the folder's contents
    // without it.
    fs::permissions(dir, fs::perms::owner_all);
    std::string err = slurp(errFile);
    fs::remove(errFile);
    // The exit code means something only after a normal exit, so a child ended by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 goods, 2 levels, 4 claimed persistent; " << err;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
    EXPECT_EQ(slurp(storeFile()).size() > 0, true);
    ComInfo::close();
    EXPECT_EQ(raw()->get("GoodsState"), "[745,[2,2,2]]") << "the file was not touched";
}
