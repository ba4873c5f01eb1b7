// plumeroc in a browser page: the same root as the window, on the browser backend. The update
// check does not run (a page is always the current version). The page may ask for the driver's
// state object (plumeroc_state) to find controls by name, the saved progress and the frame cost.

#include <emscripten.h>

#include <memory>
#include <string>

#include "app/GameHost.hpp"
#include "app/HeadlessState.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/web/WebApp.hpp"
#include "save/ComInfo.hpp"
#include "shell/Plumeroc.hpp"

namespace {
std::unique_ptr<GameHost> g_game;
std::unique_ptr<HeadlessState> g_state;
std::string answer;
std::string fetched;
}  // namespace

extern "C" {

// The driver's state JSON ("" before the game has started or after it has ended).
EMSCRIPTEN_KEEPALIVE const char* plumeroc_state() {
    answer = g_game && g_state ? g_state->build().dump() : std::string();
    return answer.c_str();
}

// The saved progress as the game holds it: {"levelState":[[state,stars,score],..],
// "GoodsState":[coins,[item counts]]}.
EMSCRIPTEN_KEEPALIVE const char* plumeroc_saved() {
    const GoodsRecord& g = ComInfo::GoodsState;
    nlohmann::json j = {{"levelState", ComInfo::LevelState}, {"GoodsState", {g.coins, g.items}}};
    answer = j.dump();
    return answer.c_str();
}

// A download through the runtime's client, for the page's test: its outcome, once known, is
// what plumeroc_fetch_result answers ("" while it runs): "complete N" (N bytes), "io MESSAGE"
// or "security MESSAGE".
EMSCRIPTEN_KEEPALIVE void plumeroc_fetch(const char* url, int requireHttps) {
    static std::shared_ptr<rt::Download> running;
    fetched.clear();
    rt::DownloadCallbacks cb;
    cb.onComplete = [](const std::vector<uint8_t>& body) {
        fetched = "complete " + std::to_string(body.size());
    };
    cb.onIoError = [](const std::string& m) { fetched = "io " + m; };
    cb.onSecurityError = [](const std::string& m) { fetched = "security " + m; };
    rt::DownloadOptions opt;
    opt.requireHttps = requireHttps != 0;
    running = rt::Runtime::get().http().loadText(url, std::move(cb), opt);
}
EMSCRIPTEN_KEEPALIVE const char* plumeroc_fetch_result() { return fetched.c_str(); }

// {"meanMs","worstMs","frames","elapsedMs"} since the last reset; reset: start counting afresh.
EMSCRIPTEN_KEEPALIVE const char* plumeroc_frame_cost(int reset) {
    rt::web::FrameCost c = rt::web::frameCost();
    if (reset) rt::web::resetFrameCost();
    answer = "{\"meanMs\":" + std::to_string(c.meanMs) +
             ",\"worstMs\":" + std::to_string(c.worstMs) +
             ",\"frames\":" + std::to_string(c.frames) +
             ",\"elapsedMs\":" + std::to_string(c.elapsedMs) + "}";
    return answer.c_str();
}
}

int main() {
    Plumeroc::makeUpdateLayer = nullptr;
    rt::RuntimeConfig cfg;
    cfg.assetsDir = "/assets";        // preloaded with the page
    cfg.dataDir = "/plumeroc";        // IndexedDB behind it
    cfg.documentsDir = "/documents";  // in memory: nothing is downloaded to keep
    rt::web::runPage(
        cfg, rt::web::PageOptions{},
        [] {
            g_game = std::make_unique<GameHost>();
            g_state = std::make_unique<HeadlessState>();
        },
        [] {
            g_state.reset();
            g_game.reset();
        });
    return 0;
}
