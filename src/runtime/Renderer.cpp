#include "runtime/Renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/AssetFile.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

namespace rt {

namespace {

// Drops whatever is in the top byte and makes the colour opaque, since fillArea passes opacity
// separately: 0x12FF8800 becomes 0xFFFF8800.
uint32_t argbOf(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

// Converting a NaN or an out-of-range double to int is undefined, so NaN becomes 0 and huge
// coordinates stop at a billion either way, which int can hold.
int toInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Fills every pixel whose samples fall inside a shape given in local coordinates, through m.
// Four samples per pixel give soft edges.
template <class Inside>
void fillArea(Picture& t, const Rect& localBox, const Matrix& m, Inside inside, uint32_t rgb,
              double alpha) {
    // Written as a negated comparison so that a NaN alpha is turned away too.
    if (!(alpha > 0) || localBox.width < 0 || localBox.height < 0) return;
    // Squashed flat: nothing to cover (the inverse would send every sample to the origin).
    if (m.a * m.d - m.b * m.c == 0) return;
    // A box with no width still needs a column of pixels to test. At x = 5 under the identity,
    // floor and ceil would both give 5 and leave nothing; the added 1e-9 makes the right end 6.
    Rect box = m.applyToRect(
        {localBox.x, localBox.y, std::max(localBox.width, 1e-9), std::max(localBox.height, 1e-9)});
    int x0 = std::max(toInt(std::floor(box.x)), 0);
    int y0 = std::max(toInt(std::floor(box.y)), 0);
    int x1 = std::min(toInt(std::ceil(box.right())), t.width());
    int y1 = std::min(toInt(std::ceil(box.bottom())), t.height());
    if (x0 >= x1 || y0 >= y1) return;
    // Pixels are mapped back into local space, so the inside test works in the shape's own units
    // and line widths scale with the transform.
    Matrix inv = m.inverted();
    uint32_t* px = t.mutableData();
    int w = t.width();
    bool opaque = !t.transparent();
    uint32_t src = argbOf(rgb);
    double a255 = std::clamp(alpha, 0.0, 1.0) * 255.0;
    // The samples sit at the centres of the pixel's four quarters.
    static constexpr double off[2] = {0.25, 0.75};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int n = 0;
            for (double oy : off)
                for (double ox : off) {
                    Point p = inv.apply({x + ox, y + oy});
                    if (inside(p.x, p.y)) ++n;
                }
            if (n == 0) continue;
            // Coverage scales the opacity, rounded to nearest: with alpha 0.5 and two samples
            // inside, 127.5 * 2 / 4 + 0.5 is 64.25, giving 64.
            unsigned sa = static_cast<unsigned>(a255 * n / 4.0 + 0.5);
            uint32_t& d = px[static_cast<size_t>(y) * w + x];
            d = blendOver(d, src, sa, opaque);
        }
    }
}

// Squared distance from (px, py) to the nearest point of segment a-b; t is that point's position
// along it, held to 0..1. For (0,0)-(10,0) and the point (13,4), t is 1.3 and becomes 1, so the
// result is 9 + 16 = 25. A segment of no length keeps t at 0 and measures to a, which avoids
// dividing by zero.
double segDist2(double px, double py, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    double qx = a.x + t * dx - px, qy = a.y + t * dy - py;
    return qx * qx + qy * qy;
}

// The pen in force while a path is replayed. Until a line style command turns it on, nothing is
// outlined.
struct LineStyle {
    bool on = false;
    double half = 0.5;
    uint32_t rgb = 0;
    double alpha = 1;
};

// Paints all segments in one fill, so a translucent line is blended once where its segments meet
// instead of darkening at the joints. Testing by distance also gives round ends and corners.
void strokeSegments(Picture& t, const Matrix& m, const std::vector<std::pair<Point, Point>>& segs,
                    const LineStyle& ls, double alpha) {
    if (segs.empty() || !ls.on) return;
    double l = segs[0].first.x, tp = segs[0].first.y, r = l, b = tp;
    for (auto& [p, q] : segs) {
        l = std::min({l, p.x, q.x});
        r = std::max({r, p.x, q.x});
        tp = std::min({tp, p.y, q.y});
        b = std::max({b, p.y, q.y});
    }
    // The bounds grow by half the line width on each side; without that the outer half of the line
    // would be cut off.
    double h = ls.half, h2 = h * h;
    fillArea(
        t, {l - h, tp - h, r - l + 2 * h, b - tp + 2 * h}, m,
        [&](double x, double y) {
            for (auto& [p, q] : segs)
                if (segDist2(x, y, p, q) <= h2) return true;
            return false;
        },
        ls.rgb, ls.alpha * alpha);
}

void fillPolygon(Picture& t, const Matrix& m, const std::vector<std::vector<Point>>& rings,
                 uint32_t rgb, double alpha) {
    bool any = false;
    double l = 0, tp = 0, r = 0, b = 0;
    for (auto& ring : rings)
        for (auto& p : ring) {
            // The first point sets the bounds, so that the origin is not drawn into them by the
            // zeros above.
            if (!any) {
                l = r = p.x;
                tp = b = p.y;
                any = true;
            }
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            tp = std::min(tp, p.y);
            b = std::max(b, p.y);
        }
    if (!any) return;
    fillArea(
        t, {l, tp, r - l, b - tp}, m,
        [&](double x, double y) {
            bool in = false;  // even-odd over every ring, each closed
            for (auto& ring : rings) {
                size_t n = ring.size();
                if (n < 3) continue;
                // j trails i and starts at the last point, so the closing edge is tested along
                // with the others.
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    const Point &a = ring[i], &c = ring[j];
                    // Counts edges crossed to the right of the sample. In a square 0..10 holding a
                    // second ring 3..7, the point (5,5) crosses x = 7 and x = 10, flips twice and
                    // is outside, which makes a hole. The two comparisons with y differ only when
                    // the edge spans y, so a level edge is skipped and never divides by zero.
                    if ((a.y > y) != (c.y > y) && x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x)
                        in = !in;
                }
            }
            return in;
        },
        rgb, alpha);
}

// Replays the recorded commands. Points gather in rings and segs until flushPath paints them, so a
// path's fill can go under its outline even though both are described by the same commands.
void renderGraphics(Picture& t, const Graphics& g, const Matrix& m, double alpha) {
    LineStyle ls;
    bool fillOn = false;
    uint32_t fillRgb = 0;
    double fillAlpha = 1;
    std::vector<std::vector<Point>> rings;      // the fill of the current path
    std::vector<std::pair<Point, Point>> segs;  // its outline, drawn over the fill
    std::vector<std::pair<std::vector<std::pair<Point, Point>>, LineStyle>> strokes;
    Point pen{0, 0};
    // Stores the segments with the style they were drawn in. It has to run before ls changes, or
    // earlier lines would take the new style.
    auto flushSegs = [&] {
        if (!segs.empty()) strokes.push_back({std::move(segs), ls});
        segs.clear();
    };
    // Paints the fill first and the strokes over it in order. With no fill on, the rings are
    // simply dropped.
    auto flushPath = [&] {
        flushSegs();
        if (fillOn) fillPolygon(t, m, rings, fillRgb, fillAlpha * alpha);
        for (auto& [s, style] : strokes) strokeSegments(t, m, s, style, alpha);
        rings.clear();
        strokes.clear();
    };
    for (auto& c : g.commands()) {
        switch (c.op) {
            case Graphics::Op::LineStyle:
                // Only the outline is split here; the rings stay, so one fill may have edges in
                // several line styles.
                flushSegs();
                // A negative width turns the line off. Widths below 1 are drawn as 1, so width 0
                // gives a half of 0.5 and width 6 gives 3.
                ls.on = c.a >= 0;
                ls.half = std::max(c.a, 1.0) / 2;
                ls.rgb = c.color;
                ls.alpha = c.alpha;
                break;
            case Graphics::Op::BeginFill:
                // The pending path is painted while the old fill colour is still in place.
                flushPath();
                fillOn = true;
                fillRgb = c.color;
                fillAlpha = c.alpha;
                break;
            case Graphics::Op::EndFill:
                // Must come before fillOn is cleared, or the path just ended would lose its fill.
                flushPath();
                fillOn = false;
                break;
            case Graphics::Op::Clear:
                rings.clear();
                segs.clear();
                strokes.clear();
                fillOn = false;
                ls = {};
                break;
            case Graphics::Op::MoveTo:
                pen = {c.a, c.b};
                rings.push_back({pen});
                break;
            case Graphics::Op::LineTo: {
                Point q{c.a, c.b};
                // After a flush the rings are empty but the pen keeps its place: MoveTo(5,5),
                // BeginFill, LineTo(9,5) starts the new ring at (5,5).
                if (rings.empty()) rings.push_back({pen});
                rings.back().push_back(q);
                // Only drawn segments are outlined; the edge that closes a fill gets no line of
                // its own.
                if (ls.on) segs.push_back({pen, q});
                pen = q;
                break;
            }
            case Graphics::Op::Rect: {
                // Earlier path parts are painted first, which keeps the order of the commands.
                flushPath();
                // A negative size is turned round: x = 10 with width -4 becomes x = 6 with width
                // 4.
                double x = std::min(c.a, c.a + c.c), y = std::min(c.b, c.b + c.d);
                double w = std::abs(c.c), h = std::abs(c.d);
                if (fillOn)
                    fillArea(
                        t, {x, y, w, h}, m,
                        [&](double u, double v) {
                            // The right and bottom edges are left out, so two rectangles side by
                            // side never both claim a sample on their shared edge.
                            return u >= x && u < x + w && v >= y && v < y + h;
                        },
                        fillRgb, fillAlpha * alpha);
                if (ls.on) {
                    double hh = ls.half;
                    fillArea(
                        t, {x - hh, y - hh, w + 2 * hh, h + 2 * hh}, m,
                        [&](double u, double v) {
                            // The line straddles the edge. With hh = 1 and x from 0 to 10, it
                            // covers -1..1 and 9..11. When the rectangle is no wider than the
                            // line, inner is empty and the whole area is painted.
                            bool outer =
                                u >= x - hh && u < x + w + hh && v >= y - hh && v < y + h + hh;
                            bool inner =
                                u >= x + hh && u < x + w - hh && v >= y + hh && v < y + h - hh;
                            return outer && !inner;
                        },
                        ls.rgb, ls.alpha * alpha);
                }
                break;
            }
            case Graphics::Op::Circle: {
                flushPath();
                double cx = c.a, cy = c.b, r = std::abs(c.c);
                if (fillOn)
                    fillArea(
                        t, {cx - r, cy - r, 2 * r, 2 * r}, m,
                        [&](double u, double v) {
                            return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
                        },
                        fillRgb, fillAlpha * alpha);
                if (ls.on) {
                    double hh = ls.half;
                    fillArea(
                        t, {cx - r - hh, cy - r - hh, 2 * (r + hh), 2 * (r + hh)}, m,
                        [&](double u, double v) {
                            // The outline is the band of points whose distance from the centre is
                            // within half a line width of the radius.
                            double d = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
                            return std::abs(d - r) <= hh;
                        },
                        ls.rgb, ls.alpha * alpha);
                }
                break;
            }
        }
    }
    // Paints a last path that no EndFill closed.
    flushPath();
}

// A border one local unit thick, lying wholly inside the w by h box. A box up to 2 units wide or
// high has no inner part and comes out solid.
void strokeBox(Picture& t, const Matrix& m, double w, double h, uint32_t rgb, double alpha) {
    fillArea(
        t, {0, 0, w, h}, m,
        [&](double u, double v) {
            bool outer = u >= 0 && u < w && v >= 0 && v < h;
            bool inner = u >= 1 && u < w - 1 && v >= 1 && v < h - 1;
            return outer && !inner;
        },
        rgb, alpha);
}

}  // namespace

// m already includes obj's own transform, and obj's own visibility and alpha are left to the
// caller. Only children are checked here.
void renderContent(Picture& target, const DisplayObject& obj, const Matrix& m, double alpha) {
    if (target.disposed() || !(alpha > 0)) return;
    if (auto* c = dynamic_cast<const Container*>(&obj)) {
        for (auto& ch : c->children()) {
            if (!ch->visible() || !(ch->alpha() > 0)) continue;
            // Opacity is multiplied into each child rather than applied to the group as a whole:
            // 0.5 inside 0.5 draws at 0.25, and overlapping translucent children show through one
            // another.
            renderContent(target, *ch, m * ch->transform(), alpha * std::min(ch->alpha(), 1.0));
        }
    } else if (auto* b = dynamic_cast<const Bitmap*>(&obj)) {
        if (b->picture()) target.draw(*b->picture(), m, alpha, b->smoothing());
    } else if (auto* s = dynamic_cast<const Shape*>(&obj)) {
        renderGraphics(target, s->graphics(), m, alpha);
    } else if (auto* tf = dynamic_cast<const TextField*>(&obj)) {
        // The border comes after the text, so it lies on top where they meet.
        if (auto r = tf->raster()) target.draw(*r, m, alpha, false);
        if (tf->border())
            strokeBox(target, m, tf->fieldWidth(), tf->fieldHeight(), tf->borderColor(), alpha);
    } else if (auto* cl = dynamic_cast<const Clip*>(&obj)) {
        if (auto& p = cl->shownPicture()) target.draw(*p, m, alpha, false);
    }
}

void renderInto(Picture& target, const DisplayObject& obj, const Matrix& m) {
    if (!obj.visible()) return;
    renderContent(target, obj, m * obj.transform(), std::clamp(obj.alpha(), 0.0, 1.0));
}

std::shared_ptr<Picture> renderStage(const DisplayObject& stage) {
    auto pic = Picture::create(Stage::kWidth, Stage::kHeight, false, 0xFF000000u);
    renderInto(*pic, stage, Matrix{});
    return pic;
}

bool savePng(const Picture& pic, const std::string& path, std::string* error) {
    // Without a place for the reason, it goes to stderr.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        else
            std::fprintf(stderr, "savePng: %s\n", why.c_str());
        return false;
    };
    if (pic.width() <= 0 || pic.height() <= 0)
        return fail("empty picture, nothing written to " + path);
    // The surface borrows the picture's pixels without copying them. SDL takes a non-const
    // pointer, hence the cast, and freeing the surface leaves the pixels with the picture.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pic.data()),
                                                        pic.width(), pic.height(), 32,
                                                        pic.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return fail(SDL_GetError());
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) return fail("cannot write " + path + ": " + IMG_GetError());
    return true;
}

std::shared_ptr<Picture> loadPng(const std::string& path) {
    std::string why;
    RWopsPtr in = asset::open(path, &why);
    if (!in) {
        std::fprintf(stderr, "loadPng: cannot read %s: %s\n", path.c_str(), why.c_str());
        return nullptr;
    }
    SDL_Surface* s = IMG_Load_RW(in.release(), 1);
    if (!s) {
        std::fprintf(stderr, "loadPng: cannot read %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    // The decoder's own buffer becomes the picture's, so a large strip is never held twice.
    // RGBA art (most of it) only needs its red and blue swapped in place; the rest converts.
    bool rgba = SDL_BYTEORDER == SDL_LIL_ENDIAN && s->format->format == SDL_PIXELFORMAT_RGBA32 &&
                s->pitch == s->w * 4;
    if (!rgba && !(s->format->format == SDL_PIXELFORMAT_ARGB8888 && s->pitch == s->w * 4)) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!converted) {
            std::fprintf(stderr, "loadPng: cannot convert %s: %s\n", path.c_str(), SDL_GetError());
            return nullptr;
        }
        s = converted;
    }
    if (s->pitch != s->w * 4 || SDL_MUSTLOCK(s)) {
        std::fprintf(stderr, "loadPng: unexpected pixel layout in %s\n", path.c_str());
        SDL_FreeSurface(s);
        return nullptr;
    }
    auto* px = static_cast<uint32_t*>(s->pixels);
    size_t n = static_cast<size_t>(s->w) * s->h;
    if (rgba) {
        // Bytes R, G, B, A in memory; ARGB8888 words hold B, G, R, A.
        auto* bytes = reinterpret_cast<uint8_t*>(px);
        for (size_t i = 0; i < n; ++i) std::swap(bytes[4 * i], bytes[4 * i + 2]);
    }
    return Picture::adopt(s->w, s->h, px, [s] { SDL_FreeSurface(s); });
}

}  // namespace rt
