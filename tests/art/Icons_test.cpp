// The art tool's application icon: exact sizes, a transparent margin round the tile, a
// full-bleed maskable square, an SVG, and clear refusals of a bad size or an unwritable file.

#ifdef PLUMEROC_ARTGEN

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/Picture.hpp"
#include "runtime/Renderer.hpp"
#include "support/HeadlessRoot.hpp"

namespace {

struct Run {
    int code;
    std::string err;
};

Run artgen(const std::string& args, const TempDir& dir) {
    auto errPath = dir.path() / "stderr.txt";
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + PLUMEROC_ARTGEN + "' " + args +
                      " 2>'" + errPath.string() + "'";
    int status = std::system(cmd.c_str());
    std::ifstream e(errPath);
    std::stringstream err;
    err << e.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str()};
}

unsigned alpha(const rt::Picture& p, int x, int y) { return p.getPixel32(x, y) >> 24; }

TEST(Icons, TheTileHasItsSizeATransparentMarginAndAnOpaqueMiddle) {
    TempDir dir("plumeroc-icons");
    for (int size : {16, 48, 64, 128, 512}) {
        auto file = (dir.path() / ("tile-" + std::to_string(size) + ".png")).string();
        auto r = artgen("--icon " + std::to_string(size) + " '" + file + "'", dir);
        ASSERT_EQ(r.code, 0) << r.err;
        auto pic = rt::loadPng(file);
        ASSERT_TRUE(pic) << size;
        EXPECT_EQ(pic->width(), size);
        EXPECT_EQ(pic->height(), size);
        int e = size - 1, c = size / 2;
        for (auto [x, y] : {std::pair{0, 0}, {e, 0}, {0, e}, {e, e}})
            EXPECT_EQ(alpha(*pic, x, y), 0u) << size << " corner " << x << "," << y;
        EXPECT_EQ(alpha(*pic, c, c), 255u) << size;
        EXPECT_EQ(alpha(*pic, c, size / 8), 255u) << size;  // sky, inside the margin
    }
}

TEST(Icons, TheMaskableIconIsOpaqueToItsEdges) {
    TempDir dir("plumeroc-icons");
    auto file = (dir.path() / "maskable.png").string();
    auto r = artgen("--icon-maskable 192 '" + file + "'", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    auto pic = rt::loadPng(file);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 192);
    for (auto [x, y] : {std::pair{0, 0}, {191, 0}, {0, 191}, {191, 191}, {96, 0}})
        EXPECT_EQ(alpha(*pic, x, y), 255u) << x << "," << y;
    // Outside the central safe circle there is only scenery: sky at the top corners.
    EXPECT_EQ(pic->getPixel32(2, 2), pic->getPixel32(189, 2));
}

TEST(Icons, TheScalableIconIsAnSvgDocument) {
    TempDir dir("plumeroc-icons");
    auto file = dir.path() / "plumeroc.svg";
    auto r = artgen("--icon-svg '" + file.string() + "'", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    EXPECT_NE(text.str().find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(text.str().find("</svg>"), std::string::npos);
}

TEST(Icons, ABadSizeOrAnUnwritableFileIsRefusedWithOneLine) {
    TempDir dir("plumeroc-icons");
    auto out = "'" + (dir.path() / "x.png").string() + "'";
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"--icon 0 " + out, 2, "size from 16 to 4096"},
        {"--icon 15 " + out, 2, "size from 16 to 4096"},
        {"--icon 4097 " + out, 2, "size from 16 to 4096"},
        {"--icon-maskable 48px " + out, 2, "size from 16 to 4096"},
        {"--icon -48 " + out, 2, "size from 16 to 4096"},
        {"--icon 48", 2, "usage"},
        {"--icon-svg", 2, "usage"},
        {"--icon 48 '" + (dir.path() / "no/such/dir/x.png").string() + "'", 1, "cannot write"},
        {"--icon-svg '" + (dir.path() / "no/such/dir/x.svg").string() + "'", 1, "cannot write"},
    };
    for (const auto& c : cases) {
        auto r = artgen(c.args, dir);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png")) << c.args;
    }
}

}  // namespace

#endif
