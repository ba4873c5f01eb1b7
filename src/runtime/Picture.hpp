#pragma once
// CPU pictures: straight (not premultiplied) ARGB pixels, 0xAARRGGBB, row-major.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/DisplayChanges.hpp"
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
    static std::shared_ptr<Picture> deferred(int width, int height,
                                             std::function<void(Picture&)> fill);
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

    // A picture over pixels made elsewhere (a decoder's buffer of width * height ARGB pixels),
    // taken over without a copy; release frees them when the picture no longer needs them.
    static std::shared_ptr<Picture> adopt(int width, int height, uint32_t* pixels,
                                          std::function<void()> release);

    // Changes whenever the pixels change, so the GPU renderer re-uploads only then.
    uint64_t version() const { return version_; }
    const uint32_t* data() const {
        ready();
        return pixels_.data();
    }
    uint32_t* mutableData() {
        ready();
        bump();
        return pixels_.data();
    }
    // Marks the pixels changed after writes through mutableData().
    void touch() { bump(); }

  private:
    void bump() {
        ++version_;
        noteDisplayChange();
    }
    void ready() const {
        if (fill_) makePixels();
    }
    void makePixels() const;
    int width_, height_;
    bool transparent_;
    bool disposed_ = false;
    uint64_t version_ = 1;
    // The pixels: our own, or a buffer taken over from a decoder (freed by its release).
    // Copies are always our own.
    class Pixels {
      public:
        Pixels() = default;
        Pixels(const Pixels& o) { *this = o; }
        Pixels& operator=(const Pixels& o) {
            if (this != &o) {
                std::vector<uint32_t> copy(o.data_, o.data_ + o.size_);
                clear();
                own_.swap(copy);
                data_ = own_.data();
                size_ = own_.size();
            }
            return *this;
        }
        ~Pixels() { clear(); }
        void assign(size_t n, uint32_t v) {
            clear();
            own_.assign(n, v);
            data_ = own_.data();
            size_ = n;
        }
        void adopt(uint32_t* p, size_t n, std::function<void()> release) {
            clear();
            data_ = p;
            size_ = n;
            release_ = std::move(release);
        }
        void clear() {
            if (auto release = std::move(release_)) {
                release_ = nullptr;
                release();
            }
            std::vector<uint32_t>().swap(own_);
            data_ = nullptr;
            size_ = 0;
        }
        uint32_t* data() const { return data_; }
        uint32_t& operator[](size_t i) const { return data_[i]; }

      private:
        std::vector<uint32_t> own_;
        uint32_t* data_ = nullptr;
        size_t size_ = 0;
        std::function<void()> release_;
    };
    // Made on first use for a deferred picture, hence mutable: reading one makes its pixels.
    mutable Pixels pixels_;
    mutable std::function<void(Picture&)> fill_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace rt
