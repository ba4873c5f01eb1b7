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

}  // namespace rt
