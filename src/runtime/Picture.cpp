#include "runtime/Picture.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/DisplayObject.hpp"
#include "runtime/Renderer.hpp"

namespace rt {

namespace {

// Caps the area, not the sides: 16384 x 4096 still passes. At four bytes a pixel the cap is 256
// MiB. Sizes are multiplied as long long before the comparison, so the product can't overflow int.
constexpr long long kMaxPixels = 8192LL * 8192LL;

// Pixel coordinates from doubles, safe for huge or undefined values.
int toInt(double v) {
    // Only NaN differs from itself; clamp would let it through, and casting it to int is
    // undefined.
    if (!(v == v)) return 0;
    // With a limit of 1e9, the difference of two results (at most 2e9) still fits in an int, which
    // copyPixels relies on.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}
// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int roundCoord(double v) { return toInt(std::floor(v + 0.5)); }

}  // namespace

// Straight-alpha source-over of src (with its alpha already scaled) onto dst.
uint32_t blendOver(uint32_t dst, uint32_t src, unsigned sa, bool opaqueDst) {
    if (sa == 0) return dst;
    // sa alone decides the opacity; the alpha byte inside src is ignored and replaced.
    if (sa >= 255) return opaqueDst ? (src | 0xFF000000u) : ((src & 0xFFFFFFu) | 0xFF000000u);
    unsigned da = opaqueDst ? 255 : dst >> 24;
    unsigned inv = 255 - sa;
    // Adding 127 rounds the division to nearest: sa = 128 over da = 128 gives 128 + 64 = 192.
    unsigned outA = sa + (da * inv + 127) / 255;
    if (outA == 0) return 0;
    uint32_t out = opaqueDst ? 0xFF000000u : (outA << 24);
    for (int sh = 0; sh <= 16; sh += 8) {
        unsigned sc = (src >> sh) & 0xFF, dc = (dst >> sh) & 0xFF;
        // Each colour is weighted by its alpha, then divided by the resulting alpha to become
        // straight again. White at sa = 128 over opaque black gives 8323200 / 65025, rounded to
        // 128.
        unsigned num = sc * sa * 255 + dc * da * inv;
        unsigned c = (num + outA * 255 / 2) / (outA * 255);
        // Rounding in outA can push a channel past 255: sa = 1, da = 128 with both channels 255
        // gives 256, which would spill into the neighbouring channel.
        out |= std::min(c, 255u) << sh;
    }
    return out;
}

Picture::Picture(int width, int height, bool transparent, uint32_t fillArgb)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), transparent_(transparent) {
    if (static_cast<long long>(width_) * height_ > kMaxPixels) {
        std::fprintf(stderr, "Picture: size %d x %d is too large; made an empty picture\n", width,
                     height);
        width_ = height_ = 0;
    }
    if (!transparent_) fillArgb |= 0xFF000000u;
    pixels_.assign(static_cast<size_t>(width_) * height_, fillArgb);
}

std::shared_ptr<Picture> Picture::deferred(int width, int height,
                                           std::function<void(Picture&)> fill) {
    auto pic = std::make_shared<Picture>(0, 0, true);
    pic->width_ = std::max(width, 0);
    pic->height_ = std::max(height, 0);
    if (static_cast<long long>(pic->width_) * pic->height_ > kMaxPixels) {
        std::fprintf(stderr, "Picture: size %d x %d is too large; made an empty picture\n", width,
                     height);
        pic->width_ = pic->height_ = 0;
    }
    // A null fill becomes one that does nothing, because a non-empty fill_ is what tells ready()
    // that the pixels still have to be allocated.
    pic->fill_ = fill ? std::move(fill) : [](Picture&) {};
    return pic;
}

std::shared_ptr<Picture> Picture::adopt(int width, int height, uint32_t* pixels,
                                        std::function<void()> release) {
    auto pic = std::make_shared<Picture>(0, 0, true);
    if (width <= 0 || height <= 0 || !pixels ||
        static_cast<long long>(width) * height > kMaxPixels) {
        // Ownership passes even on refusal: the buffer is released at once and the caller gets an
        // empty picture.
        if (release) release();
        return pic;
    }
    pic->width_ = width;
    pic->height_ = height;
    pic->pixels_.adopt(pixels, static_cast<size_t>(width) * height, std::move(release));
    return pic;
}

void Picture::makePixels() const {
    auto fill = std::move(fill_);
    fill_ = nullptr;
    auto& self = const_cast<Picture&>(*this);
    self.pixels_.assign(static_cast<size_t>(width_) * height_, 0u);
    // Nobody has seen these pixels before, so making them is not a change to re-upload.
    const uint64_t version = version_;
    QuietChanges quiet;
    fill(self);
    self.version_ = version;
}

uint32_t Picture::getPixel32(int x, int y) const {
    // Also covers disposed pictures, whose size is 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    ready();
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Picture::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000u;
    ready();
    pixels_[static_cast<size_t>(y) * width_ + x] = argb;
    bump();
}

void Picture::fillRect(const Rect& r, uint32_t argb) {
    if (!transparent_) argb |= 0xFF000000u;
    int x0 = std::max(roundCoord(r.x), 0), y0 = std::max(roundCoord(r.y), 0);
    int x1 = std::min(roundCoord(r.x + r.width), width_),
        y1 = std::min(roundCoord(r.y + r.height), height_);
    if (x0 >= x1 || y0 >= y1) return;
    ready();
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
        std::fill(row + x0, row + x1, argb);
    }
    bump();
}

void Picture::copyPixels(const Picture& src, const Rect& srcRect, Point dest) {
    int sx = roundCoord(srcRect.x), sy = roundCoord(srcRect.y);
    int w = roundCoord(srcRect.x + srcRect.width) - sx,
        h = roundCoord(srcRect.y + srcRect.height) - sy;
    int dx = roundCoord(dest.x), dy = roundCoord(dest.y);
    // Clip to the source, then to this picture.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, src.width_ - sx);
    h = std::min(h, src.height_ - sy);
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min(w, width_ - dx);
    h = std::min(h, height_ - dy);
    if (w <= 0 || h <= 0) return;
    src.ready();
    ready();
    // A copy within one picture may overlap: take the source rows first.
    std::vector<uint32_t> tmp;
    const uint32_t* base = src.pixels_.data();
    int stride = src.width_;
    if (&src == this) {
        tmp.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(&tmp[static_cast<size_t>(y) * w],
                        &base[static_cast<size_t>(sy + y) * stride + sx], sizeof(uint32_t) * w);
        base = tmp.data();
        stride = w;
        sx = sy = 0;
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* d = &pixels_[static_cast<size_t>(dy + y) * width_ + dx];
        std::memcpy(d, &base[static_cast<size_t>(sy + y) * stride + sx], sizeof(uint32_t) * w);
        if (!transparent_)
            for (int i = 0; i < w; ++i) d[i] |= 0xFF000000u;
    }
    bump();
}

namespace {

// Bilinear sample in premultiplied space, returned straight; false outside the picture.
bool sampleBilinear(const Picture& p, double u, double v, uint32_t& out) {
    // Pixel centres lie at halves: u = 0.5 takes column 0 alone, u = 1.0 mixes columns 0 and 1
    // equally.
    double fx = u - 0.5, fy = v - 0.5;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double ax = fx - x0, ay = fy - y0;
    int w = p.width(), h = p.height();
    auto px = [&](int x, int y) {
        // Neighbours beyond the border repeat the edge pixel.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return p.data()[static_cast<size_t>(y) * w + x];
    };
    uint32_t c[4] = {px(x0, y0), px(x0 + 1, y0), px(x0, y0 + 1), px(x0 + 1, y0 + 1)};
    double wt[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    double a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        // Weighting by alpha keeps the hidden colour of transparent pixels from tinting the edges.
        double ca = (c[i] >> 24) * wt[i];
        a += ca;
        r += ((c[i] >> 16) & 0xFF) * ca;
        g += ((c[i] >> 8) & 0xFF) * ca;
        b += (c[i] & 0xFF) * ca;
    }
    if (a <= 0.0) {
        out = 0;
        return true;
    }
    auto ch = [&](double v) { return static_cast<uint32_t>(std::clamp(v / a + 0.5, 0.0, 255.0)); };
    out = (static_cast<uint32_t>(std::clamp(a + 0.5, 0.0, 255.0)) << 24) | (ch(r) << 16) |
          (ch(g) << 8) | ch(b);
    return true;
}

}  // namespace

void Picture::draw(const Picture& src, const Matrix& m, double alpha, bool smoothing) {
    if (disposed_ || src.disposed_ || src.width_ == 0 || src.height_ == 0 || width_ == 0 ||
        height_ == 0)
        return;
    if (!(alpha > 0)) return;
    unsigned ea = static_cast<unsigned>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5);
    Rect box = m.applyToRect(src.rect());
    int x0 = std::max(toInt(std::floor(box.x)), 0);
    int y0 = std::max(toInt(std::floor(box.y)), 0);
    int x1 = std::min(toInt(std::ceil(box.right())), width_);
    int y1 = std::min(toInt(std::ceil(box.bottom())), height_);
    if (x0 >= x1 || y0 >= y1) return;
    Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    src.ready();
    ready();
    const Picture* s = &src;
    Picture copy(0, 0);
    if (s == this) {  // drawing a picture into itself reads the old pixels
        copy = src;
        s = &copy;
    }
    bool opaque = !transparent_;
    // Whole-pixel shifts (tiles, digits, text) need no resampling.
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
        m.ty == std::floor(m.ty)) {
        int ox = toInt(m.tx), oy = toInt(m.ty);
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
            const uint32_t* srow = &s->pixels_[static_cast<size_t>(y - oy) * s->width_];
            for (int x = x0; x < x1; ++x) {
                uint32_t c = srow[x - ox];
                row[x] = blendOver(row[x], c, ((c >> 24) * ea + 127) / 255, opaque);
            }
        }
        bump();
        return;
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
        for (int x = x0; x < x1; ++x) {
            Point p = inv.apply({x + 0.5, y + 0.5});
            if (!(p.x >= 0 && p.y >= 0 && p.x < s->width_ && p.y < s->height_)) continue;
            uint32_t c;
            if (smoothing) {
                sampleBilinear(*s, p.x, p.y, c);
            } else {
                c = s->pixels_[static_cast<size_t>(p.y) * s->width_ + static_cast<size_t>(p.x)];
            }
            unsigned sa = ((c >> 24) * ea + 127) / 255;
            row[x] = blendOver(row[x], c, sa, opaque);
        }
    }
    bump();
}

void Picture::draw(const DisplayObject& obj, const Matrix& m) {
    if (disposed_) return;
    renderContent(*this, obj, m, 1.0);
}

void Picture::dispose() {
    if (disposed_) return;
    disposed_ = true;
    fill_ = nullptr;
    width_ = height_ = 0;
    pixels_.clear();
    bump();
}

}  // namespace rt
