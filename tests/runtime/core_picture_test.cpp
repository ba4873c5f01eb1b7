// Pictures, the software renderer, PNG files and text rasters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

using namespace rt;

namespace {
// Pixels are 0xAARRGGBB. The value is unsigned, so the shift brings the top byte down with no
// sign: 0x80FF0000 gives 128.
int alphaOf(uint32_t c) { return c >> 24; }
int redOf(uint32_t c) { return (c >> 16) & 0xFF; }
int greenOf(uint32_t c) { return (c >> 8) & 0xFF; }
int blueOf(uint32_t c) { return c & 0xFF; }
}  // namespace

TEST(CorePicture, CopyPixelsIsAnExactCopyAlphaIncludedAndClipped) {
    auto src = Picture::create(4, 4, true, 0x00000000);
    src->setPixel32(1, 1, 0x80FF0000);
    src->setPixel32(2, 1, 0x00123456);  // fully transparent but coloured: kept as is
    src->setPixel32(1, 2, 0xFF0000FF);
    auto dst = Picture::create(5, 5, true, 0xFFFFFFFF);
    uint64_t v = dst->version();
    // The block lands on x 3..4, y 3..4, the last two columns and rows of the 5 x 5 target.
    dst->copyPixels(*src, {1, 1, 2, 2}, {3, 3});  // the 2 x 2 block, clipped at the corner
    EXPECT_GT(dst->version(), v);
    EXPECT_EQ(dst->getPixel32(3, 3), 0x80FF0000u);
    EXPECT_EQ(dst->getPixel32(4, 3), 0x00123456u);
    EXPECT_EQ(dst->getPixel32(3, 4), 0xFF0000FFu);
    // This comes from source pixel (2, 2), which is clear. The white below it is replaced, as a
    // copy does not blend.
    EXPECT_EQ(dst->getPixel32(4, 4), 0x00000000u);
    EXPECT_EQ(dst->getPixel32(2, 3), 0xFFFFFFFFu);  // outside the copy: untouched
    // A source rectangle hanging off the source's left edge shifts nothing.
    auto d2 = Picture::create(4, 4, true, 0xFFFFFFFF);
    // The rectangle covers source x -1..1 on row 1. Column -1 has no pixels, so target x 0 stays
    // white, while source x 0 and 1 still land on target x 1 and 2.
    d2->copyPixels(*src, {-1, 1, 3, 1}, {0, 0});
    EXPECT_EQ(d2->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(d2->getPixel32(1, 0), 0x00000000u);
    EXPECT_EQ(d2->getPixel32(2, 0), 0x80FF0000u);
    // Overlapping copy inside one picture reads the old pixels.
    auto row = Picture::create(4, 1);
    for (int i = 0; i < 4; ++i) row->setPixel32(i, 0, 0xFF000000u + i);
    // Pixels 0..2 move to 1..3. Copying in place from left to right would carry pixel 0 along, and
    // x 3 would end as 0xFF000000 instead of 0xFF000002.
    row->copyPixels(*row, {0, 0, 3, 1}, {1, 0});
    EXPECT_EQ(row->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(row->getPixel32(3, 0), 0xFF000002u);
}

TEST(CorePicture, OpaquePicturesKeepFullAlpha) {
    // The third argument turns alpha off: the fill's alpha of 0 is stored as 0xFF, and so is the
    // 0x10 written below.
    auto p = Picture::create(2, 2, false, 0x00336699);
    EXPECT_EQ(p->getPixel32(0, 0), 0xFF336699u);
    p->setPixel32(1, 1, 0x10FFFFFF);
    EXPECT_EQ(p->getPixel32(1, 1), 0xFFFFFFFFu);
    // Reading outside gives 0 even for an opaque picture, so 0 here means no pixel, not black.
    EXPECT_EQ(p->getPixel32(5, 5), 0u);  // out of range
}

TEST(CorePicture, DisposedPictureDrawsNothingAndStaysUsable) {
    auto pic = Picture::create(8, 8, true, 0xFFFF0000);
    auto target = Picture::create(8, 8, true, 0);
    auto bmp = make<Bitmap>(pic);
    EXPECT_DOUBLE_EQ(bmp->width(), 8);
    // Disposing must count as a change, so that whoever compares versions notices that the pixels
    // are gone.
    uint64_t v = pic->version();
    pic->dispose();
    EXPECT_GT(pic->version(), v);
    EXPECT_TRUE(pic->disposed());
    EXPECT_EQ(pic->width(), 0);
    EXPECT_EQ(pic->getPixel32(1, 1), 0u);
    // Writing to a disposed picture, or drawing and copying from it, must neither crash nor bring
    // pixels back. The target is still clear after all five calls.
    pic->setPixel32(1, 1, 0xFFFFFFFF);
    pic->fillRect({0, 0, 8, 8}, 0xFFFFFFFF);
    target->draw(*pic);
    target->copyPixels(*pic, {0, 0, 8, 8}, {0, 0});
    target->draw(*bmp);
    EXPECT_EQ(target->getPixel32(1, 1), 0u);
    // The bitmap follows its picture's size: it went from 8 to 0 without being told.
    EXPECT_DOUBLE_EQ(bmp->width(), 0);
    pic->dispose();  // twice: harmless
}

TEST(CorePicture, DrawBlendsThroughTransformAndAlpha) {
    auto src = Picture::create(2, 2, true, 0xFFFF0000);
    auto dst = Picture::create(6, 6, true, 0xFF0000FF);
    // Scaling applies first, then the move, so the 2 x 2 source covers x 2..5, y 2..5. In the
    // other order it would start at 4. At alpha 0.5 red and blue each come to about 127.5, hence
    // the tolerance of 1 for rounding.
    dst->draw(*src, Matrix::translation(2, 2) * Matrix::scaling(2, 2), 0.5);
    uint32_t mixed = dst->getPixel32(3, 3);
    EXPECT_EQ(alphaOf(mixed), 255);
    EXPECT_NEAR(redOf(mixed), 128, 1);
    EXPECT_NEAR(blueOf(mixed), 127, 1);
    EXPECT_EQ(dst->getPixel32(5, 5), mixed);        // the scaled corner
    EXPECT_EQ(dst->getPixel32(1, 1), 0xFF0000FFu);  // outside the drawn box
    EXPECT_EQ(dst->getPixel32(1, 5), 0xFF0000FFu);

    // Source-over onto a transparent picture keeps the source's straight colour.
    auto clear = Picture::create(2, 2, true, 0);
    auto half = Picture::create(2, 2, true, 0x8000FF00);
    clear->draw(*half);
    // Green stays 0xFF beside an alpha of 0x80. A premultiplied result would have read 0x80008000.
    EXPECT_EQ(clear->getPixel32(0, 0), 0x8000FF00u);
}

TEST(CorePicture, RendersRotatedBitmapAndShapesWithTreeAlpha) {
    Stage stage;
    // A 40 x 10 white bar turned 90 degrees clockwise about its origin at (100, 50):
    // it covers x 90..100, y 50..90.
    auto bar = make<Bitmap>(Picture::create(40, 10, true, 0xFFFFFFFF));
    bar->setX(100);
    bar->setY(50);
    bar->setRotation(90);
    stage.addChild(bar);
    auto layer = make<Container>();
    layer->setAlpha(0.5);
    stage.addChild(layer);
    auto shape = make<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(200, 200, 20, 20);
    shape->graphics().endFill();
    // The fill has ended, so the next circle is an outline only, and its middle must stay black.
    shape->graphics().lineStyle(2, 0x00FF00);
    shape->graphics().drawCircle(300, 100, 20);
    shape->graphics().beginFill(0x0000FF);
    shape->graphics().drawCircle(400, 100, 10);
    layer->addChild(shape);
    // This one covers the whole stage and is added last. If visibility were ignored, every sample
    // below would be yellow.
    auto hidden = make<Bitmap>(Picture::create(480, 320, true, 0xFFFFFF00));
    hidden->setVisible(false);
    stage.addChild(hidden);

    auto shot = renderStage(stage);
    ASSERT_EQ(shot->width(), 480);
    ASSERT_EQ(shot->height(), 320);
    // Turned back, this pixel is near (20, 5) in the bar's own coordinates, well inside 40 x 10.
    EXPECT_EQ(shot->getPixel32(95, 70), 0xFFFFFFFFu);   // inside the turned bar
    EXPECT_EQ(shot->getPixel32(105, 55), 0xFF000000u);  // where the unturned bar would be
    EXPECT_EQ(shot->getPixel32(95, 95), 0xFF000000u);
    // The 0.5 is set on the layer, not on the shape, so this also shows that alpha is passed down
    // the tree: 255 * 0.5 is about 128.
    uint32_t red = shot->getPixel32(210, 210);  // half-opaque red on black
    EXPECT_NEAR(redOf(red), 128, 1);
    EXPECT_EQ(greenOf(red), 0);
    EXPECT_NEAR(greenOf(shot->getPixel32(320, 100)), 128, 1);  // on the ring
    EXPECT_EQ(shot->getPixel32(300, 100), 0xFF000000u);        // inside the ring: unfilled
    EXPECT_NEAR(blueOf(shot->getPixel32(400, 100)), 128, 1);
    EXPECT_EQ(shot->getPixel32(10, 10), 0xFF000000u);  // the hidden bitmap is skipped
}

TEST(CorePicture, DrawingAnObjectUsesTheGivenMatrixInPlaceOfItsOwn) {
    auto bmp = make<Bitmap>(Picture::create(2, 2, true, 0xFF00FF00));
    bmp->setX(100);
    auto target = Picture::create(4, 4, true, 0);
    // If the bitmap's own x of 100 were added, it would fall outside the 4 x 4 target and nothing
    // would be drawn.
    target->draw(*bmp, Matrix::translation(1, 1));
    EXPECT_EQ(target->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(target->getPixel32(0, 0), 0u);
}

TEST(CorePicture, PngRoundTripAndBadFiles) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("core_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto pic = Picture::create(3, 2, true, 0);
    pic->setPixel32(0, 0, 0xFF112233);
    // A half-clear white shows whether straight colour survives the file: it must come back as
    // 0x80FFFFFF, not darkened by its alpha.
    pic->setPixel32(2, 1, 0x80FFFFFF);
    std::string path = (dir / "p.png").string();
    ASSERT_TRUE(savePng(*pic, path));
    auto back = loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(back->getPixel32(2, 1), 0x80FFFFFFu);
    EXPECT_EQ(loadPng((dir / "missing.png").string()), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(CorePicture, TextFieldRastersMarkupInItsColours) {
    TextField tf;
    tf.setFieldSize(200, 60);
    // The two colours are written in different notations, '#' and '0x', and both must be
    // understood.
    tf.setHtmlText(
        "<font color='#ff0000' size='20'>Hi</font><br><font color='0x00ff00'>a\tb</font>");
    EXPECT_EQ(tf.text(), "Hi\na\tb");
    EXPECT_GT(tf.textHeight(), 20);
    auto r = tf.raster();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width(), 200);
    bool redSeen = false, greenSeen = false;
    for (int y = 0; y < r->height(); ++y)
        for (int x = 0; x < r->width(); ++x) {
            uint32_t c = r->getPixel32(x, y);
            // Glyph edges may be faint or blended, so only nearly solid pixels count. One of each
            // colour is enough, which keeps the test free of exact glyph shapes.
            if (alphaOf(c) > 200 && redOf(c) > 200 && greenOf(c) < 50) redSeen = true;
            if (alphaOf(c) > 200 && greenOf(c) > 200 && redOf(c) < 50) greenSeen = true;
        }
    EXPECT_TRUE(redSeen);
    EXPECT_TRUE(greenSeen);
    double oneLine = tf.textWidth();
    tf.setHtmlText("Hi &amp; more text here");
    EXPECT_EQ(tf.text(), "Hi & more text here");
    EXPECT_GT(tf.textWidth(), oneLine);
}

TEST(CorePicture, ClipShowsItsCurrentFrame) {
    auto a = Picture::create(2, 2, true, 0xFFFF0000), b = Picture::create(2, 2, true, 0xFF0000FF);
    Clip clip({a, b}, 30);
    // Frames count from 1, so 2 selects the second picture, the blue one.
    clip.gotoAndStop(2);
    auto target = Picture::create(2, 2, true, 0);
    renderInto(*target, clip, {});
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF0000FFu);
}

TEST(CorePicture, ShapeSquashedToZeroScaleDrawsNothing) {
    // A shape whose scale passes through 0 (shrunk away by a tween) must not leave a line of
    // its colour behind: with no inverse, every sample would land on its origin.
    for (auto [sx, sy] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}}) {
        Stage stage;
        auto shape = make<Shape>();
        shape->graphics().beginFill(0xFF0000);
        shape->graphics().drawRect(0, 0, 50, 50);
        // The half puts the origin at the centre of pixel (100, 100), where a collapsed shape
        // would most likely leave its mark.
        shape->setX(100.5);
        shape->setY(100.5);
        shape->setScaleX(sx);
        shape->setScaleY(sy);
        stage.addChild(shape);
        auto shot = renderStage(stage);
        // Unsquashed, the square would reach from 100.5 to 150.5. The scan takes in that extent on
        // both axes with a margin, so a leftover line shows whichever scale is 0.
        for (int y = 98; y < 152; ++y)
            for (int x = 98; x < 152; ++x)
                ASSERT_EQ(shot->getPixel32(x, y), 0xFF000000u) << x << "," << y;
    }
}

TEST(CorePicture, DeferredPictureMakesItsPixelsOnceWhenFirstUsed) {
    int fills = 0;
    auto pic = Picture::deferred(4, 3, [&](Picture& p) {
        ++fills;
        p.fillRect({1, 1, 2, 1}, 0xFF00FF00);
    });
    // The size is known from the start. Asking for it, or for the version, must not make the
    // pixels.
    EXPECT_EQ(pic->width(), 4);
    EXPECT_EQ(pic->height(), 3);
    EXPECT_TRUE(pic->pending());
    const uint64_t version = pic->version();
    EXPECT_EQ(fills, 0);
    // Drawn into another picture: made then, once, and not counted as a change.
    auto target = Picture::create(4, 3, true, 0);
    target->draw(*pic);
    EXPECT_EQ(fills, 1);
    EXPECT_FALSE(pic->pending());
    EXPECT_EQ(pic->version(), version);
    EXPECT_EQ(target->getPixel32(1, 1), 0xFF00FF00u);
    // The fill covers only x 1..2 on row 1. What it does not touch is clear.
    EXPECT_EQ(pic->getPixel32(0, 0), 0u);
    // A later write works on the pixels already made. Running the fill again would count a second
    // time.
    pic->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(pic->getPixel32(0, 0), 0xFFFFFFFFu);

    // One disposed unseen never makes its pixels.
    auto unseen = Picture::deferred(2, 2, [&](Picture&) { ++fills; });
    // Disposing drops the waiting fill as well, so the read below gives 0 and the count stays at
    // the 1 from the first picture.
    unseen->dispose();
    EXPECT_EQ(unseen->getPixel32(0, 0), 0u);
    EXPECT_EQ(fills, 1);
}
