#include "Paint.hpp"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
double ch(uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }
// Clamps and then rounds to the nearest 8-bit value, so a mix with t outside 0..1 saturates rather
// than spilling into a neighbouring channel; 0.5 becomes 128.
uint32_t pack(double r, double g, double b) {
    auto q = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return (q(r) << 16) | (q(g) << 8) | q(b);
}
}  // namespace

uint32_t mix(uint32_t a, uint32_t b, double t) {
    return pack(ch(a, 16) + (ch(b, 16) - ch(a, 16)) * t, ch(a, 8) + (ch(b, 8) - ch(a, 8)) * t,
                ch(a, 0) + (ch(b, 0) - ch(a, 0)) * t);
}
uint32_t lighter(uint32_t c, double t) { return mix(c, 0xFFFFFF, t); }
uint32_t darker(uint32_t c, double t) { return mix(c, 0x000000, t); }

void color(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ch(rgb, 16), ch(rgb, 8), ch(rgb, 0), alpha);
}
void stopColor(cairo_pattern_t* p, double offset, uint32_t rgb, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, ch(rgb, 16), ch(rgb, 8), ch(rgb, 0), alpha);
}

// Capping r at half the shorter side keeps the corner arcs from overlapping: a 20 x 4 box asked
// for radius 5 gets 2. cairo_arc joins the arcs with straight edges, and the new sub-path prevents
// a stray line from the preceding shape.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}
void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}
// Cairo stores path points already transformed, so the unit circle stays an ellipse after the
// restore while a later stroke keeps an even width. Neither radius may be 0, since such a scale
// puts the context in an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * n; ++i) {
        // Angles start at -90 degrees, which is up because y grows downward, and even points lie
        // on the outer radius; with n = 5 the ten points are 36 degrees apart. turn is in radians.
        double a = -M_PI / 2 + turn + i * M_PI / n;
        double r = (i % 2 == 0) ? ro : ri;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, uint32_t fill, double lineWidth, uint32_t stroke, double alpha) {
    color(cr, fill, alpha);
    if (lineWidth > 0) {
        cairo_fill_preserve(cr);
        color(cr, stroke, alpha);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void vgradient(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    stopColor(g, 0, top);
    stopColor(g, 1, bottom);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

namespace {
void selectFont(cairo_t* cr, const TextStyle& st, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           st.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double fittedSize(cairo_t* cr, const std::string& s, const TextStyle& st) {
    double size = st.size;
    if (st.maxWidth <= 0) return size;
    for (int i = 0; i < 40; ++i) {
        selectFont(cr, st, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        if (e.width + st.outline <= st.maxWidth || size < 6) break;
        size *= 0.94;
    }
    return size;
}

void paintTextAt(cairo_t* cr, const std::string& s, double x, double baseline,
                 const TextStyle& st) {
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, s.c_str());
    if (st.outline > 0) {
        color(cr, st.outlineColor, st.fillAlpha);
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // doubling the width leaves st.outline showing outside.
        cairo_set_line_width(cr, st.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    color(cr, st.fill, st.fillAlpha);
    cairo_fill(cr);
}

// The baseline that puts the cap height's middle on cy, so lines with and without descenders
// sit alike.
double baselineFor(cairo_t* cr, double cy) {
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    // y_bearing is negative for ink above the baseline: a bearing of -10 with a height of 10 puts
    // the baseline 5 below cy.
    return cy - (cap.y_bearing + cap.height / 2);
}
}  // namespace

double commonSize(cairo_t* cr, const std::vector<std::string>& texts, const TextStyle& st) {
    double size = st.size;
    for (const auto& t : texts) size = std::min(size, fittedSize(cr, t, st));
    return size;
}

double text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st) {
    cairo_save(cr);
    double size = fittedSize(cr, s, st);
    selectFont(cr, st, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Removing x_bearing centres the ink rather than the pen origin. baselineFor measures with the
    // font selected just above, so that order matters.
    paintTextAt(cr, s, cx - (e.x_bearing + e.width / 2), baselineFor(cr, cy), st);
    cairo_restore(cr);
    return e.width;
}

double textLeft(cairo_t* cr, const std::string& s, double x, double cy, const TextStyle& st) {
    cairo_save(cr);
    double size = fittedSize(cr, s, st);
    selectFont(cr, st, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    paintTextAt(cr, s, x - e.x_bearing, baselineFor(cr, cy), st);
    cairo_restore(cr);
    return e.width;
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t base,
                bool hi) {
    // The darker shape sits 3 pixels lower than the face and shows as a lip: with h = 40 the face
    // spans y+1 to y+36 and the edge y+4 to y+39.
    const double depth = 3;
    uint32_t face = hi ? lighter(base, 0.22) : base;
    // base edge
    roundRect(cr, x + 1, y + 1 + depth, w - 2, h - 2 - depth, r);
    color(cr, darker(base, 0.3));
    cairo_fill(cr);
    // face
    roundRect(cr, x + 1, y + 1, w - 2, h - 2 - depth, r);
    color(cr, face);
    cairo_fill(cr);
    // top sheen
    cairo_save(cr);
    roundRect(cr, x + 1, y + 1, w - 2, h - 2 - depth, r);
    // Keeps the sheen inside the rounded face; the restore below lifts the clip before the rim is
    // drawn.
    cairo_clip(cr);
    roundRect(cr, x + 4, y + 3, w - 8, (h - depth) * 0.38, r * 0.7);
    color(cr, pal::white, hi ? 0.35 : 0.22);
    cairo_fill(cr);
    cairo_restore(cr);
    // rim
    roundRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    if (hi) {
        color(cr, pal::white);
        cairo_set_line_width(cr, 2.5);
    } else {
        color(cr, pal::ink, 0.85);
        cairo_set_line_width(cr, 1.6);
    }
    cairo_stroke(cr);
}

void roundButtonFace(cairo_t* cr, double cx, double cy, double r, uint32_t base, bool hi) {
    const double depth = 3;
    uint32_t face = hi ? lighter(base, 0.22) : base;
    // The two discs are offset 1.5 up and down, which gives the same 3-pixel lip while the button
    // stays centred on cy.
    circle(cr, cx, cy + depth / 2, r - 1);
    color(cr, darker(base, 0.3));
    cairo_fill(cr);
    circle(cr, cx, cy - depth / 2, r - 1);
    color(cr, face);
    cairo_fill(cr);
    ellipse(cr, cx, cy - r * 0.45, r * 0.62, r * 0.3);
    color(cr, pal::white, hi ? 0.35 : 0.22);
    cairo_fill(cr);
    circle(cr, cx, cy, r - 1);
    if (hi) {
        color(cr, pal::white);
        cairo_set_line_width(cr, 2.5);
    } else {
        color(cr, pal::ink, 0.85);
        cairo_set_line_width(cr, 1.6);
    }
    cairo_stroke(cr);
}

void dimArea(cairo_t* cr, double x, double y, double w, double h, double darken) {
    // Works on the target's pixels directly: a blend operator would also paint the
    // transparent parts, and the dim looks must keep their shape.
    cairo_surface_t* s = cairo_get_target(cr);
    // Pending cairo drawing must reach the memory before it is read here, and the mark_dirty at
    // the end tells cairo that the pixels changed.
    cairo_surface_flush(s);
    double x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    int W = cairo_image_surface_get_width(s), H = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Rounds outward and limits the range to the image, so a partly covered pixel is dimmed whole
    // and an area outside the image gives an empty loop.
    int ix0 = std::max(0, int(std::floor(std::min(x0, x1)))),
        ix1 = std::min(W, int(std::ceil(std::max(x0, x1))));
    int iy0 = std::max(0, int(std::floor(std::min(y0, y1)))),
        iy1 = std::min(H, int(std::ceil(std::max(y0, y1))));
    for (int py = iy0; py < iy1; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + py * stride);
        for (int px = ix0; px < ix1; ++px) {
            uint32_t p = row[px];
            double a = (p >> 24) & 0xFF, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            double l = 0.3 * r + 0.59 * g + 0.11 * b;
            auto f = [&](double c) {
                // Keeps 18% of the colour, then darkens; the small lift scales with alpha, so
                // transparent pixels stay empty. Opaque red 200 with grey 124.5 and darken 0.25
                // gives 138.1, then 103.6, then 113.
                double v = (l + (c - l) * 0.18) * (1 - darken) + a * 0.04;
                // Colours are premultiplied by alpha, so a channel may not exceed a.
                return uint32_t(std::clamp(v, 0.0, a));
            };
            row[px] = (uint32_t(a) << 24) | (f(r) << 16) | (f(g) << 8) | f(b);
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace art
