// A PNG read a row at a time gives exactly the pixels of the whole-picture decoder, for every
// colour type; what it cannot read row by row is left to that decoder, and a broken file says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "runtime/Clip.hpp"
#include "runtime/PngRows.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Resources.hpp"
#include "services_tmpdir.hpp"

#ifdef PLUMEROC_PNG_ROWS
#include <png.h>
#endif

namespace fs = std::filesystem;

namespace {

// Collects the rows into one run of pixels, from the top down. After a failure it may hold the
// rows that came before it, so callers look at the result as well. The width is optional.
std::vector<uint32_t> readRows(const fs::path& file, rt::PngRows* result, int* width = nullptr) {
    std::vector<uint32_t> px;
    *result = rt::readPngRows(file.string(), [&](const uint32_t* row, int w) {
        px.insert(px.end(), row, row + w);
        if (width) *width = w;
    });
    return px;
}

// Gives an empty list when the file does not load, so a test fails on a comparison instead of
// crashing on a null picture.
std::vector<uint32_t> whole(const fs::path& file) {
    auto pic = rt::loadPng(file.string());
    if (!pic) return {};
    return {pic->data(), pic->data() + size_t(pic->width()) * pic->height()};
}

}  // namespace

#ifdef PLUMEROC_PNG_ROWS

namespace {

struct Fixture {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    bool palette;
};
// The case's name where a test prints its parameter (not its bytes).
void PrintTo(const Fixture& c, std::ostream* os) { *os << c.name; }

// A 7 x 5 picture of the given kind, with varied colours and alphas (and a transparent
// palette entry), written by libpng itself.
void writePng(const fs::path& file, const Fixture& f) {
    const int w = 7, h = 5;
    FILE* out = std::fopen(file.string().c_str(), "wb");
    ASSERT_TRUE(out);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, w, h, f.depth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas have to be set before png_write_info, which writes them out.
    // Entry 2 is fully clear but coloured, so both decoders must treat its hidden colour alike.
    if (f.palette) {
        png_color colours[4] = {{255, 0, 0}, {0, 200, 0}, {10, 20, 250}, {90, 90, 90}};
        png_byte alpha[4] = {255, 128, 0, 255};
        png_set_PLTE(png, info, colours, 4);
        png_set_tRNS(png, info, alpha, 4, nullptr);
    }
    png_write_info(png, info);
    int channels = png_get_channels(png, info);
    // For 16-bit RGB this is 3 * 16 / 8 = 6 bytes a pixel, 42 a row. The division is exact only
    // for depths of 8 and 16, the ones used here.
    int bytesPer = channels * f.depth / 8;
    std::vector<png_byte> row(size_t(w) * bytesPer);
    // Gives 7 for an interlaced picture and 1 otherwise. libpng wants all the rows again on every
    // pass and picks out the pixels it needs.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            // Palette bytes must stay within the four entries, hence the remainder. The others
            // wrap at 256: i 27 on row 4 gives 1288, stored as 8.
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = f.palette ? png_byte((i + y) % 4) : png_byte(i * 37 + y * 71 + 5);
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

class PngRowsKinds : public testing::TestWithParam<Fixture> {};

}  // namespace

TEST_P(PngRowsKinds, GiveTheWholeDecodersPixels) {
    ServicesTmpDir dir;
    fs::path file = dir.path / "kind.png";
    writePng(file, GetParam());
    rt::PngRows result;
    int width = 0;
    auto rows = readRows(file, &result, &width);
    auto expected = whole(file);
    // 7 * 5 pixels. Without this, two empty lists would pass as equal.
    ASSERT_EQ(expected.size(), 35u);
    if (GetParam().interlaced) {
        // Interlaced rows are complete only after the last pass, so such a file is turned down
        // before a single row is handed out.
        EXPECT_EQ(result, rt::PngRows::Unsupported);
        EXPECT_TRUE(rows.empty());
        return;
    }
    ASSERT_EQ(result, rt::PngRows::Read);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngRowsKinds,
    testing::Values(Fixture{"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
                    Fixture{"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
                    Fixture{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
                    Fixture{"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
                    Fixture{"greyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                    Fixture{"paletteWithAlpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
                    Fixture{"interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false}),
    [](const testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

TEST(PngRows, EveryPictureOfTheGameReadsAsTheWholeDecoderReadsIt) {
    int files = 0;
    for (auto& e : fs::directory_iterator(rt::Resources::defaultAssetsDir())) {
        if (e.path().extension() != ".png") continue;
        ++files;
        rt::PngRows result;
        auto rows = readRows(e.path(), &result);
        // Unsupported fails here too, so an interlaced picture added to the assets would break
        // this test.
        ASSERT_EQ(result, rt::PngRows::Read) << e.path();
        // Compared inside EXPECT_TRUE so that a failure prints the path and not thousands of
        // pixels.
        EXPECT_TRUE(rows == whole(e.path())) << e.path();
    }
    // Keeps a wrong or empty folder from passing with nothing compared.
    EXPECT_GT(files, 30);
}

// A strip that libpng reads row by row only in part (cut short) gives clear frames and one
// line saying why; an interlaced strip is decoded whole and shows its frames.
TEST(PngRows, ABrokenStripShowsClearFramesAndAnInterlacedOneIsDecodedWhole) {
    ServicesTmpDir dir;
    writePng(dir.path / "Laced.png", {"laced", PNG_COLOR_TYPE_RGBA, 8, true, false});
    std::ofstream(dir.path / "Laced.clip") << "frames 1\nfps 10\n";
    auto strip = rt::Picture::create(40, 30, true, 0xFF20A040);
    ASSERT_TRUE(rt::savePng(*strip, (dir.path / "Cut.png").string()));
    // The first half still holds the header, so the size is known and the reading fails further
    // on, among the pixels.
    fs::resize_file(dir.path / "Cut.png", fs::file_size(dir.path / "Cut.png") / 2);
    std::ofstream(dir.path / "Cut.clip") << "frames 2\nfps 10\n";

    rt::Resources res(dir.path);
    res.setDecodeClipsAhead(true);
    auto laced = res.clip("Laced");
    ASSERT_TRUE(laced->currentPicture());
    auto expected = whole(dir.path / "Laced.png");
    // Row 2 of a picture 7 wide, column 3: index 17.
    EXPECT_EQ(laced->currentPicture()->getPixel32(3, 2), expected[2 * 7 + 3]);

    // The capture spans both the loading and the first use of the picture, so the line is caught
    // whichever of them writes it.
    testing::internal::CaptureStderr();
    auto cut = res.clip("Cut");
    ASSERT_TRUE(cut->currentPicture());
    std::string said = testing::internal::GetCapturedStderr();
    // The strip is 40 wide and holds 2 frames, so each is 20, even though its pixels could not be
    // read.
    EXPECT_EQ(cut->localBounds().width, 20);
    EXPECT_EQ(cut->currentPicture()->getPixel32(5, 5), 0u);
    EXPECT_NE(said.find("Cut.png"), std::string::npos) << said;
}

#endif

// The answer depends on the build: with the row reader the file is tried and reported, without it
// the reader declines and no line is expected. No row arrives in either case.
TEST(PngRows, AMissingFileFailsWithALine) {
    ServicesTmpDir dir;
    testing::internal::CaptureStderr();
    rt::PngRows result;
    auto rows = readRows(dir.path / "none.png", &result);
    std::string said = testing::internal::GetCapturedStderr();
#ifdef PLUMEROC_PNG_ROWS
    EXPECT_EQ(result, rt::PngRows::Failed);
    EXPECT_NE(said.find("none.png"), std::string::npos);
#else
    EXPECT_EQ(result, rt::PngRows::Unsupported);
#endif
    EXPECT_TRUE(rows.empty());
}
