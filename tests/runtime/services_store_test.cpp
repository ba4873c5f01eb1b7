#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "runtime/Store.hpp"
#include "services_tmpdir.hpp"

using rt::KeyValueStore;
namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(ServicesStore, ValuesSurviveReopen) {
    ServicesTmpDir dir;
    {
        auto s = KeyValueStore::open(dir.path, "korim.q4.Plumeroc");
        ASSERT_TRUE(s->ok()) << s->error();
        EXPECT_TRUE(s->set("levelState", "0,0,0"));
        EXPECT_TRUE(s->set("levelState", "1,3,900"));  // overwrite
        // The length is given because the text has a zero byte after the 'a', where a plain
        // literal would end. The quote would break an SQL statement built by pasting the value in.
        EXPECT_TRUE(s->set("GoodsState", std::string("a\0b'; DROP TABLE kv;--", 22)));
        EXPECT_TRUE(s->set("gone", "x"));
        EXPECT_TRUE(s->remove("gone"));
        EXPECT_EQ(s->file(), dir.path / "korim.q4.Plumeroc.sqlite");
    }
    auto s = KeyValueStore::open(dir.path, "korim.q4.Plumeroc");
    ASSERT_TRUE(s->ok());
    EXPECT_EQ(s->get("levelState"), "1,3,900");
    EXPECT_EQ(s->get("GoodsState"), std::string("a\0b'; DROP TABLE kv;--", 22));
    EXPECT_FALSE(s->get("gone"));
    // Two keys are left: the overwrite added no second entry and the removed one is gone.
    EXPECT_EQ(s->all().size(), 2u);
}

TEST(ServicesStore, NameCannotLeaveTheDataFolder) {
    ServicesTmpDir dir;
    for (std::string name : {"../escape", "/etc/passwd", "a/b", "..", ""}) {
        // The folder data does not exist yet, so open() has to create it. Every name, even the
        // empty one, must still give a working store directly inside it.
        auto s = KeyValueStore::open(dir.path / "data", name);
        ASSERT_TRUE(s->ok()) << name << ": " << s->error();
        EXPECT_EQ(s->file().parent_path(), dir.path / "data") << name;
        EXPECT_TRUE(s->set("k", "v"));
    }
    // Where the first name would have led if it had been joined to the folder as it stands.
    EXPECT_FALSE(fs::exists(dir.path / "escape.sqlite"));
}

TEST(ServicesStore, CorruptFileKeepsGameRunningAndIsNotDestroyed) {
    ServicesTmpDir dir;
    fs::path file = dir.path / "save.sqlite";
    std::string garbage(5000, '\x5a');
    std::ofstream(file, std::ios::binary) << garbage;

    auto s = KeyValueStore::open(dir.path, "save");
    EXPECT_FALSE(s->ok());
    EXPECT_FALSE(s->error().empty());
    EXPECT_TRUE(s->set("k", "v"));  // memory only, but the game can go on using it
    EXPECT_EQ(s->get("k"), "v");
    // Closed before the comparison, so that anything written on closing would show in the file
    // too.
    s.reset();
    EXPECT_EQ(readFile(file), garbage);
}

TEST(ServicesStore, UnopenableFolderGivesMemoryStore) {
    ServicesTmpDir dir;
    std::ofstream(dir.path / "notadir") << "x";  // the data folder path is a plain file
    auto s = KeyValueStore::open(dir.path / "notadir", "save");
    EXPECT_FALSE(s->ok());
    EXPECT_FALSE(s->error().empty());
    EXPECT_TRUE(s->set("k", "v"));
    EXPECT_EQ(s->get("k"), "v");
    EXPECT_EQ(readFile(dir.path / "notadir"), "x");
}

// A writer killed at random moments leaves exactly one complete value it wrote, never a mix.
TEST(ServicesStore, KilledWriterNeverLeavesTornValue) {
    ServicesTmpDir dir;
    std::mt19937 rng(12345);
    // Built from i alone, so a reader can rebuild the whole value from the number in front: 8
    // gives "8:" and 200001 times 'i'. Length and letter change with i, so a mix of two writes
    // does not match. At 200 kB a value spans many database pages.
    auto valueFor = [](int i) {
        return std::to_string(i) + ":" + std::string(200000 + i % 7, char('a' + i % 26));
    };
    auto wellFormed = [&](const std::string& v) {
        auto colon = v.find(':');
        if (colon == std::string::npos) return false;
        return v == valueFor(std::stoi(v.substr(0, colon)));
    };
    int lastSeen = -1;
    for (int round = 0; round < 20; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child opens its own store after the fork, because an SQLite connection must not
            // be carried across one. The parent's store from the round before closed at the end of
            // the loop body.
            auto s = KeyValueStore::open(dir.path, "crash");
            // Each round counts from its own hundred thousand, which keeps its numbers apart from
            // those of earlier rounds. The loop has no end; the kill below stops it.
            for (int i = round * 100000;; ++i) s->set("value", valueFor(i));
            _exit(0);
        }
        ::usleep(std::uniform_int_distribution<int>(2000, 40000)(rng));
        ::kill(pid, SIGKILL);
        // The child is waited for before the file is opened again, so that it is surely gone and
        // its file locks with it.
        int status = 0;
        ::waitpid(pid, &status, 0);

        auto s = KeyValueStore::open(dir.path, "crash");
        ASSERT_TRUE(s->ok()) << s->error();
        auto v = s->get("value");
        // Finding no value is right while no earlier round has shown one, since the kill may come
        // before the first commit.
        if (!v) {
            EXPECT_EQ(lastSeen, -1) << "a committed value vanished";
            continue;
        }
        ASSERT_TRUE(wellFormed(*v))
            << "torn value in round " << round << " (size " << v->size() << ")";
        lastSeen = std::stoi(v->substr(0, v->find(':')));
    }
    EXPECT_GE(lastSeen, 0) << "the writer never committed anything";
}

// Keys written together (a level's record and its ghost) are found together after a kill at any
// instant: both new, or both old.
TEST(ServicesStore, KeysWrittenTogetherAreNeverSplitByAKill) {
    ServicesTmpDir dir;
    std::mt19937 rng(777);
    int seen = 0;
    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto s = KeyValueStore::open(dir.path, "pair");
            for (int i = round * 100000;; ++i)
                s->setAll({{"levelState", std::to_string(i)},
                           {"ghost0", std::to_string(i) + std::string(30000, 'g')}});
            _exit(0);
        }
        ::usleep(std::uniform_int_distribution<int>(2000, 30000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        auto s = KeyValueStore::open(dir.path, "pair");
        ASSERT_TRUE(s->ok()) << s->error();
        auto a = s->get("levelState"), b = s->get("ghost0");
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a) continue;
        EXPECT_EQ(*b, *a + std::string(30000, 'g')) << "round " << round;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// A value reported durable lives in the main file: a log damaged after a crash loses nothing.
TEST(ServicesStore, ADamagedLogLosesNoSavedValue) {
    ServicesTmpDir live, crashed;
    auto s = KeyValueStore::open(live.path, "save");
    ASSERT_TRUE(s->ok()) << s->error();
    ASSERT_TRUE(s->set("GoodsState", "[496,[1,1,1]]"));
    // Replaces the first value, so falling back to an older state would show as 496.
    ASSERT_TRUE(s->set("GoodsState", "[745,[1,1,1]]"));
    // The disk as a crash would leave it (the store still open), then the log overwritten.
    for (const auto& e : fs::directory_iterator(live.path))
        fs::copy_file(e.path(), crashed.path / e.path().filename());
    // Garbage is no valid log, so the value read afterwards has to come from the main file.
    std::ofstream(crashed.path / "save.sqlite-wal", std::ios::binary | std::ios::trunc)
        << std::string(8192, '\x5a');
    // This file is SQLite's index to the log and would describe the old one; SQLite builds it
    // anew.
    fs::remove(crashed.path / "save.sqlite-shm");
    auto after = KeyValueStore::open(crashed.path, "save");
    ASSERT_TRUE(after->ok()) << after->error();
    EXPECT_EQ(after->get("GoodsState"), "[745,[1,1,1]]");
}

TEST(ServicesStore, WhatOpenFoundIsNamed) {
    ServicesTmpDir dir;
    EXPECT_EQ(KeyValueStore::open(dir.path, "fresh")->status(), KeyValueStore::Status::Ok);
    // SQLite takes a zero-length file for a new database, so the store has to notice it separately
    // to tell it from a missing one.
    std::ofstream(dir.path / "empty.sqlite");
    EXPECT_EQ(KeyValueStore::open(dir.path, "empty")->status(), KeyValueStore::Status::WasEmpty);
    // A folder at the file's path is not a damaged store and gets a status of its own.
    fs::create_directories(dir.path / "dir.sqlite");
    EXPECT_EQ(KeyValueStore::open(dir.path, "dir")->status(), KeyValueStore::Status::InTheWay);
    std::ofstream(dir.path / "junk.sqlite") << std::string(3000, 'j');
    EXPECT_EQ(KeyValueStore::open(dir.path, "junk")->status(), KeyValueStore::Status::Damaged);
}
