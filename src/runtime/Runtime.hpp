#pragma once
// The one runtime context: the loop, the stage, the services. A backend (the SDL window or the
// headless driver) or a test makes it; game code reaches it through rt::Runtime::get().

#include <filesystem>
#include <functional>
#include <memory>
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
    std::filesystem::path assetsDir;     // empty: Resources::defaultAssetsDir()
    std::filesystem::path dataDir;       // the store's folder; empty: the user's data folder
    std::filesystem::path documentsDir;  // empty: the user's documents folder
    bool recordingSound = false;         // true: the silent recording backend (headless, tests)
    bool recordUrls = false;             // true: openURL records the address, starts no browser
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
    bool exited_ = false;
};

}  // namespace rt
