// The headless driver's command reader on any script, run against one real game on virtual
// time (made once, remade when a script makes it exit). A command may move the clock by at most
// one virtual second here, so every input ends quickly; screenshots, records and replays are
// skipped, since a fuzzed path could name any file (the replay fuzz target reads replays).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameHost.hpp"
#include "app/HeadlessDriver.hpp"
#include "runtime/Runtime.hpp"

namespace {

struct Game {
    std::filesystem::path dir;
    std::unique_ptr<rt::Runtime> runtime;
    std::unique_ptr<GameHost> host;

    Game() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "plumeroc-fuzz-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        start();
    }
    void start() {
        host.reset();
        runtime.reset();
        HeadlessOptions opt;
        opt.dataDir = dir / "data";
        opt.documentsDir = dir / "docs";
        opt.assetsDir = PLUMEROC_FUZZ_ASSETS;
        runtime = std::make_unique<rt::Runtime>(headlessConfig(opt));
        host = std::make_unique<GameHost>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    std::string script(reinterpret_cast<const char*>(data), size);
    for (const char* files : {"screenshot", "record", "replay"})
        if (script.find(files) != std::string::npos) return -1;  // not kept in the corpus
    if (game.runtime->exited()) game.start();
    std::istringstream in(script);
    std::ostringstream out, err;
    int code = HeadlessDriver::runOn(in, out, err, 1000 * 1000);
    if (code < 0 || code > 2) __builtin_trap();
    if (code != 0 && err.str().empty()) __builtin_trap();  // a refusal always says why
    if (err.str().size() > 2000) __builtin_trap();         // and quotes the line short
    return 0;
}
