#include "runtime/sdl/GpuRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    double s = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    if (!(s > 0) || !std::isfinite(s)) return 1;
    double p = 1;
    while (p < s && p < 8) p *= 2;
    return p;
}

constexpr int kMaxRaster = 2048;  // keeps one huge or hugely scaled shape from eating memory

uint8_t toByte(double alpha) {
    return static_cast<uint8_t>(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
}

}  // namespace

GpuRenderer::GpuRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureW_ = info.max_texture_width;
        maxTextureH_ = info.max_texture_height;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

GpuRenderer::~GpuRenderer() { dropAll(); }

void GpuRenderer::dropAll() {
    for (auto& [p, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    textures_.clear();
    stats_.liveTextures = 0;
}

SDL_Texture* GpuRenderer::textureFor(const std::shared_ptr<Picture>& pic) {
    int w = pic->width(), h = pic->height();
    auto it = textures_.find(pic.get());
    if (it != textures_.end()) {
        TextureEntry& e = it->second;
        // Same address, but a new picture after the old one died: start afresh.
        bool same = e.picture.lock() == pic && e.w == w && e.h == h;
        if (same && e.version == pic->version()) return e.texture;
        if (same && e.texture) {
            if (SDL_UpdateTexture(e.texture, nullptr, pic->data(), w * 4) == 0) {
                e.version = pic->version();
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
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        std::fprintf(stderr, "GPU renderer: cannot make a %d x %d texture: %s\n", w, h,
                     SDL_GetError());
        return nullptr;
    }
    // Pictures hold straight alpha, which is what SDL's blend mode expects.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(t, nullptr, pic->data(), w * 4);
    ++stats_.uploads;
    textures_[pic.get()] = TextureEntry{pic, t, pic->version(), w, h};
    stats_.liveTextures = textures_.size();
    return t;
}

void GpuRenderer::sweep() {
    for (auto it = shapes_.begin(); it != shapes_.end();)
        it = it->second.life.expired() ? shapes_.erase(it) : std::next(it);
    for (auto it = textures_.begin(); it != textures_.end();) {
        auto pic = it->second.picture.lock();
        if (!pic || pic->disposed()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
            ++stats_.evictions;
        } else {
            ++it;
        }
    }
    stats_.liveTextures = textures_.size();
}

void GpuRenderer::drawStage(const DisplayObject& stage) {
    sweep();
    SDL_SetRenderDrawColor(renderer_, (kMarginColour >> 16) & 0xFF, (kMarginColour >> 8) & 0xFF,
                           kMarginColour & 0xFF, 255);
    SDL_RenderClear(renderer_);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    ++stats_.frames;
    StageFit fit = StageFit::of(ow, oh, stretch_);
    // The stage's own box is black under the scene, as the whole output was before margins.
    Rect box = fit.box();
    SDL_Rect r{int(box.x), int(box.y), int(std::lround(box.width)), int(std::lround(box.height))};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
    if (!stage.visible()) return;
    drawNode(stage, fit.matrix() * stage.transform(), std::clamp(stage.alpha(), 0.0, 1.0));
}

// Mirrors the software renderer's walk, so the window shows what a screenshot shows.
void GpuRenderer::drawNode(const DisplayObject& obj, const Matrix& m, double alpha) {
    if (!(alpha > 0)) return;
    if (auto* c = dynamic_cast<const Container*>(&obj)) {
        for (auto& ch : c->children()) {
            if (!ch->visible() || !(ch->alpha() > 0)) continue;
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

void GpuRenderer::drawPicture(const std::shared_ptr<Picture>& pic, const Matrix& m, double alpha,
                              bool smooth, const Rect* area) {
    if (pic->disposed() || pic->width() <= 0 || pic->height() <= 0) return;
    SDL_Texture* t = textureFor(pic);
    if (!t) return;
    // One texture may be shown smoothed by one bitmap and not by another; setting the mode only
    // when it differs keeps the renderer's batches intact.
    SDL_ScaleMode want = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest, have;
    if (SDL_GetTextureScaleMode(t, &have) != 0 || have != want) SDL_SetTextureScaleMode(t, want);
    Rect r = area ? *area : pic->rect();
    uint8_t a = toByte(alpha);
    // An opaque picture shown fully opaque needs no blending (the background, most tiles).
    SDL_BlendMode wantBlend =
                      (!pic->transparent() && a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                  haveBlend;
    if (SDL_GetTextureBlendMode(t, &haveBlend) != 0 || haveBlend != wantBlend)
        SDL_SetTextureBlendMode(t, wantBlend);
    ++stats_.drawCalls;
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // Unturned and unmirrored (most of a frame): a plain copy, much cheaper on the
        // software renderer, on whole output pixels.
        SDL_FRect dst = snappedRect(r, m);
        Uint8 haveA = 255;
        if (SDL_GetTextureAlphaMod(t, &haveA) != 0 || haveA != a) SDL_SetTextureAlphaMod(t, a);
        SDL_RenderCopyF(renderer_, t, nullptr, &dst);
        return;
    }
    // Anything turned, mirrored or skewed: two triangles through the full transform.
    Uint8 haveA = 255;
    if (SDL_GetTextureAlphaMod(t, &haveA) != 0 || haveA != 255) SDL_SetTextureAlphaMod(t, 255);
    SDL_Vertex v[4];
    quadVertices(v, r, m, SDL_Color{255, 255, 255, a});
    SDL_RenderGeometry(renderer_, t, v, 4, kQuadIndices, 6);
}

void GpuRenderer::fillQuad(const Rect& r, const Matrix& m, uint32_t rgb, double alpha) {
    if (r.isEmpty()) return;
    SDL_Vertex v[4];
    quadVertices(v, r, m,
                 SDL_Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), toByte(alpha)});
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
    ++stats_.drawCalls;
}

}  // namespace rt::sdl
