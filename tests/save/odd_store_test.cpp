// What a launch does with odd things in the store's place (a FIFO, a socket, a device, a symbolic
// link), a store written by other programs (a view for the table, BLOB keys), a newer version's
// records, a full disk, and a second copy of the game on the same data folder.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "SaveFixture.hpp"
#include "save/DataCookie.hpp"

namespace fs = std::filesystem;

namespace {

int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// A child process (so a hang, a mount or a lock is its own) running body, at most 120 s: a
// bound on a hang, generous enough for a loaded machine and a sanitizer build.
struct Child {
    pid_t pid;
    fs::path errFile;
    // Its exit code (-1 killed or timed out) and what it wrote on stderr.
    std::pair<int, std::string> wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        std::string err = slurp(errFile);
        fs::remove(errFile);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
    }
};
Child spawn(const std::function<int()>& body) {
    static int n = 0;
    fs::path errFile =
        fs::temp_directory_path() /
        ("plumeroc-child-err-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    pid_t pid = fork();
    if (pid == 0) {
        alarm(120);
        if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(91);
        int code = body();
        std::fflush(stderr);
        _exit(code);
    }
    return {pid, errFile};
}
std::pair<int, std::string> inChild(const std::function<int()>& body) { return spawn(body).wait(); }

// One byte through a pipe, to step two processes in turn.
void nudge(int fd) { (void)!write(fd, "x", 1); }
bool awaitNudge(int fd) {
    char c;
    return read(fd, &c, 1) == 1;
}

// Runs SQL on the store file directly, as another program would.
void sql(const fs::path& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &msg);
    std::string why = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

std::string loadQuietly(const fs::path& dir) {
    testing::internal::CaptureStderr();
    ComInfo::load(dir);
    return testing::internal::GetCapturedStderr();
}

using Levels3 = std::vector<std::array<int, 3>>;

}  // namespace

using OddStore = SaveFixture;

struct OddFile {
    const char* name;
    const char* said;
    bool (*make)(const fs::path& p);
};
void PrintTo(const OddFile& o, std::ostream* os) { *os << o.name; }

class OddFileInThePlace : public SaveFixture, public testing::WithParamInterface<OddFile> {};

// Left alone, one line naming it, play in memory; and never a hang (a FIFO would block an open).
TEST_P(OddFileInThePlace, IsLeftAloneAndPlayGoesOnInMemory) {
    fs::create_directories(dir);
    if (!GetParam().make(storeFile())) GTEST_SKIP() << "cannot make one here";
    auto [code, err] = inChild([&] {
        ComInfo::load(dir);
        ComInfo::GoodsState.coins = 5;
        ComInfo::updateGoodsCookie();
        return ComInfo::cookie().persistent() ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << "1: claimed persistent, -1: hung; " << err;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_TRUE(has(err, GetParam().said)) << err;
    EXPECT_TRUE(has(err, "left it alone")) << err;
    auto st = fs::symlink_status(storeFile());
    EXPECT_FALSE(fs::is_regular_file(st)) << "still what it was";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddFileInThePlace,
    testing::Values(OddFile{"Fifo", "a FIFO",
                            [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }},
                    OddFile{"Socket", "a socket",
                            [](const fs::path& p) {
                                int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                                sockaddr_un a{};
                                a.sun_family = AF_UNIX;
                                if (p.string().size() >= sizeof a.sun_path) return false;
                                std::strcpy(a.sun_path, p.c_str());
                                bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                                close(fd);
                                return ok;
                            }},
                    OddFile{"Device", "a device",
                            [](const fs::path& p) {
                                return mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

// A link in the store's place (dangling or live) or a journal's is never followed: nothing is
// created or written at its target, and a fresh store starts in the data folder.
TEST_F(OddStore, ASymbolicLinkIsNeverFollowed) {
    fs::path outside = dir / "outside";
    fs::create_directories(outside);
    fs::path dataDir = dir / "data";
    fs::create_directories(dataDir);
    fs::path file = rt::KeyValueStore::fileFor(dataDir, ComInfo::StoreName);
    struct Case {
        const char* name;
        fs::path linkAt;
        bool live;
    };
    for (const Case& c : {Case{"dangling", file, false}, Case{"live", file, true},
                          Case{"journal", fs::path(file.string() + "-wal"), false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir);
        fs::remove_all(outside);
        fs::create_directories(dataDir);
        fs::create_directories(outside);
        fs::path target = outside / "target";
        if (c.live) {
            auto s = rt::KeyValueStore::open(outside, "target");
            ASSERT_TRUE(s->set("GoodsState", "[7,[1,1,1]]"));
            s.reset();
            target = rt::KeyValueStore::fileFor(outside, "target");
        }
        const std::string before = c.live ? slurp(target) : "";
        fs::create_symlink(target, c.linkAt);

        std::string err = loadQuietly(dataDir);
        EXPECT_EQ(lines(err), 1) << err;
        EXPECT_TRUE(has(err, "symbolic link")) << err;
        EXPECT_TRUE(ComInfo::cookie().persistent());
        ComInfo::GoodsState.coins = 40;
        EXPECT_TRUE(ComInfo::updateGoodsCookie());
        ComInfo::close();

        if (c.live) {
            EXPECT_EQ(slurp(target), before) << "not written through";
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "nothing made at the target";
        }
        int asideLinks = 0;
        for (const auto& e : fs::directory_iterator(outside))
            EXPECT_EQ(e.path().filename().string().rfind("target", 0), 0u) << e.path();
        for (const auto& e : fs::directory_iterator(dataDir))
            if (has(e.path().filename().string(), ".broken-") && fs::is_symlink(e.symlink_status()))
                ++asideLinks;
        EXPECT_EQ(asideLinks, 1) << "kept aside as a link";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(rt::KeyValueStore::open(dataDir, ComInfo::StoreName)->get("GoodsState"),
                  "[40,[1,1,1]]");
    }
}

// Another program's store: a view in the table's place is read through, and a BLOB key beside
// the game's own TEXT one never hides the saved value.
TEST_F(OddStore, AViewIsReadAndTheMessageSaysWhatHappens) {
    fs::create_directories(dir);
    sql(storeFile(),
        "CREATE TABLE t (key TEXT, value BLOB);"
        "INSERT INTO t VALUES ('GoodsState', '[50,[9,9,9]]');"
        "CREATE VIEW kv AS SELECT key, value FROM t;");
    std::string err = loadQuietly(dir);
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{50, {9, 9, 9}}));
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_TRUE(has(err, "view, not a table")) << err;
    EXPECT_TRUE(has(err, "showing the saved progress")) << err;
    EXPECT_FALSE(ComInfo::cookie().persistent());
}

TEST_F(OddStore, ATextKeyWinsOverItsBlobTwin) {
    plant("GoodsState", "[50,[9,9,9]]");
    plant("levelState", "[[1,3,900],[0,0,0],[-1,0,0]]");
    sql(storeFile(),
        "INSERT INTO kv VALUES (CAST('GoodsState' AS BLOB), '[0,[1,1,1]]');"
        "INSERT INTO kv VALUES (CAST('levelState' AS BLOB), '[[0,0,0],[-1,0,0],[-1,0,0]]');");
    for (int launch = 0; launch < 2; ++launch) {
        std::string err = loadQuietly(dir);
        EXPECT_EQ(err, "");
        EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{50 + launch, {9, 9, 9}})) << launch;
        EXPECT_EQ(ComInfo::LevelState[0], (std::array<int, 3>{1, 3, 900}));
        ComInfo::GoodsState.coins++;  // a purchase saved on this launch shows on the next
        EXPECT_TRUE(ComInfo::updateGoodsCookie());
        ComInfo::close();
    }
    auto s = raw();
    EXPECT_EQ(s->get("GoodsState"), "[52,[9,9,9]]");
    EXPECT_TRUE(s->remove("GoodsState"));
    EXPECT_EQ(s->get("GoodsState"), std::nullopt) << "the twin goes with it";
}

// One bad field costs only itself; records a newer version added are kept and written back.
struct Field {
    const char* name;
    std::string key, stored;
    Levels3 levels;
    GoodsRecord goods;
    std::string rewritten;  // what the key holds after a save
    bool said;              // one line, and the original kept aside
};
void PrintTo(const Field& f, std::ostream* os) { *os << f.name; }

class OneField : public SaveFixture, public testing::WithParamInterface<Field> {};

TEST_P(OneField, CostsOnlyItselfAndExtrasAreKept) {
    const Field& f = GetParam();
    bool levels = f.key == "levelState";
    plant(f.key, f.stored);
    std::string err = loadQuietly(dir);
    if (levels)
        EXPECT_EQ(ComInfo::LevelState, f.levels);
    else
        EXPECT_EQ(ComInfo::GoodsState, f.goods);
    EXPECT_EQ(lines(err), f.said ? 1 : 0) << err;
    EXPECT_TRUE(levels ? ComInfo::updateCookie() : ComInfo::updateGoodsCookie());
    ComInfo::close();
    auto all = raw()->all();
    EXPECT_EQ(all[f.key], f.rewritten);
    int aside = 0;
    for (const auto& [k, v] : all)
        if (k.rfind(f.key + ".broken-", 0) == 0) {
            ++aside;
            EXPECT_EQ(v, f.stored);
        }
    EXPECT_EQ(aside, f.said ? 1 : 0);
    // The next launch reads it back without a word, extras and all.
    EXPECT_EQ(loadQuietly(dir), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, OneField,
                         testing::Values(Field{"FourthLevel",
                                               "levelState",
                                               "[[1,3,900],[1,2,50],[0,0,0],[0,1,7]]",
                                               Levels3{{1, 3, 900}, {1, 2, 50}, {0, 0, 0}},
                                               {},
                                               "[[1,3,900],[1,2,50],[0,0,0],[0,1,7]]",
                                               false},
                                         Field{"OneBadLevel",
                                               "levelState",
                                               "[[1,3,900],[1,9,0],[0,0,0],{\"new\":1}]",
                                               Levels3{{1, 3, 900}, {-1, 0, 0}, {0, 0, 0}},
                                               {},
                                               "[[1,3,900],[-1,0,0],[0,0,0],{\"new\":1}]",
                                               true},
                                         Field{"NegativeBalance",
                                               "GoodsState",
                                               "[-5,[3,4,5]]",
                                               {},
                                               GoodsRecord{0, {3, 4, 5}},
                                               "[0,[3,4,5]]",
                                               true},
                                         Field{"OneBadCountAndAFourth",
                                               "GoodsState",
                                               "[70,[2,-1,4,8]]",
                                               {},
                                               GoodsRecord{70, {2, 1, 4}},
                                               "[70,[2,1,4,8]]",
                                               true},
                                         Field{"NewerFields",
                                               "GoodsState",
                                               "[70,[2,2,2,5],\"gems\",[1]]",
                                               {},
                                               GoodsRecord{70, {2, 2, 2}},
                                               "[70,[2,2,2,5],\"gems\",[1]]",
                                               false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that is full: called so at the start, a lost save said once with its reason, and once
// more when saving works again. On a small private tmpfs (where mounts are allowed).
TEST_F(OddStore, AFullDiskIsNamedAndSavingAgainIsSaid) {
    auto [code, err] = inChild([&]() -> int {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            return 77;
        fs::path small = dir / "small";
        fs::create_directories(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) return 77;
        auto fill = [&](const fs::path& p) {
            std::ofstream out(p, std::ios::binary);
            std::string block(1024, 'x');
            for (int i = 0; i < 1024 && out; ++i) out << block << std::flush;
        };
        // Full before the first start: the store cannot even be made.
        fill(small / "filler");
        ComInfo::load(small / "a");
        std::fflush(stderr);
        std::fprintf(stderr, "--\n");
        ComInfo::close();
        fs::remove_all(small / "a");
        fs::remove(small / "filler");
        // Full later: one lost save said, then once that saving works again.
        ComInfo::load(small / "b");
        if (!ComInfo::cookie().persistent()) return 3;
        fill(small / "filler");
        for (int i = 0; i < 5; ++i) ComInfo::reportSave(ComInfo::addCoins(1000), "Shop");
        fs::remove(small / "filler");
        for (int i = 0; i < 3; ++i)
            if (!ComInfo::reportSave(ComInfo::addCoins(1), "Shop")) return 4;
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "mounts are not allowed here";
    ASSERT_EQ(code, 0) << err;
    auto cut = err.find("--\n");
    ASSERT_NE(cut, std::string::npos) << err;
    std::string start = err.substr(0, cut), later = err.substr(cut + 3);
    EXPECT_EQ(lines(start), 1) << start;
    EXPECT_TRUE(has(start, "the disk is full")) << start;
    EXPECT_FALSE(has(start, "I/O error")) << start;
    EXPECT_EQ(lines(later), 2) << later;
    EXPECT_TRUE(has(later, "could not be saved")) << later;
    EXPECT_TRUE(has(later, "the disk is full")) << later;
    EXPECT_TRUE(has(later, "progress is being saved again")) << later;
}

// Two copies of the game on one data folder: the first holds the store for its lifetime; the
// second shows the saved progress, plays in memory, says so once, and never overwrites it.
TEST_F(OddStore, ASecondCopyNeverOverwritesTheFirstsProgress) {
    plant("GoodsState", "[1000,[0,0,0]]");
    int aReady[2], bLoaded[2], aDone[2];
    ASSERT_EQ(pipe(aReady) | pipe(bLoaded) | pipe(aDone), 0);
    Child a = spawn([&] {
        ComInfo::load(dir);
        nudge(aReady[1]);
        if (!awaitNudge(bLoaded[0])) return 5;
        for (int i = 0; i < 300; ++i) {  // 300 purchases, each saved at once
            std::array<int, 3> one{};
            one[size_t(i % 3)] = 1;
            if (!ComInfo::spendCoins(1, one)) return 6;
        }
        nudge(aDone[1]);
        return 0;
    });
    Child b = spawn([&] {
        if (!awaitNudge(aReady[0])) return 5;
        ComInfo::load(dir);
        bool sawSaved = ComInfo::GoodsState == GoodsRecord{1000, {0, 0, 0}};
        nudge(bLoaded[1]);
        if (!awaitNudge(aDone[0])) return 5;
        for (int i = 0; i < 30; ++i)  // and closes last
            ComInfo::reportSave(ComInfo::spendCoins(2, {1, 0, 0}), "ShopBoard");
        int bad = sawSaved ? 0 : 1;
        if (!ComInfo::anotherCopyRunning()) bad |= 2;
        if (ComInfo::cookie().persistent()) bad |= 4;
        ComInfo::close();
        return bad;
    });
    auto [aCode, aErr] = a.wait();
    auto [bCode, bErr] = b.wait();
    EXPECT_EQ(aCode, 0) << aErr;
    EXPECT_EQ(aErr, "");
    EXPECT_EQ(bCode, 0) << "1 saved progress not shown, 2 not told, 4 claimed persistent; " << bErr;
    EXPECT_EQ(lines(bErr), 1) << bErr;
    EXPECT_TRUE(has(bErr, "another copy")) << bErr;

    EXPECT_EQ(loadQuietly(dir), "");
    EXPECT_EQ(ComInfo::GoodsState, (GoodsRecord{700, {100, 100, 100}})) << "every purchase kept";
    EXPECT_TRUE(ComInfo::cookie().persistent());
}

// However the first copy ends, kill -9 included, the next start has the store to itself.
TEST_F(OddStore, TheHoldEndsWithTheProcess) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Child a = spawn([&] {
        ComInfo::load(dir);
        nudge(ready[1]);
        pause();
        return 0;
    });
    close(ready[1]);  // so a child that dies first ends the wait
    ASSERT_TRUE(awaitNudge(ready[0]));
    auto held = raw();
    EXPECT_EQ(held->status(), rt::KeyValueStore::Status::Locked);
    held.reset();
    kill(a.pid, SIGKILL);
    a.wait();
    EXPECT_EQ(loadQuietly(dir), "");
    EXPECT_TRUE(ComInfo::cookie().persistent());
    EXPECT_FALSE(ComInfo::anotherCopyRunning());
    EXPECT_TRUE(raw()->ok()) << "the same process opens its own store again";
}
