#include "runtime/sdl/GpuRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/StageFit.hpp"
#include "runtime/TextField.hpp"

namespace rt::sdl {

namespace {

// Shapes are rasterised at the power of two at or above their on-screen scale, so a stretched
// window shows crisp edges while a shape whose scale is tweened re-rasterises only at doublings.
double rasterScaleFor(const Matrix& m) {
    // The longer of the two transformed axes decides, so a shape stretched one way stays sharp
    // along it: 3 by 1 gives 3, hence a raster scale of 4. Results run from 1 to 8.
    double s = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    if (!(s > 0) || !std::isfinite(s)) return 1;
    double p = 1;
    while (p < s && p < 8) p *= 2;
    return p;
}

constexpr int kMaxRaster = 2048;  // keeps one huge or hugely scaled shape from eating memory

// Rounds to the nearest step, so 0.5 gives 128.
uint8_t toByte(double alpha) {
    return static_cast<uint8_t>(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
}

}  // namespace

GpuRenderer::GpuRenderer(SDL_Renderer* renderer, Uint32 surfaceFormat) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureW_ = info.max_texture_width;
        maxTextureH_ = info.max_texture_height;
        software_ = info.name && std::string_view(info.name) == "software";
        // The window's own format, when it is a plain 32-bit one without alpha.
        SDL_Window* w = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
        Uint32 f = w ? SDL_GetWindowPixelFormat(w) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
        if (f != SDL_PIXELFORMAT_UNKNOWN && SDL_BITSPERPIXEL(f) == 24 &&
            SDL_BYTESPERPIXEL(f) == 4 && !SDL_ISPIXELFORMAT_ALPHA(f))
            windowFormat_ = f;
        if (software_ && !w && SDL_BYTESPERPIXEL(surfaceFormat) == 4) windowFormat_ = surfaceFormat;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The SDL renderer is borrowed, and destroying it also frees its textures, so this object has to
// go first.
GpuRenderer::~GpuRenderer() { dropAll(); }

void GpuRenderer::dropAll() {
    for (auto* map : {&textures_, &scaled_}) {
        for (auto& [p, e] : *map)
            if (e.texture) SDL_DestroyTexture(e.texture);
        map->clear();
    }
    stats_.liveTextures = 0;
}

namespace {
void setBlend(SDL_Texture* t, bool opaque, uint8_t a);
void setAlphaMod(SDL_Texture* t, uint8_t a);
}  // namespace

namespace {
bool allOpaque(const Picture& pic);
}  // namespace

namespace {

constexpr int kBlock = 32;
enum BlockKind : uint8_t { kClear = 0, kOpaque = 1, kMixed = 2 };

// Classifies a large picture's blocks; leaves the list empty when blocks would not pay (a small
// picture, or one that is mixed all over).
void classifyBlocks(const Picture& pic, std::vector<uint8_t>& kinds, int& cols, int& rows) {
    kinds.clear();
    cols = rows = 0;
    int w = pic.width(), h = pic.height();
    if (w * h < 128 * 128 || allOpaque(pic)) return;
    int c = (w + kBlock - 1) / kBlock, r = (h + kBlock - 1) / kBlock;
    std::vector<uint8_t> k(size_t(c) * r, kMixed);
    const uint32_t* px = pic.data();
    bool pays = false;
    for (int by = 0; by < r; ++by)
        for (int bx = 0; bx < c; ++bx) {
            bool anyClear = false, anyOpaque = false, anyPartial = false;
            for (int y = by * kBlock; y < std::min(h, (by + 1) * kBlock); ++y) {
                const uint32_t* row = px + size_t(y) * w;
                for (int x = bx * kBlock; x < std::min(w, (bx + 1) * kBlock); ++x) {
                    uint32_t al = row[x] >> 24;
                    anyClear |= al == 0;
                    anyOpaque |= al == 0xFF;
                    anyPartial |= al != 0 && al != 0xFF;
                }
            }
            uint8_t kind = anyPartial || (anyClear && anyOpaque) ? kMixed
                           : anyClear                            ? kClear
                                                                 : kOpaque;
            k[size_t(by) * c + bx] = kind;
            pays |= kind != kMixed;
        }
    if (!pays) return;
    kinds = std::move(k);
    cols = c;
    rows = r;
}

bool allOpaque(const Picture& pic) {
    if (!pic.transparent()) return true;
    const uint32_t* px = pic.data();
    size_t n = size_t(pic.width()) * size_t(pic.height());
    for (size_t i = 0; i < n; ++i)
        if ((px[i] >> 24) != 0xFF) return false;
    return true;
}
}  // namespace

namespace {

// Pictures hold ARGB8888; a texture in another layout (a page's surface, bytes R, G, B, A) gets
// them converted.
bool updateTexture(SDL_Texture* t, const Picture& pic) {
    int w = pic.width(), h = pic.height();
    Uint32 f = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(t, &f, nullptr, nullptr, nullptr);
    if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888)
        return SDL_UpdateTexture(t, nullptr, pic.data(), w * 4) == 0;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    return SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pic.data(), w * 4, f, px.data(),
                             w * 4) == 0 &&
           SDL_UpdateTexture(t, nullptr, px.data(), w * 4) == 0;
}

}  // namespace

// A texture holding pic's pixels; opaque tells whether every one of them is opaque, so that
// drawing it fully opaque needs no blending.
SDL_Texture* GpuRenderer::makeTexture(const Picture& pic, bool& opaque) {
    int w = pic.width(), h = pic.height();
    opaque = allOpaque(pic);
    // On the software renderer an opaque picture is held in the window's own format (no alpha):
    // its blit is then a plain copy of rows instead of a conversion pixel by pixel.
    Uint32 format = (software_ && opaque) ? windowFormat_ : Uint32(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        std::fprintf(stderr, "GPU renderer: cannot make a %d x %d texture: %s\n", w, h,
                     SDL_GetError());
        return nullptr;
    }
    // Pictures hold straight alpha, which is what SDL's blend mode expects.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    updateTexture(t, pic);
    ++stats_.uploads;
    return t;
}

GpuRenderer::TextureEntry GpuRenderer::newEntry(const std::shared_ptr<Picture>& pic, SDL_Texture* t,
                                                int w, int h, bool opaque) {
    TextureEntry e;
    e.picture = pic;
    e.texture = t;
    e.version = pic->version();
    e.w = w;
    e.h = h;
    e.opaque = opaque;
    return e;
}

const GpuRenderer::TextureEntry* GpuRenderer::entryOf(const std::shared_ptr<Picture>& pic,
                                                      bool scaled) const {
    auto& map = scaled ? scaled_ : textures_;
    auto it = map.find(pic.get());
    return it == map.end() ? nullptr : &it->second;
}

// Copies the blocks that show, each row's runs of one kind in one call: clear ones not at all,
// opaque ones without blending (when drawn fully opaque).
void GpuRenderer::blitByBlocks(SDL_Texture* t, const TextureEntry& e, const SDL_FRect& dst,
                               uint8_t a) {
    setAlphaMod(t, a);
    // The opaque runs first, then the mixed ones (they never overlap): the texture's blend mode
    // changes at most twice a frame, and SDL works out its blitter again at each change.
    for (uint8_t pass : {kOpaque, kMixed})
        for (int by = 0; by < e.blockRows; ++by) {
            const uint8_t* row = &e.blocks[size_t(by) * e.blockCols];
            for (int bx = 0; bx < e.blockCols;) {
                uint8_t kind = row[bx];
                int end = bx + 1;
                while (end < e.blockCols && row[end] == kind) ++end;
                if (kind == pass) {
                    int x0 = bx * kBlock, y0 = by * kBlock;
                    int w = std::min(e.w, end * kBlock) - x0, h = std::min(e.h, y0 + kBlock) - y0;
                    SDL_Rect src{x0, y0, w, h};
                    SDL_FRect d{dst.x + float(x0), dst.y + float(y0), float(w), float(h)};
                    setBlend(t, kind == kOpaque, a);
                    SDL_RenderCopyF(renderer_, t, &src, &d);
                    ++stats_.drawCalls;
                }
                bx = end;
            }
        }
}

void GpuRenderer::dropScaledIfOutputChanged(int ow, int oh) {
    if (ow == scaledForW_ && oh == scaledForH_) return;
    scaledForW_ = ow;
    scaledForH_ = oh;
    for (auto& [p, e] : scaled_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    scaled_.clear();
}

SDL_Texture* GpuRenderer::scaledTextureFor(const std::shared_ptr<Picture>& pic, int w, int h,
                                           bool smooth, uint8_t baked, bool& opaque) {
    auto it = scaled_.find(pic.get());
    if (it != scaled_.end()) {
        TextureEntry& e = it->second;
        if (e.picture.lock() == pic && e.version == pic->version() && e.w == w && e.h == h &&
            e.smooth == smooth && e.baked == baked && e.texture) {
            opaque = e.opaque;
            return e.texture;
        }
        if (e.texture) SDL_DestroyTexture(e.texture);
        scaled_.erase(it);
    }
    // The copy is drawn the way the software renderer draws the picture into a screenshot.
    QuietChanges quiet;
    Picture copy(w, h, pic->transparent() || baked < 255, 0);
    copy.draw(*pic, Matrix::scaling(double(w) / pic->width(), double(h) / pic->height()),
              baked / 255.0, smooth);
    SDL_Texture* t = makeTexture(copy, opaque);
    if (!t) return nullptr;
    TextureEntry& e = scaled_[pic.get()] = newEntry(pic, t, w, h, opaque);
    e.smooth = smooth;
    e.baked = e.lastAlpha = baked;
    classifyBlocks(copy, e.blocks, e.blockCols, e.blockRows);
    stats_.liveTextures = textures_.size() + scaled_.size();
    return t;
}

SDL_Texture* GpuRenderer::textureFor(const std::shared_ptr<Picture>& pic) {
    int w = pic->width(), h = pic->height();
    auto it = textures_.find(pic.get());
    if (it != textures_.end()) {
        TextureEntry& e = it->second;
        // Same address, but a new picture after the old one died: start afresh.
        bool same = e.picture.lock() == pic && e.w == w && e.h == h;
        if (same && e.version == pic->version()) return e.texture;
        // A texture in the window's format holds only an opaque picture.
        bool keepsFormat = !software_ || allOpaque(*pic) == e.opaque;
        if (same && e.texture && keepsFormat) {
            if (updateTexture(e.texture, *pic)) {
                e.version = pic->version();
                if (software_) classifyBlocks(*pic, e.blocks, e.blockCols, e.blockRows);
                ++stats_.uploads;
                return e.texture;
            }
        }
        if (e.texture) SDL_DestroyTexture(e.texture);
        textures_.erase(it);
    }
    if ((maxTextureW_ > 0 && w > maxTextureW_) || (maxTextureH_ > 0 && h > maxTextureH_)) {
        if (!reportedTooBig_)
            std::fprintf(stderr,
                         "GPU renderer: a %d x %d picture exceeds the largest texture (%d x %d); "
                         "not drawn\n",
                         w, h, maxTextureW_, maxTextureH_);
        reportedTooBig_ = true;
        return nullptr;
    }
    bool opaque = false;
    SDL_Texture* t = makeTexture(*pic, opaque);
    if (!t) return nullptr;
    TextureEntry& e = textures_[pic.get()] = newEntry(pic, t, w, h, opaque);
    if (software_) classifyBlocks(*pic, e.blocks, e.blockCols, e.blockRows);
    stats_.liveTextures = textures_.size();
    return t;
}

void GpuRenderer::sweep() {
    for (auto it = shapes_.begin(); it != shapes_.end();)
        it = it->second.life.expired() ? shapes_.erase(it) : std::next(it);
    for (auto* map : {&textures_, &scaled_}) {
        for (auto it = map->begin(); it != map->end();) {
            auto pic = it->second.picture.lock();
            if (!pic || pic->disposed()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = map->erase(it);
                ++stats_.evictions;
            } else {
                ++it;
            }
        }
    }
    stats_.liveTextures = textures_.size() + scaled_.size();
}

void GpuRenderer::drawStage(const DisplayObject& stage) {
    sweep();
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        SDL_SetRenderDrawColor(renderer_, (kMarginColour >> 16) & 0xFF, (kMarginColour >> 8) & 0xFF,
                               kMarginColour & 0xFF, 255);
        SDL_RenderClear(renderer_);
        return;
    }
    ++stats_.frames;
    dropScaledIfOutputChanged(ow, oh);
    StageFit fit = StageFit::of(ow, oh, stretch_);
    Rect box = fit.box();
    fillBackground(box, ow, oh);
    if (!stage.visible()) return;
    // What lies off the stage (a bird flying in from the side) stays off the margins.
    SDL_Rect r{int(box.x), int(box.y), int(std::lround(box.width)), int(std::lround(box.height))};
    SDL_RenderSetClipRect(renderer_, &r);
    drawNode(stage, fit.matrix() * stage.transform(), std::clamp(stage.alpha(), 0.0, 1.0));
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// The margins in their colour, the stage's own box black under the scene (as the whole output
// was before margins); opaque fills, so without blending (a blended fill is a per-pixel loop on
// the software renderer), and no clear where the box covers the whole output.
void GpuRenderer::fillBackground(const Rect& box, int ow, int oh) {
    SDL_Rect r{int(box.x), int(box.y), int(std::lround(box.width)), int(std::lround(box.height))};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (r.x > 0 || r.y > 0 || r.w < ow || r.h < oh) {
        SDL_SetRenderDrawColor(renderer_, (kMarginColour >> 16) & 0xFF, (kMarginColour >> 8) & 0xFF,
                               kMarginColour & 0xFF, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Mirrors the software renderer's walk, so the window shows what a screenshot shows.
void GpuRenderer::drawNode(const DisplayObject& obj, const Matrix& m, double alpha) {
    // Written as a negation so that a NaN alpha is dropped too.
    if (!(alpha > 0)) return;
    if (auto* c = dynamic_cast<const Container*>(&obj)) {
        for (auto& ch : c->children()) {
            if (!ch->visible() || !(ch->alpha() > 0)) continue;
            // The child's transform applies first, then its parent's. Alphas multiply: 0.5 inside
            // 0.5 draws at 0.25.
            drawNode(*ch, m * ch->transform(), alpha * std::min(ch->alpha(), 1.0));
        }
    } else if (auto* b = dynamic_cast<const Bitmap*>(&obj)) {
        if (b->picture()) drawPicture(b->picture(), m, alpha, b->smoothing());
    } else if (auto* s = dynamic_cast<const Shape*>(&obj)) {
        drawShape(*s, m, alpha);
    } else if (auto* tf = dynamic_cast<const TextField*>(&obj)) {
        drawTextField(*tf, m, alpha);
    } else if (auto* cl = dynamic_cast<const Clip*>(&obj)) {
        if (auto& p = cl->shownPicture()) drawPicture(p, m, alpha, false);
    }
}

void GpuRenderer::drawShape(const Shape& s, const Matrix& m, double alpha) {
    const Graphics& g = s.graphics();
    Rect b = g.bounds();
    if (b.isEmpty()) return;
    double scale = rasterScaleFor(m);
    double side = std::max(b.width, b.height) + 2;
    while (scale > 0.25 && side * scale > kMaxRaster) scale /= 2;

    ShapeRaster& r = shapes_[&s];
    // The same address may belong to a new shape after the old one died.
    auto life = s.lifeToken();
    bool stale = r.life.expired() || r.life.owner_before(life) || life.owner_before(r.life);
    if (stale || !r.picture || r.version != g.version() || r.scale != scale) {
        QuietChanges quiet;  // the drawing's change was counted when it was made
        // One pixel of margin keeps the soft edges inside the raster.
        double x0 = std::floor(b.x) - 1, y0 = std::floor(b.y) - 1;
        double x1 = std::ceil(b.right()) + 1, y1 = std::ceil(b.bottom()) + 1;
        int pw = std::max(1, int(std::ceil((x1 - x0) * scale)));
        int ph = std::max(1, int(std::ceil((y1 - y0) * scale)));
        if (!r.picture || r.picture->width() != pw || r.picture->height() != ph)
            r.picture = Picture::create(pw, ph, true, 0);
        else
            r.picture->fillRect(r.picture->rect(), 0);
        renderContent(*r.picture, s, Matrix::scaling(scale, scale) * Matrix::translation(-x0, -y0),
                      1.0);
        r.life = life;
        r.version = g.version();
        r.scale = scale;
        r.area = {x0, y0, pw / scale, ph / scale};
        ++stats_.rasters;
    }
    drawPicture(r.picture, m, alpha, true, &r.area);
}

void GpuRenderer::drawTextField(const TextField& tf, const Matrix& m, double alpha) {
    if (auto r = tf.raster()) drawPicture(r, m, alpha, true);
    if (tf.border()) {
        double w = tf.fieldWidth(), h = tf.fieldHeight();
        if (w <= 0 || h <= 0) return;
        uint32_t c = tf.borderColor();
        fillQuad({0, 0, w, 1}, m, c, alpha);
        fillQuad({0, h - 1, w, 1}, m, c, alpha);
        // The side strips leave out the top and bottom rows, so a translucent border does not
        // blend twice at its corners.
        fillQuad({0, 1, 1, h - 2}, m, c, alpha);
        fillQuad({w - 1, 1, 1, h - 2}, m, c, alpha);
    }
}

namespace {
void quadVertices(SDL_Vertex v[4], const Rect& r, const Matrix& m, SDL_Color col) {
    const Point corners[4] = {
        {r.x, r.y}, {r.right(), r.y}, {r.x, r.bottom()}, {r.right(), r.bottom()}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        Point p = m.apply(corners[i]);
        v[i].position = {float(p.x), float(p.y)};
        v[i].color = col;
        v[i].tex_coord = uv[i];
    }
}
constexpr int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// Where an unturned picture lands on the output, its edges rounded to whole output pixels. Two
// pictures that meet on the stage round their shared edge alike, so they meet on the output at
// any scale: no thin line of what lies below between neighbouring tiles. Each edge moves by at
// most half an output pixel. One edge reached through two different sums (the left tile's
// right side, its neighbour's left) may differ in the last bits; the nudge keeps an edge that
// falls half-way between two pixels from rounding one way for one tile and the other way for
// the next.
SDL_FRect snappedRect(const Rect& r, const Matrix& m) {
    auto whole = [](double v) { return std::floor(v + 0.5 + 1e-6); };
    double x0 = whole(m.a * r.x + m.tx), x1 = whole(m.a * r.right() + m.tx);
    double y0 = whole(m.d * r.y + m.ty), y1 = whole(m.d * r.bottom() + m.ty);
    return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}
}  // namespace

namespace {
// Blending only where it shows: an opaque picture drawn fully opaque is a plain copy.
void setBlend(SDL_Texture* t, bool opaque, uint8_t a) {
    SDL_BlendMode want = (opaque && a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, have;
    if (SDL_GetTextureBlendMode(t, &have) != 0 || have != want) SDL_SetTextureBlendMode(t, want);
}
void setAlphaMod(SDL_Texture* t, uint8_t a) {
    Uint8 have = 255;
    if (SDL_GetTextureAlphaMod(t, &have) != 0 || have != a) SDL_SetTextureAlphaMod(t, a);
}
// One texture may be shown smoothed by one bitmap and not by another; setting the mode only
// when it differs keeps the renderer's batches intact.
void setScaleMode(SDL_Texture* t, bool smooth) {
    SDL_ScaleMode want = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest, have;
    if (SDL_GetTextureScaleMode(t, &have) != 0 || have != want) SDL_SetTextureScaleMode(t, want);
}
constexpr double kMaxScaledPixels = 2048.0 * 2048.0;  // larger copies are scaled by SDL instead
}  // namespace

void GpuRenderer::drawPicture(const std::shared_ptr<Picture>& pic, const Matrix& m, double alpha,
                              bool smooth, const Rect* area) {
    if (pic->disposed() || pic->width() <= 0 || pic->height() <= 0) return;
    Rect r = area ? *area : pic->rect();
    uint8_t a = toByte(alpha);
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        blitUnturned(pic, m, r, a, smooth);
        return;
    }
    SDL_Texture* t = textureFor(pic);
    if (!t) return;
    setScaleMode(t, smooth);
    setBlend(t, textures_[pic.get()].opaque, a);
    ++stats_.drawCalls;
    // Anything turned, mirrored or skewed: two triangles through the full transform.
    setAlphaMod(t, 255);
    SDL_Vertex v[4];
    quadVertices(v, r, m, SDL_Color{255, 255, 255, a});
    SDL_RenderGeometry(renderer_, t, v, 4, kQuadIndices, 6);
}

// Unturned and unmirrored (most of a frame): a plain copy, much cheaper on the software
// renderer, on whole output pixels (snappedRect); from a copy at the shown size when the
// software renderer would otherwise scale it. The copy keeps the size the picture's own width
// rounds to, so a picture moving at an odd scale is not made again whenever its snapped edges
// round apart; a draw whose snapped size differs from the copy's by a pixel is scaled by SDL.
void GpuRenderer::blitUnturned(const std::shared_ptr<Picture>& pic, const Matrix& m, const Rect& r,
                               uint8_t a, bool smooth) {
    SDL_FRect dst = snappedRect(r, m);
    long sw = std::lround(m.a * r.width), sh = std::lround(m.d * r.height);
    bool opaque = false, scaled = false;
    SDL_Texture* t = nullptr;
    if (software_ && sw > 0 && sh > 0 && (sw != pic->width() || sh != pic->height()) &&
        double(sw) * double(sh) <= kMaxScaledPixels && std::abs(r.width - pic->width()) < 1e-9 &&
        std::abs(r.height - pic->height()) < 1e-9) {
        // Bake the opacity once it held for a frame (not at every step of a fade).
        const TextureEntry* prev = entryOf(pic, true);
        uint8_t bake = (a < 255 && prev && prev->lastAlpha == a) ? a : 255;
        if (prev && prev->baked == a) bake = a;
        t = scaledTextureFor(pic, int(sw), int(sh), smooth, bake, opaque);
        if (t) {
            scaled_[pic.get()].lastAlpha = a;
            if (bake < 255) a = 255;  // already in the pixels
            setScaleMode(t, smooth);
        }
        scaled = true;
    } else {
        t = textureFor(pic);
        if (t) opaque = textures_[pic.get()].opaque;
        if (t) setScaleMode(t, smooth);
    }
    if (!t) return;
    const TextureEntry* e = entryOf(pic, scaled);
    if (e && !e->blocks.empty() && std::lround(dst.w) == e->w && std::lround(dst.h) == e->h) {
        blitByBlocks(t, *e, dst, a);
        return;
    }
    setBlend(t, opaque, a);
    setAlphaMod(t, a);
    ++stats_.drawCalls;
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

// The top byte of rgb is ignored: 0xFF8000 gives 255, 128, 0.
void GpuRenderer::fillQuad(const Rect& r, const Matrix& m, uint32_t rgb, double alpha) {
    if (r.isEmpty()) return;
    SDL_Vertex v[4];
    quadVertices(v, r, m,
                 SDL_Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), toByte(alpha)});
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
    ++stats_.drawCalls;
}

}  // namespace rt::sdl
