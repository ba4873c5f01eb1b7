#include "runtime/AssetsFolder.hpp"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace rt {

namespace {

// Empty when `dir` can serve as the assets folder, else why not.
std::string unfit(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "no such folder";
    if (!fs::is_directory(dir, ec)) return "not a folder";
    fs::directory_iterator it(dir, ec), end;
    if (ec) return "cannot be read: " + ec.message();
    for (; it != end; it.increment(ec)) {
        if (ec) return "cannot be read: " + ec.message();
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) return "";
    }
    return "holds no pictures";
}

}  // namespace

std::string AssetsSearch::failure() const {
    std::string s = "no assets folder found; looked in:";
    for (size_t i = 0; i < searched.size(); ++i) s += (i ? "; " : " ") + searched[i];
    return s;
}

AssetsPlaces assetsPlaces(const fs::path& given) {
    AssetsPlaces p;
    p.given = given;
    if (const char* env = std::getenv("PLUMEROC_ASSETS")) p.env = env;
    std::error_code ec;
    p.executable = fs::read_symlink("/proc/self/exe", ec);
    return p;
}

AssetsSearch findAssetsFolder(const AssetsPlaces& places) {
    struct Place {
        std::string what;
        fs::path dir;
        std::string skip;     // non-empty: not tried, and why
        bool chosen = false;  // named by the user: passing it over is said
    };
    std::vector<Place> order;
    if (!places.given.empty()) order.push_back({"--assets-dir", places.given, "", true});
    if (places.env && !places.env->empty())
        order.push_back({"$PLUMEROC_ASSETS", *places.env, "", true});
    else
        order.push_back({"$PLUMEROC_ASSETS", {}, "not set"});
    // Only an absolute executable folder is a place of its own; the current folder is not one.
    fs::path exeDir = places.executable.parent_path();
    if (exeDir.is_absolute()) {
        order.push_back({"beside the executable", exeDir / "assets"});
        order.push_back({"the installed tree", (exeDir / "../share/plumeroc").lexically_normal()});
    } else {
        order.push_back({"beside the executable", {}, "its folder is unknown"});
    }
    AssetsSearch s;
    for (const auto& p : order) {
        if (!p.skip.empty()) {
            s.searched.push_back(p.what + " (" + p.skip + ")");
            continue;
        }
        // A folder named by the user is taken from where they are.
        std::error_code ec;
        fs::path dir = fs::absolute(p.dir, ec);
        if (ec) dir = p.dir;
        std::string why = unfit(dir);
        if (why.empty()) {
            s.folder = dir;
            return s;
        }
        std::string line = p.what + " " + dir.string() + " (" + why + ")";
        s.searched.push_back(line);
        if (p.chosen) s.passedOver.push_back(line);
    }
    return s;
}

}  // namespace rt
