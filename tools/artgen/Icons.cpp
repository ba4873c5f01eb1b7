// The application icon: the game's bird on a patch of sky over a grassy hill. One drawing
// serves every size and form: the desktop's rounded tile (PNG at any size, and SVG), and the
// full-bleed square that launchers crop to their own shape (maskable), whose bird stays inside
// the central safe circle.

#include "Icons.hpp"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Catalog.hpp"
#include "Paint.hpp"

namespace art {

namespace {

// The bird at scale 1 with its wing at kWing: its ink box, measured from drawBird's shapes.
constexpr double kWing = 8;
constexpr double kBirdLeft = -29, kBirdRight = 24, kBirdTop = -24, kBirdBottom = 15;

void cloud(cairo_t* cr, double cx, double cy, double s) {
    ellipse(cr, cx, cy, 15 * s, 7 * s);
    circle(cr, cx - 5 * s, cy - 4 * s, 6.5 * s);
    circle(cr, cx + 5 * s, cy - 5.5 * s, 8 * s);
    color(cr, pal::white, 0.92);
    cairo_fill(cr);
}

// Sky, cloud and hill over the current clip, which covers (0, 0)-(S, S).
void scenery(cairo_t* cr, double S, bool withCloud) {
    vgradient(cr, 0, 0, S, S, pal::skyTop, pal::skyLow);
    if (withCloud) cloud(cr, S * 0.27, S * 0.24, S / 128);
    // One soft hill: a lighter crest fading into the grass, no hard band.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, S * 0.72, 0, S);
    stopColor(g, 0, pal::grassLight);
    stopColor(g, 1, pal::grass);
    cairo_move_to(cr, -S * 0.1, S);
    cairo_curve_to(cr, S * 0.15, S * 0.68, S * 0.85, S * 0.68, S * 1.1, S);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The bird scaled so that its ink box is `width` wide, centred on (cx, cy).
void bird(cairo_t* cr, double cx, double cy, double width) {
    double k = width / (kBirdRight - kBirdLeft);
    double ox = cx - k * (kBirdLeft + kBirdRight) / 2;
    double oy = cy - k * (kBirdTop + kBirdBottom) / 2;
    drawBird(cr, ox, oy, k, 0, kWing, 0);
}

}  // namespace

void drawIcon(cairo_t* cr, double S, IconForm form) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    if (form == IconForm::Maskable) {
        // Launchers cut any shape out of the square; only the central circle of radius 0.4 S
        // is sure to show, so the bird's ink box fits inside it with a little room.
        cairo_rectangle(cr, 0, 0, S, S);
        cairo_clip(cr);
        scenery(cr, S, true);
        double halfW = (kBirdRight - kBirdLeft) / 2, halfH = (kBirdBottom - kBirdTop) / 2;
        double width = 2 * halfW * (0.37 * S) / std::hypot(halfW, halfH);
        bird(cr, S / 2, S / 2, width);
        cairo_restore(cr);
        return;
    }
    // The tile: a rounded square with a little margin, as desktop icon themes draw theirs.
    // Small icons give the bird more of the tile and leave the cloud out: at 48 or 64 pixels
    // a cloud is a smudge and a small bird is hard to make out.
    bool small = S < 85;
    double m = S * 0.04, side = S - 2 * m;
    roundRect(cr, m, m, side, side, side * 0.2);
    cairo_save(cr);
    cairo_clip(cr);
    scenery(cr, S, !small);
    bird(cr, S / 2, S * 0.49, side * (small ? 0.84 : 0.74));
    cairo_restore(cr);
    // A thin dark rim keeps the tile's edge on a light panel.
    roundRect(cr, m, m, side, side, side * 0.2);
    color(cr, pal::navy, 0.45);
    cairo_set_line_width(cr, std::max(1.0, S / 96));
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool writeIconPng(int size, IconForm form, const std::string& file) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    drawIcon(cr, size, form);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
    return ok;
}

bool writeIconSvg(const std::string& file) {
    constexpr double kSide = 256;  // the drawing's own units; an SVG scales to any size
    cairo_surface_t* s = cairo_svg_surface_create(file.c_str(), kSide, kSide);
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
        cairo_t* cr = cairo_create(s);
        drawIcon(cr, kSide, IconForm::Tile);
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_finish(s);
        ok = ok && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", file.c_str());
    return ok;
}

}  // namespace art
