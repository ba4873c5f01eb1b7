#include "support/LoopbackServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {
sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
}  // namespace

LoopbackServer::LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the system pick a free port; getsockname reads the choice back below.
    sockaddr_in a = loopback(0);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("LoopbackServer: cannot listen on 127.0.0.1");
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    // Only the first call does the work, so the destructor is harmless after an explicit stop().
    if (stopping_.exchange(true)) return;
    // Joined first: afterwards nothing adds to openFds_ or workers_, so the workers can be walked
    // without the lock.
    if (acceptor_.joinable()) acceptor_.join();
    {
        // The shutdown wakes workers blocked in recv. The lock must be released before the joins,
        // since a finishing worker takes it too.
        std::lock_guard<std::mutex> lock(mu_);
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    ::close(listenFd_);
}

void LoopbackServer::route(const std::string& path, LoopbackResponse r) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[path] = std::move(r);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int LoopbackServer::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);  // not listening: a connection there is refused
    return ntohs(a.sin_port);
}

long LoopbackServer::readSome(int fd, char* buf, size_t n) { return ::recv(fd, buf, n, 0); }

bool LoopbackServer::writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // send may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the process.
        ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

void LoopbackServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long stop() waits for this loop to notice the flag.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mu_);
        // Listed before its worker starts, so stop() can reach every connection that has a worker.
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd) {
    auto done = [&] {
        endConnection(fd);
        // Held through the close as well, so stop() cannot shut down a descriptor number that was
        // already closed and reused.
        std::lock_guard<std::mutex> lock(mu_);
        openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
        ::close(fd);
    };
    if (!startConnection(fd)) return done();
    std::string req;
    char buf[4096];
    // Reads up to the blank line that ends the head, or about 64 KiB; a request body is not waited
    // for.
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
        long n = readSome(fd, buf, sizeof buf);
        if (n <= 0) return done();
        req.append(buf, size_t(n));
    }
    // "GET /path HTTP/1.1"
    auto sp1 = req.find(' ');
    auto sp2 = req.find(' ', sp1 + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from 4: "/a". A
    // query string stays part of the path.
    std::string path = sp1 == std::string::npos ? "/" : req.substr(sp1 + 1, sp2 - sp1 - 1);
    LoopbackResponse r;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Counted before the lookup, so paths answered with 404 have hits too.
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end())
            r = it->second;
        else
            r = LoopbackResponse{404, "not found", "text/plain"};
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n" +
                       "Content-Type: " + r.contentType + "\r\nConnection: close\r\n";
    if (!r.noContentLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "\r\n";
    if (!writeAll(fd, head.data(), head.size())) return done();
    // The announced length stays that of the full body: with 100 bytes and cutAfter 40, the client
    // is promised 100 and gets 40. A negative cutAfter sends everything.
    size_t total = r.cutAfter >= 0 ? std::min(r.body.size(), size_t(r.cutAfter)) : r.body.size();
    // With 10 bytes and dripBytes 4 the writes are 4, 4 and 2, with a pause after the first two;
    // dripBytes 0 sends one piece.
    size_t piece = r.dripBytes ? r.dripBytes : std::max<size_t>(total, 1);
    for (size_t at = 0; at < total && !stopping_; at += piece) {
        if (!writeAll(fd, r.body.data() + at, std::min(piece, total - at))) break;
        // Sleeps in slices so that stop() never waits long for a slow route.
        for (int slept = 0; r.dripMs > 0 && at + piece < total && slept < r.dripMs && !stopping_;
             slept += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5, r.dripMs - slept)));
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read everything before the socket goes away.
    while (!stopping_ && readSome(fd, buf, sizeof buf) > 0) {
    }
    done();
}

}  // namespace testsupport
