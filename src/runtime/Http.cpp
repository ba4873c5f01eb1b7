// Downloads on libcurl's multi interface. The loop's poller calls curl_multi_perform (never
// waiting) and then delivers what happened: progress first, then completions and errors. Curl's
// own callbacks only collect bytes, so user callbacks never run inside curl and may close any
// download, their own included.

#include "runtime/Http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "runtime/EventLoop.hpp"
#include "runtime/SafeQuote.hpp"
#include "runtime/Scoped.hpp"
#include "runtime/SystemCerts.hpp"

namespace rt {

namespace {

std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool isSecurityCode(CURLcode rc) {
    switch (rc) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return true;
        default:
            return false;
    }
}

// The folder of trusted certificates this libcurl was built with (or Debian's), kept beside an
// added CA file so that both the system's authorities and the extra one are trusted.
std::string systemCaPath() {
    const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
    if (v && v->age >= CURLVERSION_SEVENTH && v->capath) return v->capath;
    std::error_code ec;
    if (std::filesystem::is_directory("/etc/ssl/certs", ec)) return "/etc/ssl/certs";
    return {};
}

}  // namespace

struct Transfer;

struct HttpCore : std::enable_shared_from_this<HttpCore> {
    EventLoop& loop;
    CURLM* multi = nullptr;
    ScopedPulse poller;
    std::map<CURL*, std::shared_ptr<Transfer>> running;
    std::string defaultCaFile;
    explicit HttpCore(EventLoop& l) : loop(l) {}
    void pump();
    void detach(Transfer& t);
};

struct Transfer : Download {
    std::weak_ptr<HttpCore> core;
    std::string url_;
    DownloadCallbacks cb;
    DownloadOptions opt;
    bool stream = false;
    CURL* easy = nullptr;
    bool closed = false;
    bool finished = false;
    bool capExceeded = false;
    std::vector<uint8_t> body;  // received and not yet handed to onData
    uint64_t received = 0;      // every byte so far
    uint64_t reported = 0;      // bytes already reported as progress
    double lastByteAt = 0;
    double startedAt = 0;    // on the loop's clock
    double windowStart = 0;  // the low-speed window now measured, and the bytes before it
    uint64_t windowBytes = 0;
    char errbuf[CURL_ERROR_SIZE] = {0};
    DelayedCall refusal;

    ~Transfer() override {
        if (easy) curl_easy_cleanup(easy);
    }

    void close() override {
        if (closed) return;
        closed = true;
        refusal.cancel();
        if (auto c = core.lock()) c->detach(*this);
        // Releases whatever the callbacks hold; a callback running now runs from a copy.
        cb = {};
    }
    bool running() const override { return !closed && !finished; }
    const std::string& url() const override { return url_; }

    // Finishes and delivers one last callback (from a copy, after the transfer is released).
    template <class F, class... A>
    void finish(F DownloadCallbacks::*which, A&&... args) {
        if (closed || finished) return;
        finished = true;
        refusal.cancel();
        auto fn = cb.*which;
        cb = {};
        auto c = core.lock();
        if (!c) return;  // the client is gone: nothing is delivered after it
        c->detach(*this);
        if (fn) fn(std::forward<A>(args)...);
    }

    // The address as messages quote it.
    std::string where() const { return safeQuote(url_); }

    // A deadline or minimum speed the transfer missed by now, or empty.
    std::string missedLimit(double now) {
        if (opt.totalTimeoutMs > 0 && now - startedAt > opt.totalTimeoutMs)
            return "download took longer than " + std::to_string(int(opt.totalTimeoutMs)) + " ms";
        if (opt.minBytesPerSecond > 0 && opt.lowSpeedWindowMs > 0 &&
            now - windowStart >= opt.lowSpeedWindowMs) {
            double rate = double(received - windowBytes) * 1000.0 / (now - windowStart);
            if (rate < opt.minBytesPerSecond)
                return "download too slow: under " + std::to_string(int(opt.minBytesPerSecond)) +
                       " bytes a second for " + std::to_string(int(opt.lowSpeedWindowMs)) + " ms";
            windowStart = now;
            windowBytes = received;
        }
        return {};
    }

    void deliverProgress() {
        if (closed || finished || !stream || received == reported) return;
        if (cb.onData && !body.empty()) {
            // Handed over from a buffer of its own, so the next bytes can arrive meanwhile.
            std::vector<uint8_t> piece;
            piece.swap(body);
            auto fn = cb.onData;
            fn(piece.data(), piece.size());
            if (closed || finished) return;
            piece.clear();
            body.swap(piece);  // keep the capacity for the next piece
        }
        reported = received;
        curl_off_t total = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        auto fn = cb.onProgress;
        if (fn) fn(double(reported), total > 0 ? double(total) : 0.0);
    }

    static size_t onData(char* data, size_t size, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t bytes = size * n;
        if (t->opt.maxBytes && t->received + bytes > t->opt.maxBytes) {
            t->capExceeded = true;
            return 0;  // aborts the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + bytes);
        t->received += bytes;
        if (auto c = t->core.lock()) t->lastByteAt = c->loop.now();
        return bytes;
    }
};

void HttpCore::detach(Transfer& t) {
    if (!t.easy) return;
    auto it = running.find(t.easy);
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    if (it != running.end()) running.erase(it);  // may drop the last reference: do it last
}

void HttpCore::pump() {
    if (running.empty()) return;
    auto keep = shared_from_this();  // a callback may destroy the client
    int still = 0;
    curl_multi_perform(multi, &still);

    std::vector<std::shared_ptr<Transfer>> snapshot;
    snapshot.reserve(running.size());
    for (auto& [e, t] : running) snapshot.push_back(t);
    for (auto& t : snapshot) t->deliverProgress();

    // Stalls, deadlines and speeds are measured on the loop's clock, so virtual time can show
    // them too.
    double now = loop.now();
    for (auto& t : snapshot) {
        if (t->closed || t->finished) continue;
        if (t->opt.stallTimeoutMs > 0 && now - t->lastByteAt > t->opt.stallTimeoutMs) {
            t->finish(&DownloadCallbacks::onIoError,
                      "download stalled: no data for " +
                          std::to_string(int(t->opt.stallTimeoutMs)) + " ms: " + t->where());
            continue;
        }
        std::string missed = t->missedLimit(now);
        if (!missed.empty()) t->finish(&DownloadCallbacks::onIoError, missed + ": " + t->where());
    }

    CURLMsg* msg;
    int left = 0;
    std::vector<std::pair<std::shared_ptr<Transfer>, CURLcode>> done;
    while ((msg = curl_multi_info_read(multi, &left))) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = running.find(msg->easy_handle);
        if (it != running.end()) done.emplace_back(it->second, msg->data.result);
    }
    for (auto& [t, rc] : done) {
        if (t->closed || t->finished) continue;
        t->deliverProgress();
        if (t->closed || t->finished) continue;
        long status = 0;
        if (t->easy) curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        std::string detail = safeQuote(t->errbuf[0] ? t->errbuf : curl_easy_strerror(rc));
        if (rc == CURLE_OK && status < 400) {
            std::vector<uint8_t> body = std::move(t->body);
            t->finish(&DownloadCallbacks::onComplete, body);
        } else if (isSecurityCode(rc)) {
            t->finish(&DownloadCallbacks::onSecurityError,
                      "security error: " + detail + ": " + t->where());
        } else if (rc == CURLE_UNSUPPORTED_PROTOCOL && t->opt.requireHttps) {
            t->finish(&DownloadCallbacks::onSecurityError,
                      "security error: redirected off https: " + t->where());
        } else if (t->capExceeded || rc == CURLE_FILESIZE_EXCEEDED) {
            t->finish(&DownloadCallbacks::onIoError, "download larger than " +
                                                         std::to_string(t->opt.maxBytes) +
                                                         " bytes: " + t->where());
        } else if (rc == CURLE_HTTP_RETURNED_ERROR || status >= 400) {
            t->finish(&DownloadCallbacks::onIoError,
                      "HTTP status " + std::to_string(status) + ": " + t->where());
        } else {
            t->finish(&DownloadCallbacks::onIoError,
                      "download failed: " + detail + ": " + t->where());
        }
    }
}

struct HttpClient::Impl {
    std::shared_ptr<HttpCore> core;
};

HttpClient::HttpClient(EventLoop& loop) : impl_(std::make_unique<Impl>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->core = std::make_shared<HttpCore>(loop);
    impl_->core->multi = curl_multi_init();
    std::weak_ptr<HttpCore> weak = impl_->core;
    impl_->core->poller = loop.addPoller([weak](double) {
        if (auto c = weak.lock()) c->pump();
    });
}

HttpClient::~HttpClient() {
    auto& core = impl_->core;
    // The core outlives its client while a transfer still holds it: its poller ends now.
    core->poller.remove();
    auto transfers = core->running;
    for (auto& [e, t] : transfers) t->close();
    curl_multi_cleanup(core->multi);
    core->multi = nullptr;
}

int HttpClient::active() const { return int(impl_->core->running.size()); }

void HttpClient::setDefaultCaFile(const std::string& f) { impl_->core->defaultCaFile = f; }

namespace {

std::shared_ptr<Download> start(const std::shared_ptr<HttpCore>& core, const std::string& url,
                                DownloadCallbacks cb, DownloadOptions opt, bool stream) {
    auto t = std::make_shared<Transfer>();
    t->core = core;
    t->url_ = url;
    t->cb = std::move(cb);
    t->opt = std::move(opt);
    t->stream = stream;
    if (t->opt.caFile.empty()) t->opt.caFile = core->defaultCaFile;

    // Refusals are reported on a later turn, never from inside this call.
    auto refuse = [&](std::string why) {
        // The loop keeps the transfer until then, even if the caller drops its handle.
        t->refusal = core->loop.callLater(
            0, [t, why] { t->finish(&DownloadCallbacks::onSecurityError, why); });
        return t;
    };
    std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https")
        return refuse("security error: only http and https addresses: " + t->where());
    if (t->opt.requireHttps && scheme != "https")
        return refuse("security error: https required: " + t->where());

    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, t->opt.requireHttps ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->opt.requireHttps ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t->opt.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, t->opt.caFile.c_str());
        static const std::string capath = systemCaPath();
        if (!capath.empty()) curl_easy_setopt(e, CURLOPT_CAPATH, capath.c_str());
    }
#ifdef __ANDROID__
    else {
        // No folder of the system's that OpenSSL can search: its authorities, in memory.
        static const std::string bundle = systemCaBundle();
        curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_NOCOPY};
        if (!bundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
#endif
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1.0, t->opt.connectTimeoutMs)));
    if (t->opt.maxBytes)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->opt.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Plumeroc/1.0");
    t->lastByteAt = t->startedAt = t->windowStart = core->loop.now();
    if (curl_multi_add_handle(core->multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t->easy = nullptr;
        t->refusal = core->loop.callLater(0, [t] {
            t->finish(&DownloadCallbacks::onIoError, "cannot start download: " + t->where());
        });
        return t;
    }
    core->running.emplace(e, t);
    return t;
}

}  // namespace

std::shared_ptr<Download> HttpClient::loadText(const std::string& url, DownloadCallbacks cb,
                                               DownloadOptions opt) {
    return start(impl_->core, url, std::move(cb), std::move(opt), false);
}

std::shared_ptr<Download> HttpClient::stream(const std::string& url, DownloadCallbacks cb,
                                             DownloadOptions opt) {
    return start(impl_->core, url, std::move(cb), std::move(opt), true);
}

}  // namespace rt
