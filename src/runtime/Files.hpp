#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rt {

class Files {
  public:
    explicit Files(std::filesystem::path documentsDir);
    const std::filesystem::path& documentsDirectory() const { return docs_; }
    // Resolves a relative path against the documents directory. Refuses (returns empty) a path
    // that is absolute or climbs out of it with "..".
    std::filesystem::path resolve(const std::string& relative) const;
    // The absolute platform path of a file.
    static std::string nativePath(const std::filesystem::path& p);
    // Writes the bytes to a temporary file beside the target, flushes it, then renames it into
    // place, creating missing folders. The target holds the old content or the whole new one.
    static bool writeAtomic(const std::filesystem::path& target, const std::vector<uint8_t>& bytes,
                            std::string* error = nullptr);
    static bool readAll(const std::filesystem::path& p, std::vector<uint8_t>& out);

  private:
    std::filesystem::path docs_;
};

// A file written piece by piece that appears under its name only when whole: the bytes go to a
// temporary file beside the target, and commit() flushes it and renames it into place. Dropped
// without a commit, the temporary file is removed and the target is as it was.
class AtomicFile {
  public:
    // Creates the temporary file (and missing folders); ok() false with error() on failure.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    bool write(const uint8_t* data, size_t n);
    // Flushes, renames into place and makes the rename durable. Once only.
    bool commit();

  private:
    bool fail(const std::string& what);
    std::filesystem::path target_, tmp_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace rt
