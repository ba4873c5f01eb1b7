// The assets folder lookup: its order, what counts as an assets folder, the one line when none
// is found, and the current folder never being a place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "runtime/AssetsFolder.hpp"
#include "services_tmpdir.hpp"

namespace fs = std::filesystem;

namespace {

// A tree with an executable in games/ and every place the lookup may use, each holding a
// picture unless the case leaves it out.
struct Tree {
    ServicesTmpDir tmp;
    fs::path given() const { return tmp.path / "given"; }
    fs::path env() const { return tmp.path / "env"; }
    fs::path exe() const { return tmp.path / "usr/games/plumeroc"; }
    fs::path beside() const { return tmp.path / "usr/games/assets"; }
    fs::path installed() const { return tmp.path / "usr/share/plumeroc"; }
    static void fill(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "Logo.png") << "png";
    }
};

TEST(AssetsFolder, EachPlaceIsTriedInOrderAndTheFirstHoldingPicturesWins) {
    struct Case {
        const char* what;
        bool given, env, beside, installed;
        int expect;     // 0 given, 1 env, 2 beside, 3 installed, -1 none
        size_t passed;  // places the user named that were passed over (and said so)
    };
    const Case cases[] = {
        {"all present", true, true, true, true, 0, 0},
        {"an empty --assets-dir", false, true, true, true, 1, 1},
        {"build tree", false, false, true, true, 2, 2},
        {"installed tree", false, false, false, true, 3, 2},
        {"none", false, false, false, false, -1, 2},
    };
    for (const auto& c : cases) {
        Tree t;
        fs::create_directories(t.exe().parent_path());
        std::ofstream(t.exe()) << "elf";
        fs::create_directories(t.given());  // exists, but holds pictures only when filled
        if (c.given) Tree::fill(t.given());
        if (c.env) Tree::fill(t.env());
        if (c.beside) Tree::fill(t.beside());
        if (c.installed) Tree::fill(t.installed());
        rt::AssetsPlaces p{t.given(), t.env().string(), t.exe()};
        auto found = rt::findAssetsFolder(p);
        const fs::path want[] = {t.given(), t.env(), t.beside(), t.installed()};
        if (c.expect < 0) {
            EXPECT_TRUE(found.folder.empty()) << c.what;
            EXPECT_EQ(found.searched.size(), 4u) << c.what;
        } else {
            EXPECT_EQ(found.folder, want[c.expect]) << c.what;
            EXPECT_EQ(found.searched.size(), size_t(c.expect)) << c.what;
        }
        EXPECT_EQ(found.passedOver.size(), c.passed) << c.what;
    }
}

TEST(AssetsFolder, NoneFoundNamesEveryPlaceInOneLine) {
    Tree t;
    fs::create_directories(t.installed());  // a folder, but empty
    std::ofstream(t.installed() / "notes.txt") << "no pictures here";
    rt::AssetsPlaces p{t.given(), std::string(), t.exe()};
    auto found = rt::findAssetsFolder(p);
    ASSERT_TRUE(found.folder.empty());
    std::string line = found.failure();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    for (const auto& part :
         {"--assets-dir " + t.given().string() + " (no such folder)",
          std::string("$PLUMEROC_ASSETS (not set)"), t.beside().string() + " (no such folder)",
          t.installed().string() + " (holds no pictures)"})
        EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
}

TEST(AssetsFolder, TheCurrentFolderIsNeverAPlace) {
    Tree t;
    Tree::fill(t.tmp.path / "assets");
    Tree::fill(t.tmp.path / "share/plumeroc");
    fs::path before = fs::current_path();
    fs::current_path(t.tmp.path / "share");
    // An executable named without a folder (as argv[0] may be) leaves only the chosen places.
    auto found = rt::findAssetsFolder({{}, std::nullopt, "plumeroc"});
    fs::current_path(before);
    EXPECT_TRUE(found.folder.empty()) << found.folder;
    EXPECT_NE(found.failure().find("beside the executable (its folder is unknown)"),
              std::string::npos)
        << found.failure();
}

TEST(AssetsFolder, ARelativeChosenFolderIsTakenFromTheCurrentFolder) {
    Tree t;
    Tree::fill(t.tmp.path / "mine");
    fs::path before = fs::current_path();
    fs::current_path(t.tmp.path);
    auto found = rt::findAssetsFolder({"mine", std::nullopt, t.exe()});
    fs::current_path(before);
    EXPECT_EQ(found.folder, t.tmp.path / "mine");
}

TEST(AssetsFolder, ThisProcessFindsItsPlacesFromTheEnvironment) {
    auto p = rt::assetsPlaces("x");
    EXPECT_EQ(p.given, "x");
    EXPECT_TRUE(p.executable.is_absolute()) << p.executable;
    // The test runner sets $PLUMEROC_ASSETS to the build's assets.
    ASSERT_TRUE(p.env);
    EXPECT_EQ(rt::findAssetsFolder(rt::assetsPlaces()).folder, fs::path(*p.env));
}

}  // namespace
