#pragma once
// Draws the display tree with SDL's GPU renderer. Every picture becomes one texture, uploaded
// again only when its pixels change; vector shapes are rasterised by the software renderer once
// per change of their drawing and then drawn like pictures. Nothing copies pixels per frame.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/DisplayObject.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Picture.hpp"
#include "runtime/sdl/RenderStats.hpp"

namespace rt {
class Shape;
class TextField;
}  // namespace rt

namespace rt::sdl {

class GpuRenderer {
  public:
    // surfaceFormat: the format of the surface a software renderer draws into when it has no
    // window (SDL_CreateSoftwareRenderer); opaque pictures are then held in it.
    explicit GpuRenderer(SDL_Renderer* renderer, Uint32 surfaceFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~GpuRenderer();
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    // Draws the stage where StageFit puts it on the whole output: its box cleared to black
    // under the scene, the margins in the dark margin colour. Does not present.
    void drawStage(const DisplayObject& stage);
    // Stretch the stage over the whole output (the exact fit) instead of keeping 3:2.
    void setStretch(bool stretch) { stretch_ = stretch; }
    // The textures were lost with the device (Android, some GPU resets): upload again.
    void dropAll();

    const RenderStats& stats() const { return stats_; }

  private:
    struct TextureEntry {
        std::weak_ptr<Picture> picture;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int w = 0, h = 0;
        bool opaque = false;      // every pixel opaque, whatever the picture's flag says
        bool smooth = false;      // a scaled copy: made with smoothing
        uint8_t baked = 255;      // a scaled copy: the opacity made part of its pixels
        uint8_t lastAlpha = 255;  // a scaled copy: the opacity it was last drawn at
        // A large picture with clear or opaque parts, in square blocks (kinds: clear, opaque,
        // mixed), so a blit copies only what shows and blends only where it must.
        std::vector<uint8_t> blocks;
        int blockCols = 0, blockRows = 0;
    };
    struct ShapeRaster {
        std::weak_ptr<void> life;
        uint64_t version = 0;
        double scale = 0;
        Rect area;  // the raster's rectangle in the shape's local coordinates
        std::shared_ptr<Picture> picture;
    };

    void fillBackground(const Rect& box, int ow, int oh);
    void drawNode(const DisplayObject& obj, const Matrix& m, double alpha);
    void drawShape(const Shape& s, const Matrix& m, double alpha);
    void drawTextField(const TextField& tf, const Matrix& m, double alpha);
    // Draws pic over the local rectangle area through m (area defaults to the picture's size).
    void drawPicture(const std::shared_ptr<Picture>& pic, const Matrix& m, double alpha,
                     bool smooth, const Rect* area = nullptr);
    void blitUnturned(const std::shared_ptr<Picture>& pic, const Matrix& m, const Rect& r,
                      uint8_t a, bool smooth);
    void fillQuad(const Rect& r, const Matrix& m, uint32_t rgb, double alpha);
    SDL_Texture* textureFor(const std::shared_ptr<Picture>& pic);
    // On SDL's software renderer a scaled blit is a slow per-pixel loop: pictures shown at
    // another size are blitted from a copy made once at that size (w x h), kept while the
    // picture, its size on screen and the output size stay the same. An opacity that holds
    // from frame to frame goes into the copy (baked), as a blend with extra opacity is a slower
    // loop again.
    SDL_Texture* scaledTextureFor(const std::shared_ptr<Picture>& pic, int w, int h, bool smooth,
                                  uint8_t baked, bool& opaque);
    SDL_Texture* makeTexture(const Picture& pic, bool& opaque);
    static TextureEntry newEntry(const std::shared_ptr<Picture>& pic, SDL_Texture* t, int w, int h,
                                 bool opaque);
    // The entry whose texture blitUnturned draws, for its blocks (nullptr: none).
    const TextureEntry* entryOf(const std::shared_ptr<Picture>& pic, bool scaled) const;
    void blitByBlocks(SDL_Texture* t, const TextureEntry& e, const SDL_FRect& dst, uint8_t a);
    void dropScaledIfOutputChanged(int ow, int oh);
    void sweep();

    SDL_Renderer* renderer_;
    std::unordered_map<const Picture*, TextureEntry> textures_;
    std::unordered_map<const Picture*, TextureEntry> scaled_;
    bool software_ = false;                         // SDL's software renderer draws
    Uint32 windowFormat_ = SDL_PIXELFORMAT_RGB888;  // its target's format (opaque textures)
    int scaledForW_ = 0, scaledForH_ = 0;  // the output size the scaled copies were made for
    std::unordered_map<const Shape*, ShapeRaster> shapes_;
    RenderStats stats_;
    int maxTextureW_ = 0, maxTextureH_ = 0;
    bool reportedTooBig_ = false;
    bool stretch_ = false;
};

}  // namespace rt::sdl
