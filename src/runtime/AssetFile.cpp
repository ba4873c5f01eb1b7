#include "runtime/AssetFile.hpp"

#include <SDL.h>
#include <sys/stat.h>

namespace rt {
void RWopsCloser::operator()(SDL_RWops* rw) const {
    if (rw) SDL_RWclose(rw);
}
}  // namespace rt

namespace rt::asset {

namespace {
// SDL opens a directory on some systems and then fails its reads: refuse it up front where the
// asset is a plain file (on Android the name may be inside the APK, which stat cannot see).
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

RWopsPtr open(const std::string& path, std::string* why) {
    if (isDirectory(path)) {
        if (why) *why = "is a directory";
        return nullptr;
    }
    RWopsPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    // A stream that cannot give its first byte is no asset (an empty file, a broken entry).
    uint8_t first = 0;
    if (SDL_RWread(rw.get(), &first, 1, 1) != 1 || SDL_RWseek(rw.get(), 0, RW_SEEK_SET) != 0) {
        if (why) *why = "is empty or cannot be read";
        return nullptr;
    }
    return rw;
}

bool exists(const std::string& path) { return open(path) != nullptr; }

std::optional<std::vector<uint8_t>> readAll(const std::string& path, size_t maxBytes,
                                            std::string* why) {
    RWopsPtr rw = open(path, why);
    if (!rw) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buf[16384];
    for (;;) {
        size_t got = SDL_RWread(rw.get(), buf, 1, sizeof buf);
        if (got == 0) break;
        if (bytes.size() + got > maxBytes) {
            if (why) *why = "is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buf, buf + got);
    }
    return bytes;
}

}  // namespace rt::asset
