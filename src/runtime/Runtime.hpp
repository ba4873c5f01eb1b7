#pragma once
// The one runtime context: the loop, the stage, the services. A backend (the SDL window or the
// headless driver) or a test makes it; game code reaches it through rt::Runtime::get().

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "runtime/EventLoop.hpp"
#include "runtime/Files.hpp"
#include "runtime/Http.hpp"
#include "runtime/Resources.hpp"
#include "runtime/Sound.hpp"
#include "runtime/Stage.hpp"

namespace rt {

struct RuntimeConfig {
    EventLoop::ClockKind clock = EventLoop::ClockKind::Real;
    std::filesystem::path assetsDir;     // empty: found as rt::findAssetsFolder finds it
    std::filesystem::path dataDir;       // the store's folder; empty: the user's data folder
    std::filesystem::path documentsDir;  // empty: the user's documents folder
    bool recordingSound = false;         // true: the silent recording backend (headless, tests)

    // Runs without a player (the headless driver, the tests) say so here; nothing else (the
    // clock, the sound backend) implies them.
    bool recordUrls = false;  // true: openURL records the address, starts no browser
    // true: the game makes no network request of its own accord to an address it was not given
    // (the update check asks a closed local port unless told where to look).
    bool offline = false;
    // The random source's seed. None: a fresh one each run (the window).
    std::optional<uint64_t> seed;
    // The seed of headless runs and tests when none is given, so a script reproduces exactly.
    static constexpr uint64_t kFixedSeed = 1;
};

class Runtime {
  public:
    // Makes the context and makes it current. Only one exists at a time; destroying it clears it.
    explicit Runtime(RuntimeConfig cfg);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& get();
    static bool exists();

    EventLoop& loop() { return *loop_; }
    const std::shared_ptr<Stage>& stage() { return stage_; }
    SoundBackend& sound() { return *sound_; }
    Resources& resources() { return *resources_; }
    HttpClient& http() { return *http_; }
    Files& files() { return *files_; }
    const std::filesystem::path& dataDir() const { return cfg_.dataDir; }
    const RuntimeConfig& config() const { return cfg_; }

    // The one random source of the game (bursts, grass tufts, the drift of burst pictures): a
    // uniform number in [0, 1). The same seed gives the same numbers in the same order.
    double random();
    uint64_t seed() const { return seed_; }
    // 64 raw bits from the same source (a level run draws its own seed from it), and a reseed of
    // the source from a value (the run's seed; a replay gives the recorded one back). The
    // launch seed that seed() reports stays.
    uint64_t randomBits();
    void reseed(uint64_t value);

    // Services.
    // Opens an http or https address in the system browser, or only records it when the
    // configuration says so (headless runs, tests). Any other address is refused with one line
    // on stderr and not recorded.
    void openURL(const std::string& url);
    // The addresses opened (or recorded) so far.
    const std::vector<std::string>& openedURLs() const { return openedUrls_; }
    // Ends the application after the current event (the loop stops).
    void exit();
    bool exited() const { return exited_; }
    // Returns freed memory to the system where the platform can (a hint; never fails).
    void collect();
    // The platform's diagnostic output (stderr).
    void trace(const std::string& line);

    // Desktop fullscreen (F11, Alt+Enter). The window applies it through its handler; without
    // one (headless, a page) the choice is only kept. Each change reaches the observer, which
    // keeps it in the store.
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void setFullscreenHandler(std::function<bool(bool)> apply) {
        applyFullscreen_ = std::move(apply);
    }
    void setFullscreenObserver(std::function<void(bool)> seen) {
        fullscreenSeen_ = std::move(seen);
    }

    // The user's folders on this platform (SDL's pref path for data).
    static std::filesystem::path defaultDataDir();
    static std::filesystem::path defaultDocumentsDir();

  private:
    RuntimeConfig cfg_;
    std::unique_ptr<EventLoop> loop_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<SoundBackend> sound_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Files> files_;
    std::vector<std::string> openedUrls_;
    uint64_t seed_ = 0;
    std::mt19937_64 random_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
    bool exited_ = false;
    bool fullscreen_ = false;
    std::function<bool(bool)> applyFullscreen_;
    std::function<void(bool)> fullscreenSeen_;
};

}  // namespace rt
