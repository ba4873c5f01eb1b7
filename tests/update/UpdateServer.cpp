/*
 * Gives the update tests a python3 web server on the loopback address, plain or TLS, and the
 * certificates its TLS form needs. The constructor writes an empty route table into a temporary
 * folder, forks the server and reads its port from the child's first output line; a step that
 * fails leaves the port at 0, which ok() reports. From then on the two processes talk through
 * files: route() and file() rewrite the table, and requests() reads back the list kept beside it.
 * TLS servers share one certificate set, made on first use and deleted when the test process
 * exits.
 */
#include "update/UpdateServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#ifndef PLUMEROC_SOURCE_DIR
#define PLUMEROC_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;

namespace {

fs::path makeTempDir(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp writes the chosen name over the six X's, hence the writable, null-terminated copy.
    // On failure the result is an empty path, which the callers test for.
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

bool run(const std::string& cmd) {
    int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    if (rc != 0) std::cerr << "update tests: command failed: " << cmd << std::endl;
    return rc == 0;
}

struct CertStore {
    TestCerts certs;
    fs::path dir;
    bool ok = false;
    CertStore() {
        dir = makeTempDir("plumeroc-certs");
        if (dir.empty()) return;
        std::string d = dir.string();
        std::ofstream(dir / "ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                       << "basicConstraints=CA:FALSE\n";
        std::ofstream(dir / "ca.cnf")
            << "[req]\ndistinguished_name=dn\n[dn]\n[ext]\n"
            << "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
            << "subjectKeyIdentifier=hash\n";
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // The order matters: the authority's key and certificate must exist before they can sign
        // the server's request, and && stops at the first command that fails.
        ok = run("openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d +
                 "/ca.pem -days 2 -subj /CN=PlumerocTestCA -config " + d +
                 "/ca.cnf -extensions ext") &&
             run("openssl req" + ec + " -keyout " + d + "/srv.key -out " + d +
                 "/srv.csr -subj /CN=127.0.0.1") &&
             run("openssl x509 -req -in " + d + "/srv.csr -CA " + d + "/ca.pem -CAkey " + d +
                 "/ca.key -CAcreateserial -out " + d + "/srv.pem -days 2 -extfile " + d +
                 "/ext.cnf");
        certs.caFile = dir / "ca.pem";
        certs.certFile = dir / "srv.pem";
        certs.keyFile = dir / "srv.key";
    }
    ~CertStore() {
        std::error_code e;
        if (!dir.empty()) fs::remove_all(dir, e);
    }
};

}  // namespace

const TestCerts* TestCerts::get() {
    // Built on the first call and kept for the process, so the openssl steps are tried once, even
    // when they fail.
    static CertStore store;
    return store.ok ? &store.certs : nullptr;
}

UpdateServer::UpdateServer(bool tls) : tls_(tls) {
    dir_ = makeTempDir("plumeroc-serve");
    if (dir_.empty()) return;
    save();
    std::vector<std::string> args = {"python3",
                                     std::string(PLUMEROC_SOURCE_DIR) + "/tests/update/serve.py",
                                     (dir_ / "routes.json").string()};
    if (tls) {
        auto* c = TestCerts::get();
        if (!c) return;
        args.insert(args.end(), {"--tls", c->certFile.string(), c->keyFile.string()});
    }
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        // Reached only if exec fails. _exit skips the static destructors, so the child cannot
        // delete the certificate folder its parent is still using.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early shows up as end of input instead
    // of a wait for the timeout.
    close(out[1]);
    // The first line is the port; give the interpreter a few seconds to start.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[64];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, size_t(n));
    }
    close(out[0]);
    // "43121\n" gives 43121, while no output at all gives 0 and so a server that is not ok().
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) std::cerr << "update tests: the loopback server did not start" << std::endl;
}

UpdateServer::~UpdateServer() {
    // pid_ is -1 when nothing was forked, and kill(-1) would signal every process this user may
    // signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code e;
    if (!dir_.empty()) fs::remove_all(dir_, e);
}

std::string UpdateServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void UpdateServer::save() {
    auto tmp = dir_ / "routes.json.tmp";
    std::ofstream(tmp) << routes_.dump();
    // The stream above is a temporary, closed before this rename, which swaps the whole file in
    // one step; a reader finds the old table or the new one, never half.
    fs::rename(tmp, dir_ / "routes.json");
}

void UpdateServer::route(const std::string& path, nlohmann::json reply) {
    routes_[path] = std::move(reply);
    save();
}

void UpdateServer::file(const std::string& path, const std::string& bytes, nlohmann::json extra) {
    auto f = dir_ / ("body" + std::to_string(routes_.size()));
    std::ofstream(f, std::ios::binary) << bytes;
    extra["body_file"] = f.string();
    route(path, std::move(extra));
}

std::vector<std::string> UpdateServer::requests() const {
    std::vector<std::string> out;
    std::ifstream f(dir_ / "routes.json.requests");
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}

std::string UpdateServer::descriptor(const std::string& version, const std::string& packageUrl) {
    std::string apk = "<apk version=\"" + version + "\">";
    if (!packageUrl.empty()) apk += "<url>" + packageUrl + "</url>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<update>" + apk + "</apk></update>\n";
}

std::string UpdateServer::refusedUrl(const std::string& path) {
    // Bind a port, then free it: nothing listens there for the moment of the test.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 9;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) close(s);
    return "https://127.0.0.1:" + std::to_string(port) + path;
}
