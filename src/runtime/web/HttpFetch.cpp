// Downloads in the browser, over its fetch (emscripten's fetch API). The browser calls back
// between frames; each call only records what happened, and the loop delivers it on its next
// turn, so user callbacks never run inside the browser's and may close any download, their own
// included. The browser verifies certificates itself and tells the page nothing about why a
// request failed: a refused certificate is an I/O error here.

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "runtime/EventLoop.hpp"
#include "runtime/Http.hpp"
#include "runtime/SafeQuote.hpp"
#include "runtime/Scoped.hpp"

namespace rt {

namespace {

bool isHttps(const std::string& url) {
    if (url.size() < 8) return false;
    std::string s = url.substr(0, 8);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s == "https://";
}

class FetchDownload;
// The browser's callbacks carry a number, not a pointer: a download may be gone by then.
std::map<uintptr_t, std::weak_ptr<FetchDownload>>& live() {
    static std::map<uintptr_t, std::weak_ptr<FetchDownload>> m;
    return m;
}
uintptr_t nextId = 1;

class FetchDownload : public Download, public std::enable_shared_from_this<FetchDownload> {
  public:
    FetchDownload(EventLoop& loop, std::string url, DownloadCallbacks cb, DownloadOptions opt,
                  bool streamed)
        : loop_(loop),
          url_(std::move(url)),
          cb_(std::move(cb)),
          opt_(std::move(opt)),
          streamed_(streamed) {}
    ~FetchDownload() override { close(); }

    void start() {
        running_ = true;
        if (opt_.requireHttps && !isHttps(url_)) {
            finishLater(
                [this] { fail(false, "refused: not an https address: " + safeQuote(url_)); });
            return;
        }
        id_ = nextId++;
        live()[id_] = weak_from_this();
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.userData = reinterpret_cast<void*>(id_);
        attr.onsuccess = &FetchDownload::onSuccess;
        attr.onerror = &FetchDownload::onError;
        attr.onprogress = &FetchDownload::onProgressCb;
        lastByteAt_ = startedAt_ = windowStart_ = loop_.now();
        fetch_ = emscripten_fetch(&attr, url_.c_str());
        if (opt_.stallTimeoutMs > 0 || opt_.connectTimeoutMs > 0 || opt_.totalTimeoutMs > 0 ||
            opt_.minBytesPerSecond > 0)
            watch_ = loop_.addPoller([this](double now) { watch(now); });
    }

    void close() override {
        running_ = false;
        pending_.cancel();
        // A closed fetch may still be held by its owner: its watch ends now.
        watch_.remove();
        live().erase(id_);
        if (fetch_) {
            // Closing a running fetch calls its onerror before returning: it finds no download.
            emscripten_fetch_t* f = fetch_;
            fetch_ = nullptr;
            emscripten_fetch_close(f);
        }
    }
    bool running() const override { return running_; }
    const std::string& url() const override { return url_; }

  private:
    static std::shared_ptr<FetchDownload> of(emscripten_fetch_t* f) {
        auto it = live().find(reinterpret_cast<uintptr_t>(f->userData));
        return it == live().end() ? nullptr : it->second.lock();
    }
    static void onSuccess(emscripten_fetch_t* f) {
        auto d = of(f);
        if (!d) return;
        std::vector<uint8_t> body(f->data, f->data + f->numBytes);
        d->finishLater([d, body = std::move(body)] {
            if (d->opt_.maxBytes > 0 && body.size() > d->opt_.maxBytes)
                return d->fail(true, "too large: " + safeQuote(d->url_));
            // The browser hands the bytes over at the end: a taker of pieces gets them as one.
            bool taken = d->streamed_ && d->cb_.onData;
            if (taken) d->cb_.onData(body.data(), body.size());
            if (!d->running_) return;
            if (d->streamed_ && d->cb_.onProgress)
                d->cb_.onProgress(double(body.size()), double(body.size()));
            if (!d->running_) return;
            auto done = d->cb_.onComplete;
            d->close();
            if (done) done(taken ? std::vector<uint8_t>() : body);
        });
    }
    static void onError(emscripten_fetch_t* f) {
        auto d = of(f);
        if (!d) return;
        std::string why = f->status ? "HTTP " + std::to_string(f->status) : "cannot reach";
        d->finishLater([d, why] { d->fail(true, why + ": " + safeQuote(d->url_)); });
    }
    static void onProgressCb(emscripten_fetch_t* f) {
        auto d = of(f);
        if (!d) return;
        double loaded = double(f->dataOffset + f->numBytes), total = double(f->totalBytes);
        d->lastByteAt_ = d->loop_.now();
        d->gotBytes_ = true;
        d->loaded_ = loaded;
        if (d->opt_.maxBytes > 0 && loaded > double(d->opt_.maxBytes)) {
            d->finishLater([d] { d->fail(true, "too large: " + safeQuote(d->url_)); });
            return;
        }
        // Progress counts bytes handed over; a taker of pieces has none until the end.
        if (d->streamed_ && d->cb_.onProgress && !d->cb_.onData)
            d->loop_.callLater(0, [w = d->weak_from_this(), loaded, total] {
                auto self = w.lock();
                if (self && self->running_ && self->cb_.onProgress)
                    self->cb_.onProgress(loaded, total);
            });
    }

    void watch(double now) {
        if (!running_ || pending_.pending()) return;
        double limit = gotBytes_ ? opt_.stallTimeoutMs : opt_.connectTimeoutMs;
        if (limit > 0 && now - lastByteAt_ > limit) {
            finishLater([this] { fail(true, "timed out: " + safeQuote(url_)); });
            return;
        }
        // The whole transfer's deadline, and its least average speed over each window.
        if (opt_.totalTimeoutMs > 0 && now - startedAt_ > opt_.totalTimeoutMs) {
            finishLater([this] { fail(true, "took too long: " + safeQuote(url_)); });
            return;
        }
        if (opt_.minBytesPerSecond > 0 && opt_.lowSpeedWindowMs > 0 &&
            now - windowStart_ >= opt_.lowSpeedWindowMs) {
            if ((loaded_ - windowBytes_) * 1000.0 / (now - windowStart_) < opt_.minBytesPerSecond) {
                finishLater([this] { fail(true, "too slow: " + safeQuote(url_)); });
                return;
            }
            windowStart_ = now;
            windowBytes_ = loaded_;
        }
    }
    // The outcome goes out on the loop's next turn; progress already queued goes first.
    void finishLater(std::function<void()> fn) {
        if (fetch_) {
            emscripten_fetch_t* f = fetch_;
            fetch_ = nullptr;
            live().erase(id_);
            // Not from inside the browser's own callback: the fetch is freed on the next turn.
            loop_.callLater(0, [f] { emscripten_fetch_close(f); });
        }
        pending_ = loop_.callLater(0, std::move(fn));
    }
    void fail(bool io, const std::string& message) {
        if (!running_) return;
        auto cb = io ? cb_.onIoError : cb_.onSecurityError;
        close();
        if (cb) cb(message);
    }

    EventLoop& loop_;
    std::string url_;
    DownloadCallbacks cb_;
    DownloadOptions opt_;
    bool streamed_;
    bool running_ = false;
    bool gotBytes_ = false;
    uintptr_t id_ = 0;
    emscripten_fetch_t* fetch_ = nullptr;
    double lastByteAt_ = 0;
    double startedAt_ = 0, windowStart_ = 0;  // on the loop's clock
    double loaded_ = 0, windowBytes_ = 0;
    DelayedCall pending_;
    ScopedPulse watch_;
};

}  // namespace

struct HttpClient::Impl {
    EventLoop& loop;
    std::vector<std::weak_ptr<FetchDownload>> downloads;

    std::shared_ptr<Download> start(const std::string& url, DownloadCallbacks cb,
                                    DownloadOptions opt, bool streamed) {
        auto d =
            std::make_shared<FetchDownload>(loop, url, std::move(cb), std::move(opt), streamed);
        downloads.push_back(d);
        d->start();
        return d;
    }
};

HttpClient::HttpClient(EventLoop& loop) : impl_(std::make_unique<Impl>(Impl{loop, {}})) {}

HttpClient::~HttpClient() {
    for (auto& w : impl_->downloads)
        if (auto d = w.lock()) d->close();
}

std::shared_ptr<Download> HttpClient::loadText(const std::string& url, DownloadCallbacks cb,
                                               DownloadOptions opt) {
    return impl_->start(url, std::move(cb), std::move(opt), false);
}

std::shared_ptr<Download> HttpClient::stream(const std::string& url, DownloadCallbacks cb,
                                             DownloadOptions opt) {
    return impl_->start(url, std::move(cb), std::move(opt), true);
}

int HttpClient::active() const {
    int n = 0;
    auto& v = impl_->downloads;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& w) { return w.expired(); }), v.end());
    for (auto& w : v)
        if (auto d = w.lock(); d && d->running()) ++n;
    return n;
}

// The browser trusts the certificate authorities it trusts; a page cannot add one.
void HttpClient::setDefaultCaFile(const std::string&) {}

}  // namespace rt
