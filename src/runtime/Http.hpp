#pragma once
// Text and streamed byte downloads over libcurl's multi interface, pumped by the event loop
// (never blocking it). Every callback runs on the loop's thread, one at a time; after close()
// none runs again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class EventLoop;

struct DownloadOptions {
    // Refuse any address that is not https:// (reported as a security error, nothing fetched).
    bool requireHttps = false;
    // Extra certificate authority file (a local test server); certificates are always verified.
    std::string caFile;
    // Abort with an I/O error past this many bytes (0: no cap).
    uint64_t maxBytes = 0;
    // Abort with an I/O error when no byte arrives for this long (0: never).
    double stallTimeoutMs = 0;
    // Abort with an I/O error when the whole transfer takes longer than this (0: never): a
    // server trickling a byte now and then never counts as stalled.
    double totalTimeoutMs = 0;
    // Abort with an I/O error when fewer than this many bytes a second arrive on average over
    // any lowSpeedWindowMs (0: no minimum).
    double minBytesPerSecond = 0;
    double lowSpeedWindowMs = 30000;
    // Connection timeout.
    double connectTimeoutMs = 15000;
};

struct DownloadCallbacks {
    // Completion: the whole body (text downloads and stream downloads alike), or nothing when
    // onData took the bytes.
    std::function<void(const std::vector<uint8_t>& body)> onComplete;
    // A stream download's bytes as they arrive, in order, each piece once, before the progress
    // report that counts it. When set, the download keeps none of them (it may close itself).
    std::function<void(const uint8_t* data, size_t n)> onData;
    // Progress of a stream download: bytes so far and the total (0 when the server gave none).
    std::function<void(double loaded, double total)> onProgress;
    // Input/output error: connection refused, HTTP status >= 400, body cut short, cap, stall,
    // deadline, too slow. Messages quote the address and the server's words cut and escaped.
    std::function<void(const std::string& message)> onIoError;
    // Security error: refused by a rule (https required) or the TLS peer failed verification.
    std::function<void(const std::string& message)> onSecurityError;
};

class Download {
  public:
    virtual ~Download() = default;
    // Stops the transfer; harmless when already finished. No callback runs after it.
    virtual void close() = 0;
    virtual bool running() const = 0;
    virtual const std::string& url() const = 0;
};

class HttpClient {
  public:
    explicit HttpClient(EventLoop& loop);
    ~HttpClient();
    // A text download (the body is delivered whole).
    std::shared_ptr<Download> loadText(const std::string& url, DownloadCallbacks cb,
                                       DownloadOptions opt = {});
    // A streamed byte download reporting progress as bytes arrive.
    std::shared_ptr<Download> stream(const std::string& url, DownloadCallbacks cb,
                                     DownloadOptions opt = {});
    // Number of transfers still running.
    int active() const;
    // Options applied to every download on top of its own (the --ca-file of the executable).
    void setDefaultCaFile(const std::string& f);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
