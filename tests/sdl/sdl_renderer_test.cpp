// The GPU renderer's drawing and texture economy, on SDL's software renderer over a surface
// (no window needed): exact-fit stretch, transforms, opacity down the tree, and one upload per
// change of a picture's pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "runtime/Bitmap.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/StageFit.hpp"
#include "runtime/sdl/GpuRenderer.hpp"

using namespace rt;
using rt::sdl::GpuRenderer;

namespace {

struct Target {
    // format given: the renderer is told it (a surface the page shows as it is).
    Target(int w, int h, Uint32 format = SDL_PIXELFORMAT_UNKNOWN) : told(format) {
        surface = SDL_CreateRGBSurfaceWithFormat(
            0, w, h, 32, format ? format : Uint32(SDL_PIXELFORMAT_ARGB8888));
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        gpu.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    GpuRenderer& g() {
        if (!gpu) gpu = std::make_unique<GpuRenderer>(renderer, told);
        return *gpu;
    }
    uint32_t at(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] |
               0xFF000000u;
    }
    Uint32 told;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<GpuRenderer> gpu;
};

BitmapPtr addBitmap(Container& parent, PicturePtr pic, double x, double y) {
    auto b = make<Bitmap>(std::move(pic));
    b->setX(x);
    b->setY(y);
    parent.addChild(b);
    return b;
}

int red(uint32_t c) { return (c >> 16) & 0xFF; }

}  // namespace

TEST(SdlRenderer, StageFillsTheOutputExactlyThroughEveryTransform) {
    Target t(960, 320);  // twice as wide, same height: the aspect ratio is not kept
    ASSERT_TRUE(t.renderer) << SDL_GetError();
    Stage stage;
    auto red20 = Picture::create(20, 20, false, 0xFFFF0000);
    addBitmap(stage, red20, 0, 0);
    addBitmap(stage, Picture::create(20, 20, false, 0xFF0000FF), 460, 300);  // bottom-right corner
    auto turned = addBitmap(stage, Picture::create(40, 10, false, 0xFF00FF00), 200, 100);
    turned->setRotation(90);  // now covers stage x 190..200, y 100..140

    auto half = make<Container>();
    half->setAlpha(0.5);
    stage.addChild(half);
    addBitmap(*half, Picture::create(20, 20, false, 0xFFFFFFFF), 300, 100)
        ->setAlpha(0.5);  // 0.25 white

    auto hidden = make<Container>();
    hidden->setVisible(false);
    stage.addChild(hidden);
    addBitmap(*hidden, red20, 100, 200);

    t.g().setStretch(true);
    t.g().drawStage(stage);
    EXPECT_EQ(t.at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(t.at(39, 19), 0xFFFF0000u);  // stage (19.5, 19) is still the red square
    EXPECT_EQ(t.at(41, 10), 0xFF000000u);  // stage x 20.5: past it
    EXPECT_EQ(t.at(959, 319), 0xFF0000FFu);
    EXPECT_EQ(t.at(921, 301), 0xFF0000FFu);
    EXPECT_EQ(t.at(918, 301), 0xFF000000u);       // stage x 459: left of it
    EXPECT_EQ(t.at(2 * 195, 120), 0xFF00FF00u);   // inside the turned bar
    EXPECT_EQ(t.at(2 * 205, 120), 0xFF000000u);   // where it lay before turning
    EXPECT_NEAR(red(t.at(2 * 310, 110)), 64, 3);  // 0.5 x 0.5 of white over black
    EXPECT_EQ(t.at(2 * 110, 210), 0xFF000000u);   // the hidden subtree draws nothing
}

// By default the stage keeps 3:2: scaled uniformly, centred on whole pixels, margins dark.
TEST(SdlRenderer, TheStageKeepsItsProportionsWithDarkMargins) {
    struct Case {
        int w, h;
        int boxX, boxY, boxW, boxH;
    } cases[] = {
        {1600, 600, 350, 0, 900, 600},  // wide: margins left and right
        {400, 800, 0, 266, 400, 267},   // upright phone: margins above and below
        {960, 640, 0, 0, 960, 640},     // the stage's own shape: no margin
    };
    const uint32_t margin = 0xFF000000u | kMarginColour;
    for (auto& c : cases) {
        Target t(c.w, c.h);
        ASSERT_TRUE(t.renderer) << SDL_GetError();
        Stage stage;
        // Red over the stage's whole box, blue in its top-left 10 x 10.
        addBitmap(stage, Picture::create(480, 320, false, 0xFFFF0000), 0, 0);
        addBitmap(stage, Picture::create(10, 10, false, 0xFF0000FF), 0, 0);
        t.g().drawStage(stage);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(t.at(c.boxX + 1, c.boxY + 1), 0xFF0000FFu);
        EXPECT_EQ(t.at(c.boxX + c.boxW - 2, c.boxY + c.boxH - 2), 0xFFFF0000u);
        if (c.boxX > 0) {
            EXPECT_EQ(t.at(c.boxX - 1, c.h / 2), margin);
            EXPECT_EQ(t.at(c.boxX + c.boxW, c.h / 2), margin);
        }
        if (c.boxY > 0) {
            EXPECT_EQ(t.at(c.w / 2, c.boxY - 1), margin);
            EXPECT_EQ(t.at(c.w / 2, c.boxY + c.boxH + 1), margin);
        }
    }
}

TEST(SdlRenderer, PicturesUploadOncePerChangeAndTexturesGoWithTheirPictures) {
    Target t(480, 320);
    ASSERT_TRUE(t.renderer) << SDL_GetError();
    Stage stage;
    auto shared = Picture::create(10, 10, true, 0xFF00FF00);
    addBitmap(stage, shared, 0, 0);
    addBitmap(stage, shared, 50, 0);  // the same picture twice: one texture
    auto shape = make<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 30, 30);
    shape->graphics().endFill();
    shape->setX(100);
    stage.addChild(shape);
    auto& g = t.g();

    for (int i = 0; i < 5; ++i) {
        stage.getChildAt(1)->setX(50 + i);  // moving costs no upload
        g.drawStage(stage);
    }
    EXPECT_EQ(g.stats().uploads, 2u);  // the picture and the shape's raster
    EXPECT_EQ(g.stats().rasters, 1u);
    EXPECT_EQ(t.at(110, 10), 0xFFFF0000u);

    shared->setPixel32(0, 0, 0xFFFFFFFF);
    g.drawStage(stage);
    g.drawStage(stage);
    EXPECT_EQ(g.stats().uploads, 3u);
    EXPECT_EQ(t.at(0, 0), 0xFFFFFFFFu);

    shape->graphics().clear();
    shape->graphics().beginFill(0x0000FF);
    shape->graphics().drawRect(0, 0, 30, 30);
    shape->graphics().endFill();
    g.drawStage(stage);
    g.drawStage(stage);
    EXPECT_EQ(g.stats().rasters, 2u);
    EXPECT_EQ(t.at(110, 10), 0xFF0000FFu);
    EXPECT_EQ(g.stats().liveTextures, 2u);

    // A disposed picture draws nothing and loses its texture; a dead shape's raster goes too.
    shared->dispose();
    stage.removeChild(*shape);
    shape.reset();
    g.drawStage(stage);
    g.drawStage(stage);
    EXPECT_EQ(t.at(0, 0), 0xFF000000u);
    EXPECT_EQ(g.stats().liveTextures, 0u);
    EXPECT_EQ(g.stats().evictions, 2u);

    // A new picture, maybe at a dead one's address, gets a texture of its own.
    auto fresh = Picture::create(10, 10, false, 0xFF123456);
    addBitmap(stage, fresh, 200, 200);
    g.drawStage(stage);
    EXPECT_EQ(t.at(205, 205), 0xFF123456u);
}

// Tiles that meet on the stage meet on the output at every scale the window gives: rows on
// whole and on half stage pixels, and a column, leave no pixel of the black box between them.
TEST(SdlRenderer, NeighbouringTilesMeetAtAnyScale) {
    const uint32_t red = 0xFFFF0000u;
    struct Size {
        int w, h;
    } sizes[] = {{640, 427}, {1280, 480}, {1280, 853}, {1081, 2340}, {960, 640}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Target t(w, h);
        ASSERT_TRUE(t.renderer) << SDL_GetError();
        Stage stage;
        auto tile = Picture::create(40, 40, false, red);
        for (int i = 0; i < 12; ++i) {
            addBitmap(stage, tile, 40 * i, 0);               // on whole stage pixels
            addBitmap(stage, tile, 0.5 + 39.5 * i, 100.25);  // on fractions, each a step short
        }
        for (int j = 0; j < 8; ++j) addBitmap(stage, tile, 300, 40 * j);  // a column
        t.g().drawStage(stage);
        StageFit fit = StageFit::of(w, h);
        auto gapsAlongRow = [&](double y, double x0, double x1) {
            int py = int(fit.toOutput({0, y}).y);
            int from = int(std::ceil(fit.toOutput({x0, 0}).x));
            int to = int(std::floor(fit.toOutput({x1, 0}).x));
            int gaps = 0;
            for (int px = from; px < to; ++px) gaps += t.at(px, py) != red;
            return gaps;
        };
        EXPECT_EQ(gapsAlongRow(20, 0, 480), 0);
        EXPECT_EQ(gapsAlongRow(120, 0.5, 0.5 + 39.5 * 11 + 40), 0);
        int px = int(fit.toOutput({320, 0}).x);
        int from = int(std::ceil(fit.toOutput({0, 0}).y));
        int to = int(std::floor(fit.toOutput({0, 320}).y));
        int gaps = 0;
        for (int py = from; py < to; ++py) gaps += t.at(px, py) != red;
        EXPECT_EQ(gaps, 0);
    }
}

namespace {

// A large picture with clear, opaque and half-clear parts (drawn by blocks), a small one with
// soft alpha, and one flagged transparent whose pixels are all opaque.
void buildMixedScene(Stage& stage, PicturePtr& big, BitmapPtr& faded) {
    big = Picture::create(200, 160, true, 0);
    big->fillRect({0, 0, 200, 40}, 0xFF20C040);
    big->fillRect({0, 120, 200, 40}, 0x8020C0FF);
    for (int x = 0; x < 200; x += 7) big->fillRect({double(x), 40, 3, 80}, 0xC0FF8000);
    addBitmap(stage, Picture::create(480, 320, true, 0xFF303030), 0, 0);
    addBitmap(stage, big, 30, 20);
    auto soft = Picture::create(40, 30, true, 0);
    for (int y = 0; y < 30; ++y)
        soft->fillRect({0, double(y), 40, 1}, uint32_t(y * 8) << 24 | 0xFFFFFF);
    addBitmap(stage, soft, 300, 200);
    faded = addBitmap(stage, Picture::create(64, 64, false, 0xFF0000FF), 380, 40);
    faded->setAlpha(0.5);
}

int worstChannelGap(const Target& t, const Picture& ref, int scale) {
    int worst = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            uint32_t want = ref.getPixel32(x, y) | 0xFF000000u;
            uint32_t got = t.at(x * scale + scale / 2, y * scale + scale / 2);
            for (int sh : {0, 8, 16})
                worst =
                    std::max(worst, std::abs(int((want >> sh) & 0xFF) - int((got >> sh) & 0xFF)));
        }
    return worst;
}

}  // namespace

// At twice the stage's size the software renderer blits copies made at the shown size, by
// blocks, with a steady opacity baked in: the window shows what a screenshot shows, frame
// after frame, and a change under those copies shows at the next frame.
TEST(SdlRenderer, CopiesAtTheShownSizeDrawWhatAScreenshotShows) {
    Target t(960, 640);
    ASSERT_TRUE(t.renderer) << SDL_GetError();
    Stage stage;
    PicturePtr big;
    BitmapPtr faded;
    buildMixedScene(stage, big, faded);
    for (int frame = 0; frame < 3; ++frame) {  // the first draws, the later reuse (and bake)
        t.g().drawStage(stage);
        EXPECT_LE(worstChannelGap(t, *renderStage(stage), 2), 2) << "frame " << frame;
    }
    uint64_t uploads = t.g().stats().uploads;
    t.g().drawStage(stage);
    EXPECT_EQ(t.g().stats().uploads, uploads) << "still pictures upload nothing";

    big->fillRect({0, 0, 200, 160}, 0x00000000);  // cleared: the background shows through
    faded->setAlpha(0.25);
    t.g().drawStage(stage);
    EXPECT_EQ(t.at(100, 60), 0xFF303030u);
    EXPECT_LE(worstChannelGap(t, *renderStage(stage), 2), 2);
}

// The page shows the frames drawn before WebGL as they are, bytes R, G, B (and A, which its
// opaque canvas ignores): the colours must come out in that order, the opaque pictures held in
// the surface's format and the blended ones alike.
TEST(SdlRenderer, APageSurfaceGetsOpaquePixelsInItsOwnByteOrder) {
    Target t(600, 320, SDL_PIXELFORMAT_RGBA32);  // margins left and right
    ASSERT_TRUE(t.renderer) << SDL_GetError();
    Stage stage;
    addBitmap(stage, Picture::create(20, 20, false, 0xFFFF8000), 0, 0);  // opaque orange
    addBitmap(stage, Picture::create(20, 20, true, 0x800000FF), 40, 0);  // half blue
    t.g().drawStage(stage);
    int x0 = (600 - 480) / 2;
    auto bytes = [&](int x, int y) {
        const uint8_t* p =
            static_cast<const uint8_t*>(t.surface->pixels) + y * t.surface->pitch + x * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(bytes(x0 + 10, 10), (std::array<int, 4>{0xFF, 0x80, 0x00, 0xFF}));
    auto half = bytes(x0 + 50, 10);
    EXPECT_EQ(half[0], 0);
    EXPECT_EQ(half[1], 0);
    EXPECT_NEAR(half[2], 0x80, 2);
    EXPECT_EQ(bytes(5, 5),
              (std::array<int, 4>{int(kMarginColour >> 16), int((kMarginColour >> 8) & 0xFF),
                                  int(kMarginColour & 0xFF), 0xFF}));
    EXPECT_EQ(bytes(x0 + 200, 200), (std::array<int, 4>{0, 0, 0, 0xFF}));  // the stage's black
}
