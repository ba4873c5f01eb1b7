#include "runtime/Files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

Files::Files(fs::path documentsDir) : docs_(std::move(documentsDir)) {}

fs::path Files::resolve(const std::string& relative) const {
    if (relative.empty()) return {};
    fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
    fs::path norm = p.lexically_normal();
    for (const auto& part : norm)
        if (part == "..") return {};  // after normalising, any ".." left climbs out
    if (norm.empty() || norm == ".") return {};
    return docs_ / norm;
}

std::string Files::nativePath(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) return p.string();
    return abs.lexically_normal().string();
}

namespace {
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeFully(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
}  // namespace

bool Files::writeAtomic(const fs::path& target, const std::vector<uint8_t>& bytes,
                        std::string* error) {
    static std::atomic<unsigned> counter{0};
    fs::path dir = target.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    fs::path tmp = target;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create " + tmp.string());
    // The new content must be on disk before the rename makes it visible under the real name.
    if (!writeFully(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        fail(error, "cannot write " + tmp.string());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        fail(error, "cannot write " + tmp.string());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        fail(error, "cannot rename to " + target.string());
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::readAll(const fs::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace rt
