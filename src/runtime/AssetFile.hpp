#pragma once
// The one way the game reads its assets: through SDL's file streams. SDL_RWFromFile reads a file
// on the desktop and in the page's preloaded file system, and an asset packed inside the APK on
// Android, where a relative name is looked up among the package's assets. So no asset is read
// with a file system call that would miss it there, and "exists" means "opens and gives a byte"
// (an APK asset has no directory entry to stat).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_RWops;

namespace rt {

struct RWopsCloser {
    void operator()(SDL_RWops* rw) const;
};
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsCloser>;

namespace asset {

// An open stream on the asset, or null (why, when given, says what went wrong). A directory or
// an empty file is no asset.
RWopsPtr open(const std::string& path, std::string* why = nullptr);
// Whether the asset opens and holds at least one byte.
bool exists(const std::string& path);
// The whole asset, refused (nullopt, with why) when missing or larger than maxBytes.
std::optional<std::vector<uint8_t>> readAll(const std::string& path, size_t maxBytes,
                                            std::string* why = nullptr);

}  // namespace asset
}  // namespace rt
