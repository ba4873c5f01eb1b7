#pragma once
// CPU pictures: straight (not premultiplied) ARGB pixels, 0xAARRGGBB, row-major.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Geometry.hpp"

namespace rt {

class DisplayObject;

class Picture {
public:
    // transparent = false makes an opaque picture (alpha forced to 0xFF on fill).
    Picture(int width, int height, bool transparent = true, uint32_t fillArgb = 0x00000000);
    static std::shared_ptr<Picture> create(int width, int height, bool transparent = true,
                                           uint32_t fillArgb = 0x00000000) {
        return std::make_shared<Picture>(width, height, transparent, fillArgb);
    }

    // A transparent picture of that size whose pixels fill makes the first time anything reads
    // or writes them (drawing it, copying from it, a pixel query). Its size is known at once, so
    // art can be laid out and sliced before any of it is decoded.
    static std::shared_ptr<Picture> deferred(int width, int height, std::function<void(Picture&)> fill);
    // Whether the pixels are still to be made.
    bool pending() const { return bool(fill_); }

    int width() const { return width_; }    // 0 once disposed
    int height() const { return height_; }  // 0 once disposed
    bool transparent() const { return transparent_; }
    Rect rect() const { return {0, 0, double(width_), double(height_)}; }

    // Out-of-range reads give 0; out-of-range writes do nothing.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);

    // Sets every pixel of the rectangle (clipped) to the colour, alpha included.
    void fillRect(const Rect& r, uint32_t argb);
    // Plain copy of a rectangle of src to destination (x, y): pixels replace, alpha included,
    // no blending. Clipped to both pictures.
    void copyPixels(const Picture& src, const Rect& srcRect, Point dest);
    // Draws a picture through a transform with source-over blending and extra opacity.
    void draw(const Picture& src, const Matrix& m = {}, double alpha = 1.0, bool smoothing = false);
    // Draws a display object (and its subtree) through a transform, as the stage would show it.
    // m replaces the object's own transform: its position, rotation, scale and opacity are not
    // applied (its children's are), so a caller can draw an object where it likes.
    void draw(const DisplayObject& obj, const Matrix& m = {});

    // Frees the pixels. The object stays valid: it then has size 0 and draws nothing.
    void dispose();
    bool disposed() const { return disposed_; }

    // Changes whenever the pixels change, so the GPU renderer re-uploads only then.
    uint64_t version() const { return version_; }
    const uint32_t* data() const { ready(); return pixels_.data(); }
    uint32_t* mutableData() { ready(); ++version_; return pixels_.data(); }
    // Marks the pixels changed after writes through mutableData().
    void touch() { ++version_; }

private:
    void ready() const {
        if (fill_) makePixels();
    }
    void makePixels() const;
    int width_, height_;
    bool transparent_;
    bool disposed_ = false;
    uint64_t version_ = 1;
    // Made on first use for a deferred picture, hence mutable: reading one makes its pixels.
    mutable std::vector<uint32_t> pixels_;
    mutable std::function<void(Picture&)> fill_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace rt
