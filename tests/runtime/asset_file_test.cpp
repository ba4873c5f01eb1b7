// The one asset reader: what it refuses, and that it reads every asset of the build as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/AssetFile.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Resources.hpp"

namespace fs = std::filesystem;
using namespace rt;

namespace {
std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("plumeroc-asset-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}
}  // namespace

TEST(AssetFile, EveryAssetOfTheBuildReadsAsItsBytesTwice) {
    fs::path dir = PLUMEROC_TEST_ASSETS;
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.file_size() == 0) continue;
        auto expected = bytesOf(e.path());
        for (int pass = 0; pass < 2; ++pass) {
            std::string why;
            auto got = asset::readAll(e.path().string(), 64u << 20, &why);
            ASSERT_TRUE(got) << e.path() << ": " << why;
            EXPECT_EQ(*got, expected) << e.path();
        }
        ++files;
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(asset::exists((dir / "DejaVuSans.ttf").string())) << "the font ships with them";
}

TEST(AssetFile, RefusesWhatIsNoAssetWithAReason) {
    TempDir t;
    write(t.path / "empty.png", "");
    write(t.path / "big.clip", std::string(5000, 'x'));
    fs::create_directories(t.path / "folder.png");
    struct Case {
        const char* name;
        size_t cap;
        const char* reason;
    } cases[] = {
        {"missing.png", 100, ""},  // SDL's own words
        {"empty.png", 100, "empty"},
        {"folder.png", 100, "directory"},
        {"big.clip", 4096, "larger than 4096"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_FALSE(asset::readAll((t.path / c.name).string(), c.cap, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    EXPECT_TRUE(asset::readAll((t.path / "big.clip").string(), 5000));
}

TEST(AssetFile, ACutShortPictureAndClipAreReportedAndStoodIn) {
    TempDir t;
    auto png = bytesOf(fs::path(PLUMEROC_TEST_ASSETS) / "IMA_BOX.png");
    ASSERT_GT(png.size(), 200u);
    write(t.path / "IMA_Cut.png", std::string(png.begin(), png.begin() + png.size() / 2));
    write(t.path / "MC_Cut.png", std::string(png.begin(), png.begin() + 60));
    write(t.path / "MC_Cut.clip", "frames 4\nfps 12\n");
    Resources res(t.path);
    testing::internal::CaptureStderr();
    auto pic = res.picture("IMA_Cut");
    auto clip = res.clip("MC_Cut");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 16) << "the stand-in";
    EXPECT_NE(err.find("IMA_Cut"), std::string::npos) << err;
    EXPECT_NE(err.find("MC_Cut"), std::string::npos) << err;
    ASSERT_TRUE(clip);
}
