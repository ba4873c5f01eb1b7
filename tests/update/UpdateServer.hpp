#pragma once
// Loopback servers for the update tests: a small python3 server (serve.py beside this file),
// plain or TLS with a throwaway certificate authority made by the openssl CLI at test time.
// Bound to 127.0.0.1 only; each test starts its own and it dies with the object.

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A certificate authority and a server certificate for 127.0.0.1, made once per test process.
struct TestCerts {
    std::filesystem::path caFile, certFile, keyFile;
    // nullptr when openssl failed (the reason is on stderr).
    static const TestCerts* get();
};

class UpdateServer {
  public:
    explicit UpdateServer(bool tls);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    // The address of a path on this server ("/x" -> "https://127.0.0.1:PORT/x").
    std::string url(const std::string& path) const;

    // What a path serves (see serve.py); takes effect at the next request.
    void route(const std::string& path, nlohmann::json reply);
    // A path serving these bytes, with the given extra settings.
    void file(const std::string& path, const std::string& bytes,
              nlohmann::json extra = nlohmann::json::object());

    // The paths asked of this server so far, in order.
    std::vector<std::string> requests() const;

    // A descriptor offering a version and a package address (no url element when empty).
    static std::string descriptor(const std::string& version, const std::string& packageUrl);

    // An https address on which nothing listens (connections are refused).
    static std::string refusedUrl(const std::string& path);

  private:
    void save();
    bool tls_;
    std::filesystem::path dir_;
    nlohmann::json routes_ = nlohmann::json::object();
    pid_t pid_ = -1;
    int port_ = 0;
};
