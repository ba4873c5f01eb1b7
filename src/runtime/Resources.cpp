#include "runtime/Resources.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "runtime/AssetFile.hpp"
#include "runtime/AssetsFolder.hpp"
#include "runtime/PngRows.hpp"
#include "runtime/Renderer.hpp"

namespace fs = std::filesystem;

namespace rt {

namespace {
// Names come from game code, but a name that climbs out of the assets folder is never looked up.
bool safeName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::shared_ptr<Picture> standIn() {
    // Loud on purpose: a missing picture must be seen, not mistaken for transparent art.
    auto pic = Picture::create(16, 16, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pic->setPixel32(x, y, ((x / 4 + y / 4) % 2) ? 0xFF000000u : 0xFFFF00FFu);
    return pic;
}

std::shared_ptr<Picture> copyOf(const Picture& src) {
    auto pic = Picture::create(src.width(), src.height(), src.transparent());
    pic->copyPixels(src, src.rect(), Point{0, 0});
    return pic;
}

// Width and height from a PNG's header, without decoding it.
std::optional<std::pair<int, int>> pngSize(const fs::path& file) {
    unsigned char h[24];
    RWopsPtr in = asset::open(file.string());
    if (!in || SDL_RWread(in.get(), h, 1, sizeof h) != sizeof h) return std::nullopt;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(sig, sig + 8, h) || !std::equal(h + 12, h + 16, "IHDR")) return std::nullopt;
    auto be = [&](int at) {
        return int((unsigned(h[at]) << 24) | (unsigned(h[at + 1]) << 16) |
                   (unsigned(h[at + 2]) << 8) | h[at + 3]);
    };
    int w = be(16), ht = be(20);
    if (w <= 0 || ht <= 0) return std::nullopt;
    return std::pair{w, ht};
}
}  // namespace

Resources::Resources(fs::path assetsDir) : dir_(std::move(assetsDir)) {}

void Resources::reportMissing(const std::string& name) {
    if (missing_.insert(name).second)
        std::fprintf(stderr, "missing resource: %s (looked in %s)\n", name.c_str(),
                     dir_.string().c_str());
}

std::shared_ptr<Picture> Resources::decode(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return copyOf(*it->second);
    std::shared_ptr<Picture> pic;
    fs::path file = dir_ / (name + ".png");
    if (safeName(name) && asset::exists(file.string())) pic = loadPng(file.string());
    if (!pic) {
        reportMissing(name);
        pic = standIn();
    }
    return pic;
}

std::shared_ptr<Picture> Resources::picture(const std::string& name) {
    auto it = cache_.find(name);
    if (it == cache_.end()) it = cache_.emplace(name, decode(name)).first;
    // The copy is made when first read or drawn: art built ahead of its screen (a shop made
    // hidden at launch) is not held twice until it is shown.
    std::shared_ptr<const Picture> master = it->second;
    return Picture::deferred(master->width(), master->height(), [master](Picture& p) {
        p.copyPixels(*master, master->rect(), Point{0, 0});
    });
}

bool Resources::hasPicture(const std::string& name) const {
    if (missing_.count(name)) return false;
    if (cache_.count(name)) return true;
    return safeName(name) && asset::exists((dir_ / (name + ".png")).string());
}

std::shared_ptr<Clip> Resources::clip(const std::string& name) {
    int frames = 0;
    double fps = 0;
    if (safeName(name)) {
        // Two short lines: anything larger is no clip file of ours.
        auto bytes = asset::readAll((dir_ / (name + ".clip")).string(), 4096);
        std::istringstream in(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string key;
            ls >> key;
            if (key == "frames")
                ls >> frames;
            else if (key == "fps")
                ls >> fps;
        }
    }
    bool hadStrip = missing_.count(name) == 0 && hasPicture(name);
    if (frames <= 0 || !hadStrip) {
        if (hadStrip && missing_.insert(name).second)
            std::fprintf(stderr, "missing resource: %s.clip (frames N / fps F lines) in %s\n",
                         name.c_str(), dir_.string().c_str());
        else
            reportMissing(name);
        return std::make_shared<Clip>(std::vector<std::shared_ptr<Picture>>{standIn()}, 24);
    }
    if (decodeAhead_ && !cache_.count(name)) {
        // The frames' size comes from the file's header; the pixels follow from the decoder.
        fs::path file = dir_ / (name + ".png");
        if (auto size = pngSize(file); size && size->first / frames > 0) {
            int fw = size->first / frames, fh = size->second;
            auto future = std::async(std::launch::async, [file, frames, fw, fh] {
                // Row by row into the packed frames, so the strip is never held whole.
                Clip::Packer packer(frames, fw, fh);
                PngRows read = readPngRows(file.string(),
                                           [&](const uint32_t* px, int w) { packer.row(px, w); });
                std::shared_ptr<const Clip::Packed> packed;
                if (read == PngRows::Read) {
                    packed = packer.finish();
                } else if (read == PngRows::Failed) {
                    packed = Clip::pack(nullptr, frames, fw, fh);  // unreadable: clear frames
                } else {
                    auto strip = loadPng(file.string());
                    packed = Clip::pack(strip.get(), frames, fw, fh);
                }
                SDL_TLSCleanup();  // SDL keeps an error text per thread; this one is not SDL's own
                return packed;
            });
            return std::make_shared<Clip>(frames, fw, fh, fps > 0 ? fps : 24, future.share());
        }
    }
    auto strip = decode(name);
    int fw = strip->width() / frames;
    if (fw <= 0) {
        reportMissing(name);
        return std::make_shared<Clip>(std::vector<std::shared_ptr<Picture>>{standIn()}, 24);
    }
    std::promise<std::shared_ptr<const Clip::Packed>> ready;
    ready.set_value(Clip::pack(strip.get(), frames, fw, strip->height()));
    int fh = strip->height();
    return std::make_shared<Clip>(frames, fw, fh, fps > 0 ? fps : 24, ready.get_future().share());
}

fs::path Resources::defaultAssetsDir() {
#ifdef __ANDROID__
    // Names relative to the APK: SDL's file streams read them from the package's assets.
    return {};
#endif
    auto places = assetsPlaces();
    auto found = findAssetsFolder(places);
    if (!found.folder.empty()) return found.folder;
    // Programs check first (plumeroc stops with this line); here every resource will be missing.
    std::fprintf(stderr, "%s\n", found.failure().c_str());
    fs::path exeDir = places.executable.parent_path();
    return exeDir.is_absolute() ? exeDir / "assets" : fs::path("/nonexistent/plumeroc-assets");
}

}  // namespace rt
