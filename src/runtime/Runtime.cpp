#include "runtime/Runtime.hpp"

#include <SDL.h>
#ifdef __ANDROID__
#include <SDL_system.h>
#endif
#include <malloc.h>

#include <cctype>
#include <string_view>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "runtime/Buttons.hpp"
#include "runtime/Tween.hpp"

namespace fs = std::filesystem;

namespace rt {

namespace {
// Does not own the runtime. It is set as the constructor's last step, so a constructor that throws
// leaves no half-built runtime behind it.
Runtime* current = nullptr;
}

Runtime::Runtime(RuntimeConfig cfg) : cfg_(std::move(cfg)) {
    if (current) throw std::logic_error("rt::Runtime: only one runtime may exist at a time");
    if (cfg_.dataDir.empty()) cfg_.dataDir = defaultDataDir();
    if (cfg_.documentsDir.empty()) cfg_.documentsDir = defaultDocumentsDir();
    if (cfg_.assetsDir.empty()) cfg_.assetsDir = Resources::defaultAssetsDir();
    if (cfg_.seed) {
        seed_ = *cfg_.seed;
    } else {
        std::random_device entropy;
        seed_ = (uint64_t(entropy()) << 32) ^ uint64_t(entropy());
    }
    random_.seed(seed_);

    loop_ = std::make_unique<EventLoop>(cfg_.clock);
    Tween::attach(loop_.get());
    stage_ = std::make_shared<Stage>();
    resources_ = std::make_unique<Resources>(cfg_.assetsDir);
    resources_->setDecodeClipsAhead(cfg_.clock == EventLoop::ClockKind::Real);
    sound_ = cfg_.recordingSound ? makeRecordingSoundBackend(*loop_, cfg_.assetsDir.string())
                                 : makeDeferredDeviceSoundBackend(*loop_, cfg_.assetsDir.string());
    http_ = std::make_unique<HttpClient>(*loop_);
    files_ = std::make_unique<Files>(cfg_.documentsDir);
    stage_->buttons().toggleFullscreen = [this] { setFullscreen(!fullscreen_); };
    current = this;
}

void Runtime::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    // A window that cannot go fullscreen stays as it was, and so does the choice.
    if (applyFullscreen_ && !applyFullscreen_(on)) return;
    fullscreen_ = on;
    if (fullscreenSeen_) fullscreenSeen_(on);
}

Runtime::~Runtime() {
    // Services go before the loop they are registered with; tweens stop following this clock.
    http_.reset();
    sound_.reset();
    stage_.reset();
    // Detaches only if tweens still follow this loop, leaving another loop's attachment alone.
    if (Tween::attachedLoop() == loop_.get()) Tween::attach(nullptr);
    Tween::killAll();
    loop_.reset();
    // Cleared last, so get() still works while the services are being destroyed.
    if (current == this) current = nullptr;
}

Runtime& Runtime::get() {
    if (!current) throw std::logic_error("rt::Runtime::get(): no runtime exists");
    return *current;
}

bool Runtime::exists() { return current != nullptr; }

namespace {
bool webAddress(const std::string& url) {
    auto starts = [&](std::string_view scheme) {
        // Turns away a bare scheme with nothing after it.
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    // A control character could end the address early in the opener's hands.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return starts("http://") || starts("https://");
}
}  // namespace

double Runtime::random() { return unit_(random_); }

uint64_t Runtime::randomBits() { return random_(); }

void Runtime::reseed(uint64_t value) {
    random_.seed(value);
    unit_.reset();
}

void Runtime::openURL(const std::string& url) {
    // Only web addresses reach the browser: a file: or custom scheme could start anything.
    if (!webAddress(url)) {
        trace("openURL: not an http or https address, not opened");
        return;
    }
    // Recorded before opening is tried, so the list also holds addresses that recordUrls keeps
    // back or that fail to open.
    openedUrls_.push_back(url);
    if (cfg_.recordUrls) return;
#if defined(__EMSCRIPTEN__)
    // A new tab that cannot reach back into the game's page.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
#elif SDL_VERSION_ATLEAST(2, 0, 14)
    // SDL hands the address to the desktop's opener as one argument; no shell sees it.
    if (SDL_OpenURL(url.c_str()) != 0) trace("openURL: cannot open " + url + ": " + SDL_GetError());
#else
    trace("openURL: not supported here: " + url);
#endif
}

// Only asks the loop to stop; control returns to the caller.
void Runtime::exit() {
    exited_ = true;
    loop_->requestQuit();
}

void Runtime::collect() {
#ifndef __EMSCRIPTEN__  // a page's memory only grows
    // Hands free heap memory back to the system.
    malloc_trim(0);
#endif
}

void Runtime::trace(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

fs::path Runtime::defaultDataDir() {
    // SDL returns a string the caller must release with SDL_free, or null on failure, which leads
    // to the path under HOME.
    if (char* p = SDL_GetPrefPath("korim", "Plumeroc")) {
        fs::path dir(p);
        SDL_free(p);
        return dir;
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the path is relative to the working directory.
    return fs::path(home && *home ? home : ".") / ".local/share/korim/Plumeroc";
}

fs::path Runtime::defaultDocumentsDir() {
#ifdef __ANDROID__
    // The app's own external files folder: the installer can be handed a file there, and
    // writing it asks for no storage permission.
    if (const char* p = SDL_AndroidGetExternalStoragePath(); p && *p) return p;
#endif
    if (const char* d = std::getenv("XDG_DOCUMENTS_DIR"); d && *d) return d;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / "Documents";
}

}  // namespace rt
