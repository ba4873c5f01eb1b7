// End to end: the executable, headless, pointed at loopback servers; the player taps yes on the
// offered update, and the package lands in the documents folder.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/HeadlessRoot.hpp"
#include "update/UpdateServer.hpp"

#ifndef PLUMEROC_BINARY_DIR
#define PLUMEROC_BINARY_DIR "."
#endif

namespace {

// The executable with a pipe each way, so the script can depend on its answers.
class Driver {
  public:
    explicit Driver(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The copies at 0 and 1 are enough for the child. If it kept in[1] open, closing the
            // parent's end would never give it end of input.
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            std::vector<std::string> a = args;
            std::vector<char*> argv;
            for (auto& s : a) argv.push_back(s.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Dropping the child's ends here lets line() see end of input once the executable exits.
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Driver() {
        // Closing its input first lets a child that reads to the end stop by itself; 500 waits of
        // 10 ms give it about 5 s before SIGKILL.
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0) {
            // Give it a moment to finish on its own, then make sure it is gone.
            for (int i = 0; i < 500; ++i) {
                if (waitpid(pid_, &status_, WNOHANG) == pid_) return;
                usleep(10000);
            }
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
    }
    void send(const std::string& line) {
        std::string l = line + "\n";
        // A fatal assertion needs a void function and leaves only send(), so a caller carries on
        // after a failed write.
        ASSERT_EQ(write(to_, l.data(), l.size()), ssize_t(l.size()));
    }
    // The next answer line (empty on timeout or end).
    std::string line() {
        while (buf_.find('\n') == std::string::npos) {
            pollfd p{from_, POLLIN, 0};
            // The 20 s limit applies to each wait for more bytes, not to the whole line.
            if (poll(&p, 1, 20000) <= 0) return {};
            char b[4096];
            ssize_t n = read(from_, b, sizeof b);
            if (n <= 0) return {};
            buf_.append(b, size_t(n));
        }
        // One read may bring several answers: from "a\nb" this returns "a" and keeps "b" for the
        // next call.
        auto i = buf_.find('\n');
        std::string l = buf_.substr(0, i);
        buf_.erase(0, i + 1);
        return l;
    }
    nlohmann::json state() {
        send("state");
        auto l = line();
        // With exceptions off, an empty or broken answer gives a discarded value, which is not an
        // object, so is_object() in the test catches it.
        return nlohmann::json::parse(l, nullptr, false);
    }
    int wait() {
        close(to_);
        to_ = -1;
        waitpid(pid_, &status_, 0);
        // The child is reaped, so the destructor must not wait for or kill this pid again.
        pid_ = -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

  private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int status_ = 0;
    std::string buf_;
};

// Returns a pointer into state, which must outlive it and must hold a "controls" entry; nullptr
// means no control has that name.
const nlohmann::json* control(const nlohmann::json& state, const std::string& name) {
    for (auto& c : state["controls"])
        if (c["name"] == name) return &c;
    return nullptr;
}

}  // namespace

TEST(UpdateDriver, TapYesDownloadsThePackage) {
    std::string exe = std::string(PLUMEROC_BINARY_DIR) + "/plumeroc";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no executable at " << exe;
    auto* certs = TestCerts::get();
    ASSERT_NE(certs, nullptr);
    UpdateServer https(true);
    ASSERT_TRUE(https.ok());
    std::string bytes(150000, 'p');
    https.file("/TidewellMobile.apk", bytes, {{"chunk", 16384}});
    https.file("/update-descriptor.xml",
               UpdateServer::descriptor("1.0.2", https.url("/TidewellMobile.apk")));
    TempDir data("plumeroc-data"), docs("plumeroc-docs");

    // Declared after the server and the folders, so it is destroyed first and the executable is
    // gone before what it uses. The throwaway authority must be passed in, or the server's
    // certificate would not verify.
    Driver d({exe, "--headless", "--data-dir", data.path().string(), "--documents-dir",
              docs.path().string(), "--update-url", https.url("/update-descriptor.xml"),
              "--ca-file", certs->caFile.string()});
    d.send("settle");
    auto asked = d.state();
    ASSERT_TRUE(asked.is_object());
    EXPECT_EQ(asked["update"]["state"], "asking");
    EXPECT_EQ(asked["scene"], 0);  // over the intro clip
    auto* yes = control(asked, "trueBtn");
    ASSERT_NE(yes, nullptr) << asked["controls"].dump();
    EXPECT_NE(control(asked, "falseBtn"), nullptr);
    // The tap goes to the button's centre: x 100 with width 40 gives 120.
    double x = (*yes)["x"].get<double>() + (*yes)["w"].get<double>() / 2;
    double y = (*yes)["y"].get<double>() + (*yes)["h"].get<double>() / 2;
    d.send("tap " + std::to_string(x) + " " + std::to_string(y));
    // Asked for before any settle, so the download is caught in progress.
    auto downloading = d.state();
    EXPECT_EQ(downloading["update"]["state"], "downloading");
    EXPECT_NE(control(downloading, "cancelBtn"), nullptr);
    d.send("settle");
    auto done = d.state();
    EXPECT_EQ(done["update"]["state"], "finished");
    EXPECT_EQ(done["update"]["percent"], 1.0);
    EXPECT_EQ(control(done, "trueBtn"), nullptr);
    auto log = done["update"]["log"];
    ASSERT_TRUE(log.is_array());
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "<font color='#cccccc'>--UpdateApk success.--</font>");
    EXPECT_EQ(log.back(), "<font color='#0000ff' size='12'>-apk startUpdate...</font>");
    d.send("quit");
    EXPECT_EQ(d.wait(), 0);

    std::ifstream f(docs.path() / "TidewellClient" / "TidewellMobile.apk", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), bytes);
}
