// plumeroc: the game in a window, or headless under a script (the end-to-end test interface).

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameHost.hpp"
#include "app/HeadlessDriver.hpp"
#include "app/Replayer.hpp"
#include "runtime/AssetsFolder.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/sdl/SdlApp.hpp"
#include "save/ComInfo.hpp"
#include "shell/Version.hpp"
#include "update/VersionUpdate.hpp"

namespace {

struct Args {
    bool headless = false;
    bool debug = false;
    bool stretch = false;
    bool version = false;
    std::string assetsDir;
    std::string dataDir;
    std::string documentsDir;
    std::string script;
    std::string updateUrl;
    std::string caFile;
    std::string seed;
    std::string replay;
};

// The value text does two jobs: it marks the flag as taking a value and names that value in the
// usage line. A flag without one has its setter called with an empty string.
struct Flag {
    const char* name;
    const char* value;  // nullptr: takes no value
    std::function<void(Args&, const std::string&)> set;
};

// One line per flag.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> f = {
        {"--headless", nullptr, [](Args& a, const std::string&) { a.headless = true; }},
        {"--assets-dir", "DIR", [](Args& a, const std::string& v) { a.assetsDir = v; }},
        {"--data-dir", "DIR", [](Args& a, const std::string& v) { a.dataDir = v; }},
        {"--documents-dir", "DIR", [](Args& a, const std::string& v) { a.documentsDir = v; }},
        {"--script", "FILE", [](Args& a, const std::string& v) { a.script = v; }},
        {"--debug", nullptr, [](Args& a, const std::string&) { a.debug = true; }},
        {"--stretch", nullptr, [](Args& a, const std::string&) { a.stretch = true; }},
        {"--update-url", "URL", [](Args& a, const std::string& v) { a.updateUrl = v; }},
        {"--ca-file", "FILE", [](Args& a, const std::string& v) { a.caFile = v; }},
        {"--seed", "N", [](Args& a, const std::string& v) { a.seed = v; }},
        {"--replay", "FILE", [](Args& a, const std::string& v) { a.replay = v; }},
        {"--version", nullptr, [](Args& a, const std::string&) { a.version = true; }},
    };
    return f;
}

std::string usage() {
    std::string u = "usage: plumeroc";
    // For example, the seed entry adds " [--seed N]" and the headless entry " [--headless]".
    for (auto& f : flags())
        u += std::string(" [") + f.name + (f.value ? std::string(" ") + f.value : "") + "]";
    return u;
}

// The random source's seed from --seed: a whole decimal number that fits 64 bits.
std::optional<uint64_t> seedOf(const std::string& text) {
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that is not a digit, so the end pointer must be
    // checked too: "12x" yields 12 but stops at the x and is refused. "-1" fails because an
    // unsigned parse takes no minus sign, and 18446744073709551616 fails as out of range.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// false: bad command line (the message is on stderr).
bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const Flag* flag = nullptr;
        for (auto& f : flags())
            if (arg == f.name) flag = &f;
        if (!flag) {
            std::cerr << "plumeroc: unknown option " << arg << "\n" << usage() << std::endl;
            return false;
        }
        std::string value;
        if (flag->value) {
            if (i + 1 >= argc) {
                std::cerr << "plumeroc: " << arg << " needs " << flag->value << "\n"
                          << usage() << std::endl;
                return false;
            }
            // Steps past the value so that the loop does not read it as a flag. When a flag is
            // repeated, the last value wins.
            value = argv[++i];
        }
        flag->set(a, value);
    }
    // These checks wait until all arguments are read, so --script may come before --headless.
    if (!a.seed.empty() && !seedOf(a.seed)) {
        std::cerr << "plumeroc: --seed needs a whole number from 0 to " << UINT64_MAX << ", not "
                  << a.seed << "\n"
                  << usage() << std::endl;
        return false;
    }
    // The window path never reads the script, so it is refused here instead of being silently
    // ignored.
    if (!a.script.empty() && !a.headless) {
        std::cerr << "plumeroc: --script needs --headless\n" << usage() << std::endl;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) return 2;
    if (args.version) {
        std::cout << "plumeroc " << game::kVersion << std::endl;
        return 0;
    }
    // Without its assets the game would be a window of stand-in pictures: stop and say where
    // they were looked for.
#ifdef __ANDROID__
    std::filesystem::path assetsFolder;  // inside the APK: names relative to its assets
#else
    auto assets = rt::findAssetsFolder(rt::assetsPlaces(args.assetsDir));
    if (assets.folder.empty()) {
        std::cerr << "plumeroc: " << assets.failure() << std::endl;
        return 1;
    }
    for (const auto& line : assets.passedOver)
        std::cerr << "plumeroc: passing over " << line << std::endl;
    std::filesystem::path assetsFolder = assets.folder;
#endif

    if (args.headless) {
        HeadlessOptions opt;
        opt.assetsDir = assetsFolder;
        opt.dataDir = args.dataDir;
        opt.documentsDir = args.documentsDir;
        opt.debugOverlay = args.debug;
        opt.updateUrl = args.updateUrl;
        opt.caFile = args.caFile;
        if (!args.seed.empty()) opt.seed = seedOf(args.seed);
        if (args.script.empty()) return HeadlessDriver::run(opt, std::cin, std::cout, std::cerr);
        // A folder opens as a stream that reads nothing: refuse it rather than run no commands.
        std::error_code ec;
        if (std::filesystem::is_directory(args.script, ec)) {
            std::cerr << "plumeroc: cannot read script " << args.script << ": it is a directory"
                      << std::endl;
            return 2;
        }
        std::ifstream script(args.script);
        if (!script) {
            std::cerr << "plumeroc: cannot read script " << args.script << std::endl;
            return 2;
        }
        return HeadlessDriver::run(opt, script, std::cout, std::cerr);
    }

    rt::RuntimeConfig cfg;
    cfg.assetsDir = assetsFolder;
    cfg.dataDir = args.dataDir;
    cfg.documentsDir = args.documentsDir;
    if (!args.seed.empty()) cfg.seed = seedOf(args.seed);
    std::unique_ptr<GameHost> game;
    rt::sdl::WindowOptions window;
    window.stretch = args.stretch;
    // A replay plays on a virtual clock the window moves by real time, the player's input held
    // off until it ends; a file it cannot play is one line, and the game starts as usual.
    std::optional<replay::Run> recorded;
    std::unique_ptr<Replayer> player;
    if (!args.replay.empty()) {
        replay::Run run;
        if (std::string why = replay::readFile(args.replay, run); !why.empty())
            std::cerr << "plumeroc: replay " << args.replay << ": " << why << std::endl;
        else
            recorded = std::move(run);
    }
    if (recorded)
        window.driveClock = [&](int64_t micros) {
            if (player && !player->done()) {
                player->drive(micros);
                return;
            }
            if (player) {
                if (std::string why = player->check(); !why.empty())
                    std::cerr << "plumeroc: replay " << args.replay << ": " << why << std::endl;
                player.reset();
                rt::Runtime::get().stage()->setInputBlocked(false);
            }
            rt::Runtime::get().loop().advance(double(micros) / 1000.0);
        };
    int code = rt::sdl::runWindow(
        cfg, window,
        [&] {
            if (!args.caFile.empty()) rt::Runtime::get().http().setDefaultCaFile(args.caFile);
            VersionUpdate::xmlUrlOverride = args.updateUrl;
            game = std::make_unique<GameHost>(GameHostOptions{args.debug});
            // A second copy on the same data folder plays in memory: the title says so too.
            if (ComInfo::anotherCopyRunning())
                rt::sdl::setWindowTitle(window.title +
                                        " (progress not saved: another copy is running)");
            if (recorded) {
                rt::Runtime::get().stage()->setInputBlocked(true);
                player = std::make_unique<Replayer>(*recorded);
            }
        },
        [&] {
            player.reset();
            game.reset();
        });
    return code;
}
