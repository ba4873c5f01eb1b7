#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) running on its own thread inside a
// test. Each route answers with a canned response; the response can misbehave on purpose (cut
// short, no length, dripping slowly) to show how a client copes. One thread per connection.
// Subclasses may wrap the connection (TLS) by overriding the connection's hooks and url(); such a
// subclass calls stop() in its own destructor, so no hook runs on a half-destroyed object.

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct LoopbackResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    // Sends no Content-Length and ends the body by closing (a total the client cannot know).
    bool noContentLength = false;
    // Announces the whole body's length but closes after this many bytes (-1: send all).
    long cutAfter = -1;
    // Sends the body in pieces of dripBytes with dripMs between them (0: at once).
    size_t dripBytes = 0;
    int dripMs = 0;
};

class LoopbackServer {
  public:
    LoopbackServer();
    virtual ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void route(const std::string& path, LoopbackResponse r);
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    virtual std::string url(const std::string& path) const;
    // How many requests reached a path so far.
    int hits(const std::string& path) const;
    // A loopback port with nothing listening on it (bound, then closed).
    static int unusedPort();
    // Ends every connection and the thread (also done by the destructor).
    void stop();

  protected:
    // The connection's byte stream; a TLS server overrides these three.
    virtual bool startConnection(int fd) {
        (void)fd;
        return true;
    }
    virtual long readSome(int fd, char* buf, size_t n);
    virtual bool writeAll(int fd, const char* data, size_t n);
    virtual void endConnection(int fd) { (void)fd; }

  private:
    void acceptLoop();
    void serve(int fd);
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mu_;
    std::map<std::string, LoopbackResponse> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
    std::vector<int> openFds_;
};

}  // namespace testsupport
