/*
 * Resolves relative paths under a documents folder, reads whole files and replaces files
 * atomically. An AtomicFile goes from its constructor through write() calls to commit(). Its state
 * lies in two members: fd_ is non-negative while writing is possible, and tmp_ is non-empty while
 * a temporary file is left to remove. After a failure or a commit, further write() and commit()
 * calls return false.
 */
#include "runtime/Files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace rt {

Files::Files(fs::path documentsDir) : docs_(std::move(documentsDir)) {}

fs::path Files::resolve(const std::string& relative) const {
    if (relative.empty()) return {};
    fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
    // Works on the text alone: "a/../b" becomes "b" and is accepted, while "a/../../b" becomes
    // "../b" and is refused.
    fs::path norm = p.lexically_normal();
    for (const auto& part : norm)
        if (part == "..") return {};  // after normalising, any ".." left climbs out
    // A path such as "a/.." normalises to ".", the documents folder itself, which is not a file to
    // hand out.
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
bool writeFully(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        // write() may take fewer bytes than asked, so the loop continues with the rest; a call
        // interrupted by a signal is repeated.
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

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
    static std::atomic<unsigned> counter{0};
    fs::path dir = target_.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error_ = "cannot create " + dir.string() + ": " + ec.message();
            return;
        }
    }
    tmp_ = target_;
    // The process id and the counter keep names apart between processes and between objects. The
    // file sits beside the target because a rename cannot cross file systems.
    tmp_ += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot create " + tmp_.string() + ": " + std::strerror(errno);
        // Nothing was created, so the destructor must not unlink a file of that name belonging to
        // someone else.
        tmp_.clear();
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

bool AtomicFile::fail(const std::string& what) {
    // Reads errno before close() and unlink(), which may change it.
    error_ = what + ": " + std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
    return false;
}

bool AtomicFile::write(const uint8_t* data, size_t n) {
    if (fd_ < 0) return false;
    return writeFully(fd_, data, n) || fail("cannot write " + tmp_.string());
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    // The new content must be on disk before the rename makes it visible under the real name.
    if (::fsync(fd_) != 0) return fail("cannot write " + tmp_.string());
    // Given up before closing, so that fail() does not close the same descriptor twice when
    // close() reports an error.
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return fail("cannot write " + tmp_.string());
    if (::rename(tmp_.c_str(), target_.c_str()) != 0)
        return fail("cannot rename to " + target_.string());
    // The temporary name no longer exists, so the destructor has nothing to unlink.
    tmp_.clear();
    // Make the rename itself durable.
    fs::path dir = target_.parent_path();
    // A bare file name has no parent path; its folder is the current one. The new content is
    // already in place, so failing here does not change the result.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::writeAtomic(const fs::path& target, const std::vector<uint8_t>& bytes,
                        std::string* error) {
    AtomicFile f(target);
    // Stops at the first step that fails, leaving that step's message in f.error().
    bool done = f.ok() && f.write(bytes.data(), bytes.size()) && f.commit();
    if (!done && error) *error = f.error();
    return done;
}

bool Files::readAll(const fs::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    // out is left untouched when the file cannot be opened; otherwise its old content is replaced,
    // and an empty file gives an empty vector and true.
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace rt
