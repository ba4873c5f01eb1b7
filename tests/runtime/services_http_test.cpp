#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/EventLoop.hpp"
#include "runtime/Http.hpp"
#include "support/CaseName.hpp"
#include "support/LoopbackServer.hpp"

using testsupport::LoopbackResponse;
using testsupport::LoopbackServer;

namespace {

// The recorded callbacks hold a reference to this, so it must outlive every loop turn in which
// they could still fire.
struct Outcome {
    bool complete = false;
    std::string body;
    std::string ioError, securityError;
    std::vector<std::pair<double, double>> progress;
    // Progress counts here too, so subtracting progress.size() leaves the number of completions
    // and errors.
    int callbacks = 0;
    // An error counts through its text: one reported with an empty message would leave the pump
    // running to its bound.
    bool finished() const { return complete || !ioError.empty() || !securityError.empty(); }
};

// The client is built on the loop, so the loop is declared first. Members go in reverse order:
// server, client, loop.
struct ServicesHttp : ::testing::Test {
    rt::EventLoop loop{rt::EventLoop::ClockKind::Real};
    rt::HttpClient http{loop};
    LoopbackServer server;

    rt::DownloadCallbacks record(Outcome& o) {
        rt::DownloadCallbacks cb;
        cb.onComplete = [&o](const std::vector<uint8_t>& b) {
            ++o.callbacks;
            o.complete = true;
            o.body.assign(b.begin(), b.end());
        };
        cb.onProgress = [&o](double loaded, double total) {
            ++o.callbacks;
            o.progress.emplace_back(loaded, total);
        };
        cb.onIoError = [&o](const std::string& m) {
            ++o.callbacks;
            o.ioError = m;
        };
        cb.onSecurityError = [&o](const std::string& m) {
            ++o.callbacks;
            o.securityError = m;
        };
        return cb;
    }

    // Turns the loop until done() or a generous bound (a hang fails instead of blocking ctest).
    template <class F>
    void pumpUntil(F done, int maxTurns = 20000) {
        // done() is asked before each turn, so a condition already met costs nothing. The sleep
        // gives the server and the real clock time to move; 20000 turns last at least 20 seconds.
        for (int i = 0; i < maxTurns && !done(); ++i) {
            loop.runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A condition that never holds makes the pump use up all n turns, at least n milliseconds, in
    // which a late callback can show itself.
    void pumpTurns(int n) {
        pumpUntil([] { return false; }, n);
    }
};

std::string bigBody(size_t n) {
    std::string s(n, 0);
    // The letters repeat every 23 bytes: index 22 gives 'W' and index 23 gives 'A' again. A lost
    // or doubled piece therefore shifts the rest, unless its length is a multiple of 23.
    for (size_t i = 0; i < n; ++i) s[i] = char('A' + i % 23);
    return s;
}

}  // namespace

TEST_F(ServicesHttp, TextDownloadCompletes) {
    server.route("/hello", {200, "hello world", "text/plain"});
    Outcome o;
    auto d = http.loadText(server.url("/hello"), record(o));
    // Checked before the first loop turn: the handle counts as running as soon as the call
    // returns.
    EXPECT_TRUE(d->running());
    pumpUntil([&] { return o.finished(); });
    EXPECT_TRUE(o.complete) << o.ioError << o.securityError;
    EXPECT_EQ(o.body, "hello world");
    EXPECT_FALSE(d->running());
    EXPECT_EQ(http.active(), 0);
}

struct FailCase {
    const char* what;
    LoopbackResponse response;
    bool refused;  // nothing listening
    // 0 means no cap: with it, the row closed mid-body must fail on its missing bytes and not on
    // its size.
    uint64_t maxBytes;
    double stallMs;
    const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup and prints the label where it would otherwise
// dump the bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.what; }

class HttpFailures : public ServicesHttp, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HttpFailures, ReportIoErrorOnce) {
    const FailCase& c = GetParam();
    server.route("/x", c.response);
    std::string url =
        c.refused ? "http://127.0.0.1:" + std::to_string(LoopbackServer::unusedPort()) + "/x"
                  : server.url("/x");
    Outcome o;
    rt::DownloadOptions opt;
    opt.maxBytes = c.maxBytes;
    opt.stallTimeoutMs = c.stallMs;
    auto d = http.stream(url, record(o), opt);
    pumpUntil([&] { return o.finished(); });
    EXPECT_FALSE(o.complete) << c.what;
    EXPECT_FALSE(o.ioError.empty()) << c.what;
    EXPECT_NE(o.ioError.find(c.mentions), std::string::npos) << o.ioError;
    EXPECT_TRUE(o.securityError.empty()) << c.what;
    // Progress may come before a failure, so it is taken out of the count. What is left must be
    // exactly one report, and the same again after 20 more turns, which catches a second error or
    // a late completion.
    size_t errorsAndCompletions = size_t(o.callbacks) - o.progress.size();
    pumpTurns(20);
    EXPECT_EQ(size_t(o.callbacks) - o.progress.size(), errorsAndCompletions);
    EXPECT_EQ(errorsAndCompletions, 1u) << c.what;
    EXPECT_FALSE(d->running());
}

// The two cap rows differ in whether the server announces a length: without one, the client has to
// count the bytes as they come. The stalled row sends 20 bytes in pieces of 10 with 3000 ms
// between them against a limit of 100 ms, so the wait for the second piece outlasts the limit.
INSTANTIATE_TEST_SUITE_P(
    Services, HttpFailures,
    ::testing::Values(
        FailCase{"404", {404, "no such thing", "text/plain"}, false, 0, 0, "404"},
        FailCase{"refused", {}, true, 0, 0, "connect"},
        FailCase{
            "closed mid-body", {200, bigBody(50000), "x", false, 20000}, false, 0, 0, "remaining"},
        FailCase{"over the cap", {200, bigBody(50000)}, false, 1000, 0, "larger than 1000"},
        FailCase{"over the cap, no length",
                 {200, bigBody(50000), "x", true},
                 false,
                 1000,
                 0,
                 "larger than 1000"},
        FailCase{
            "stalled", {200, bigBody(20), "x", false, -1, 10, 3000}, false, 0, 100, "stalled"}),
    NameByWhat());

TEST_F(ServicesHttp, ProgressReportsKnownAndUnknownTotals) {
    std::string body = bigBody(120000);
    // Both passes use the same path, so the second route has to replace the first.
    for (bool known : {true, false}) {
        LoopbackResponse r{200, body, "application/octet-stream", !known};
        // 120000 bytes in pieces of 16000 make seven full pieces and one of 8000, 5 ms apart, so
        // the body spans several loop turns.
        r.dripBytes = 16000;
        r.dripMs = 5;
        server.route("/pkg", r);
        Outcome o;
        auto d = http.stream(server.url("/pkg"), record(o));
        pumpUntil([&] { return o.finished(); });
        ASSERT_TRUE(o.complete) << o.ioError;
        EXPECT_EQ(o.body, body);
        // This has to stop the test on failure, because back() below is undefined on an empty
        // list.
        ASSERT_GE(o.progress.size(), 2u)
            << "progress must come as bytes arrive, not only at the end";
        for (size_t i = 1; i < o.progress.size(); ++i)
            EXPECT_GT(o.progress[i].first, o.progress[i - 1].first);
        EXPECT_EQ(o.progress.back().first, double(body.size()));
        // An unknown total is reported as 0, so a caller must check it before dividing by it.
        for (auto& [loaded, total] : o.progress)
            EXPECT_EQ(total, known ? double(body.size()) : 0.0);
    }
}

TEST_F(ServicesHttp, CloseFromProgressDeliversNothingFurther) {
    // 200000 bytes at 4000 every 5 ms take 50 pieces, about a quarter of a second, so the first
    // progress comes long before the end.
    LoopbackResponse r{200, bigBody(200000)};
    r.dripBytes = 4000;
    r.dripMs = 5;
    server.route("/slow", r);
    Outcome o;
    // The callback below captures this by reference, and it is filled when stream() returns. The
    // test therefore relies on no progress arriving from inside that call.
    std::shared_ptr<rt::Download> d;
    auto cb = record(o);
    // Keeps a copy of the recording callback, because the next statement replaces the one in cb.
    auto progress = cb.onProgress;
    cb.onProgress = [&, progress](double loaded, double total) {
        progress(loaded, total);
        d->close();  // from inside the callback
    };
    d = http.stream(server.url("/slow"), cb);
    pumpUntil([&] { return !o.progress.empty(); });
    ASSERT_EQ(o.progress.size(), 1u);
    EXPECT_FALSE(d->running());
    EXPECT_EQ(http.active(), 0);
    pumpTurns(200);
    EXPECT_EQ(o.callbacks, 1);
    d->close();  // harmless twice
}

TEST_F(ServicesHttp, CloseBeforeCompletionDeliversNothing) {
    server.route("/hello", {200, "hello"});
    Outcome o;
    auto d = http.loadText(server.url("/hello"), record(o));
    // Closed before the loop has turned, so even a reply that has already arrived must not be
    // delivered.
    d->close();
    pumpTurns(100);
    EXPECT_EQ(o.callbacks, 0);
}

TEST_F(ServicesHttp, HttpsRequiredRefusesLaterWithoutNetwork) {
    server.route("/hello", {200, "hello"});
    for (std::string url : {server.url("/hello"), std::string("file:///etc/passwd")}) {
        Outcome o;
        rt::DownloadOptions opt;
        opt.requireHttps = true;
        auto d = http.loadText(url, record(o), opt);
        EXPECT_EQ(o.callbacks, 0) << "refusal must not come from inside the call";
        pumpUntil([&] { return o.finished(); });
        EXPECT_FALSE(o.securityError.empty()) << url;
        EXPECT_EQ(o.callbacks, 1);
    }
    // The refusal has to come before the request: the server saw none for this route.
    EXPECT_EQ(server.hits("/hello"), 0);
}

TEST_F(ServicesHttp, DroppedHandleStillCompletes) {
    server.route("/hello", {200, "hello"});
    Outcome o;
    // The handle is dropped at once, so the transfer must be kept alive by something other than
    // the caller.
    http.loadText(server.url("/hello"), record(o));
    pumpUntil([&] { return o.finished(); });
    EXPECT_TRUE(o.complete);
}

TEST_F(ServicesHttp, DestroyedClientDeliversNothing) {
    server.route("/hello", {200, "hello"});
    Outcome o;
    {
        rt::HttpClient local(loop);
        rt::DownloadOptions https;
        https.requireHttps = true;
        // The loop outlives this client, so destroying the client has to cancel the waiting
        // refusal as well as the transfer started next.
        local.loadText(server.url("/hello"), record(o), https);  // refusal still pending
        auto d = local.stream(server.url("/hello"), record(o));
    }
    pumpTurns(50);
    EXPECT_EQ(o.callbacks, 0);
}

TEST_F(ServicesHttp, CompletionThatDestroysTheClientEndsEveryOtherDownloadQuietly) {
    // The game drops its whole client from inside one completion (leaving a screen) while other
    // transfers are finishing in the same turn: none of them may call back or touch freed state.
    server.route("/hello", {200, "hello"});
    auto local = std::make_unique<rt::HttpClient>(loop);
    int callbacks = 0;
    std::vector<std::shared_ptr<rt::Download>> downloads;
    for (int i = 0; i < 3; ++i) {
        rt::DownloadCallbacks cb;
        cb.onComplete = [&](const std::vector<uint8_t>&) {
            ++callbacks;
            // Destroys the client while it is delivering this completion. Whichever download ends
            // first gets here; the other two must then stay silent.
            local.reset();
        };
        // Errors are counted too, so a download cut off by the reset and reported as failed would
        // also break the count of 1.
        cb.onIoError = [&](const std::string&) { ++callbacks; };
        downloads.push_back(local->loadText(server.url("/hello"), cb));
    }
    pumpUntil([&] { return callbacks > 0; });
    pumpTurns(50);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(local, nullptr);
    for (auto& d : downloads) EXPECT_FALSE(d->running());
}

// A server trickling a byte now and then is never silent long enough to count as stalled: the
// whole transfer's deadline, or its least average speed, ends it.
struct TrickleCase {
    const char* what;
    double totalMs, minBytesPerSecond;
    const char* mentions;
};
void PrintTo(const TrickleCase& c, std::ostream* os) { *os << c.what; }
class HttpTrickle : public ServicesHttp, public ::testing::WithParamInterface<TrickleCase> {};

TEST_P(HttpTrickle, EndsWithAnIoError) {
    const TrickleCase& c = GetParam();
    server.route("/drip", {200, bigBody(5000), "x", false, -1, 1, 20});
    Outcome o;
    rt::DownloadOptions opt;
    opt.stallTimeoutMs = 2000;
    opt.totalTimeoutMs = c.totalMs;
    opt.minBytesPerSecond = c.minBytesPerSecond;
    opt.lowSpeedWindowMs = 400;
    auto d = http.stream(server.url("/drip"), record(o), opt);
    pumpUntil([&] { return o.finished(); });
    EXPECT_FALSE(o.complete);
    EXPECT_NE(o.ioError.find(c.mentions), std::string::npos) << o.ioError;
    EXPECT_FALSE(d->running());
}

INSTANTIATE_TEST_SUITE_P(Services, HttpTrickle,
                         ::testing::Values(TrickleCase{"deadline", 400, 0, "longer than 400 ms"},
                                           TrickleCase{"too slow", 0, 1000, "too slow"}),
                         NameByWhat());

// An address of any length makes a short message, with no control byte in it.
TEST_F(ServicesHttp, MessagesQuoteTheAddressCutAndEscaped) {
    server.route("/x", {404, "no", "text/plain"});
    Outcome o;
    std::string url = server.url("/x?") + std::string(900000, 'a');
    auto d = http.loadText(url, record(o));
    pumpUntil([&] { return o.finished(); });
    ASSERT_FALSE(o.ioError.empty());
    EXPECT_LT(o.ioError.size(), 600u) << o.ioError.substr(0, 600);
    EXPECT_NE(o.ioError.find("(" + std::to_string(url.size()) + " bytes)"), std::string::npos);

    Outcome refused;
    auto r = http.loadText("ftp://\x1b]0;owned\x07/x", record(refused));
    pumpUntil([&] { return refused.finished(); });
    EXPECT_EQ(refused.securityError.find('\x1b'), std::string::npos) << refused.securityError;
    EXPECT_NE(refused.securityError.find("\\x1B]0;owned\\x07"), std::string::npos)
        << refused.securityError;
}
