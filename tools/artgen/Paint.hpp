#pragma once
// Small drawing vocabulary shared by every picture: the game's palette, rounded shapes,
// outlined lettering and the flat button faces. Everything draws into a cairo context in the
// current user space, so callers translate to a cell and draw in cell coordinates.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// One palette for the whole game (0xRRGGBB).
namespace pal {
constexpr uint32_t ink = 0x2B2D42;  // outlines and dark lettering
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t cream = 0xFFF3D6;
constexpr uint32_t skyTop = 0x4FB3F6;
constexpr uint32_t skyLow = 0xC4ECFF;
constexpr uint32_t grass = 0x7BC950;
constexpr uint32_t grassDark = 0x4E9F3D;
constexpr uint32_t grassLight = 0xA8E06A;
constexpr uint32_t earth = 0xA0673C;
constexpr uint32_t earthDark = 0x875532;
constexpr uint32_t earthLight = 0xB5794A;
constexpr uint32_t gold = 0xFFC93C;
constexpr uint32_t goldDark = 0xE89B0C;
constexpr uint32_t orange = 0xFF8C42;
constexpr uint32_t orangeDark = 0xE0652A;
constexpr uint32_t red = 0xEF476F;
constexpr uint32_t redDark = 0xC42B52;
constexpr uint32_t cyan = 0x22B8CF;
constexpr uint32_t cyanDark = 0x1589A8;
constexpr uint32_t purple = 0x9B5DE5;
constexpr uint32_t purpleDark = 0x7340B8;
constexpr uint32_t blue = 0x3A86FF;
constexpr uint32_t blueDark = 0x2463C9;
constexpr uint32_t green = 0x3CBF6B;
constexpr uint32_t greenDark = 0x27924D;
constexpr uint32_t grey = 0x8D99AE;
constexpr uint32_t greyDark = 0x5C677D;
constexpr uint32_t greyLight = 0xC9D1DE;
constexpr uint32_t navy = 0x1D3557;
}  // namespace pal

// Mixes two colours: t = 0 gives a, t = 1 gives b.
uint32_t mix(uint32_t a, uint32_t b, double t);
uint32_t lighter(uint32_t c, double t);  // toward white
uint32_t darker(uint32_t c, double t);   // toward black

void color(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void stopColor(cairo_pattern_t* p, double offset, uint32_t rgb, double alpha = 1.0);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A star with n points, outer radius ro, inner ri, first point straight up.
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int n = 5, double turn = 0);

// Fills the current path and then strokes it with the ink outline (keeps nothing).
void fillStroke(cairo_t* cr, uint32_t fill, double lineWidth, uint32_t stroke = pal::ink,
                double alpha = 1.0);
// A vertical gradient over a rectangle.
void vgradient(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom);

struct TextStyle {
    double size = 16;
    bool bold = true;
    uint32_t fill = pal::white;
    double fillAlpha = 1.0;
    double outline = 0;  // width of the outline drawn under the fill; 0: none
    uint32_t outlineColor = pal::ink;
    double maxWidth = 0;  // > 0: shrink the size until the text fits
};
// Draws text centred on (cx, cy) (the visual centre of its ink box). Returns the width used.
double text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st);
// The largest size, at most st.size, at which every one of the texts fits st.maxWidth (a set of
// labels drawn alike).
double commonSize(cairo_t* cr, const std::vector<std::string>& texts, const TextStyle& st);
// Draws text with its left edge at x and its visual middle at cy.
double textLeft(cairo_t* cr, const std::string& s, double x, double cy, const TextStyle& st);

// Flat, rounded button face with a darker base edge; `hi` is the highlighted look
// (lighter face, white rim), which must read clearly different at a glance.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t base,
                bool hi);
// Round variant.
void roundButtonFace(cairo_t* cr, double cx, double cy, double r, uint32_t base, bool hi);

// Takes every pixel of the current clip to grey and darkens it (the dim looks).
void dimArea(cairo_t* cr, double x, double y, double w, double h, double darken = 0.25);

// Deterministic pseudo-random numbers so that every build draws the same art.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    double next() {  // [0, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s & 0xFFFFFF) / double(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }
};

}  // namespace art
