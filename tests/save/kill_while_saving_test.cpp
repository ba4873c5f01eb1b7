// A process killed at any moment while saving leaves each key with the last value it finished
// writing, or the one it was writing: never a torn value, never an older one.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "SaveFixture.hpp"

namespace {

// What the saving child reports through its pipe, one record per step.
struct Step {
    int what;  // 0 levels started, 1 levels done, 2 goods started, 3 goods done
    int value;
};

[[noreturn]] void saveForever(const std::filesystem::path& dir, int first, int out) {
    ComInfo::load(dir);
    for (int i = first; i < first + 1000000; ++i) {
        ComInfo::LevelState[2] = {1, i % 4, i};
        Step s{0, i};
        (void)!write(out, &s, sizeof s);
        if (ComInfo::updateCookie()) {
            s = {1, i};
            (void)!write(out, &s, sizeof s);
        }
        ComInfo::GoodsState = {i, {i % 7, i % 5, i % 3}};
        s = {2, i};
        (void)!write(out, &s, sizeof s);
        if (ComInfo::updateGoodsCookie()) {
            s = {3, i};
            (void)!write(out, &s, sizeof s);
        }
    }
    _exit(0);
}

// Reads one record, waiting until deadline at most; false at the deadline or the pipe's end.
bool readStep(int fd, Step& s, std::chrono::steady_clock::time_point deadline) {
    auto* p = reinterpret_cast<char*>(&s);
    size_t got = 0;
    while (got < sizeof s) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0) return false;
        ssize_t n = read(fd, p + got, sizeof s - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

}  // namespace

using KillWhileSaving = SaveFixture;

TEST_F(KillWhileSaving, EveryKeyHoldsACompleteValueThatWasWritten) {
    std::mt19937 rng(20261222);
    int next = 1;
    int durable[2] = {0, 0}, written[2] = {0, 0};  // over all rounds so far
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ComInfo::close();  // the child opens its own connection
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(dir, next, fds[1]);
        }
        close(fds[1]);
        int started[2] = {-1, -1}, done[2] = {-1, -1};
        auto note = [&](const Step& s) {
            if (s.what < 0 || s.what > 3) return false;
            int* slot = s.what % 2 ? &done[s.what / 2] : &started[s.what / 2];
            *slot = s.value;
            return true;
        };
        // Let it finish one save of each key (however slow a loaded machine makes that), then
        // kill it after a random while, mid-stride (value 0 stands for "never written").
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        Step s{};
        bool bad = false;
        while (done[1] < 0 && !bad && readStep(fds[0], s, deadline)) bad = !note(s);
        bool saved = done[1] >= 0;
        if (saved && !bad) usleep(std::uniform_int_distribution<int>(0, 30000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_FALSE(bad) << "pipe record " << s.what << " " << s.value;
        ASSERT_TRUE(saved) << "nothing saved within 120 s";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was still saving";

        while (read(fds[0], &s, sizeof s) == sizeof s)
            ASSERT_TRUE(note(s)) << "pipe record " << s.what << " " << s.value;
        close(fds[0]);

        testing::internal::CaptureStderr();
        ComInfo::load(dir);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << "nothing stored may be damaged";

        // Durable once the save call returned; nothing newer than what was being written.
        for (int k = 0; k < 2; ++k) {
            durable[k] = std::max(durable[k], done[k]);
            written[k] = std::max(written[k], started[k]);
        }
        int level = ComInfo::LevelState[2][2], coins = ComInfo::GoodsState.coins;
        EXPECT_GE(level, durable[0]);
        EXPECT_LE(level, std::max(written[0], 0));
        std::array<int, 3> wholeLevel =
            level == 0 ? std::array<int, 3>{-1, 0, 0} : std::array<int, 3>{1, level % 4, level};
        EXPECT_EQ(ComInfo::LevelState[2], wholeLevel) << "one whole record";
        EXPECT_GE(coins, durable[1]);
        EXPECT_LE(coins, std::max(written[1], 0));
        GoodsRecord wholeGoods =
            coins == 0 ? GoodsRecord{} : GoodsRecord{coins, {coins % 7, coins % 5, coins % 3}};
        EXPECT_EQ(ComInfo::GoodsState, wholeGoods);
        next = std::max({next, written[0] + 1, written[1] + 1});
    }
    EXPECT_GT(durable[0], 0) << "the children did save";
    EXPECT_GT(durable[1], 0);
}
