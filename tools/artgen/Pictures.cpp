// Single pictures (backgrounds, boards, dialogs, captions) and the maker's intro clip.

#include <algorithm>
#include <cmath>
#include <string>

#include "Catalog.hpp"
#include "Paint.hpp"

namespace art {

namespace {

// Size of the full-screen pictures. It has to agree with the 480 x 320 cells registered in
// addPictures, and the ridge loop in hills repeats 480 as a literal.
constexpr double W = 480, H = 320;

// Shorthand for the lettering used here: bold, as TextStyle defaults to, with an ink outline
// unless the caller passes 0. A maxW of 0 leaves the size unfitted.
TextStyle label(double size, uint32_t fill = pal::white, double outline = 2.5, double maxW = 0) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    st.outline = outline;
    st.maxWidth = maxW;
    return st;
}

void cloud(cairo_t* cr, double cx, double cy, double s, double alpha = 1.0) {
    const double bx[5] = {-1.0, -0.45, 0.2, 0.8, 0.1}, by[5] = {0.15, -0.3, -0.45, 0.1, 0.2};
    const double br[5] = {0.55, 0.7, 0.8, 0.6, 0.7};
    // The five puffs form one path and are filled once, so their overlaps do not grow denser when
    // alpha is below 1. This first, bluish copy lies 8% of s lower and stays visible as shading
    // under the white one; for s = 22 that is about 1.8 pixels.
    for (int i = 0; i < 5; ++i) circle(cr, cx + bx[i] * s, cy + by[i] * s + s * 0.08, br[i] * s);
    color(cr, 0xB9DDF5, alpha);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) circle(cr, cx + bx[i] * s, cy + by[i] * s, br[i] * s);
    color(cr, pal::white, alpha);
    cairo_fill(cr);
}

// A smooth ridge line across the picture, filled down to the bottom.
void hills(cairo_t* cr, double base, double a1, double f1, double p1, double a2, double f2,
           double p2, uint32_t fill, double alpha = 1.0) {
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= 480; x += 4) {
        // Two sine waves of different length keep the ridge from looking regular. The line stays
        // within base plus or minus the sum of the amplitudes: base 215 with 14 and 8 lies between
        // 193 and 237.
        double y = base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    color(cr, fill, alpha);
    cairo_fill(cr);
}

// Everything scales with s from the ground line upward, and the crown top is 1.7 s above groundY.
// The trunk goes first so that the leaves cover its upper part.
void tree(cairo_t* cr, double x, double groundY, double s, uint32_t leaf) {
    cairo_rectangle(cr, x - s * 0.12, groundY - s * 0.9, s * 0.24, s * 0.9);
    color(cr, 0x7A5230);
    cairo_fill(cr);
    circle(cr, x, groundY - s * 1.15, s * 0.55);
    circle(cr, x - s * 0.35, groundY - s * 0.85, s * 0.4);
    circle(cr, x + s * 0.35, groundY - s * 0.85, s * 0.4);
    color(cr, leaf);
    cairo_fill(cr);
}

void sunRays(cairo_t* cr, double cx, double cy, int n, double alpha) {
    for (int i = 0; i < n; ++i) {
        // A ray fills 0.55 of half its slot: with n = 14 the slots are about 25.7 degrees wide and
        // the rays about 7.1. The length of 700 carries them past the picture's far corner, which
        // is about 488 from (400, 40).
        double a0 = i * 2 * M_PI / n, a1 = a0 + M_PI / n * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 700 * std::cos(a0), cy + 700 * std::sin(a0));
        cairo_line_to(cr, cx + 700 * std::cos(a1), cy + 700 * std::sin(a1));
        cairo_close_path(cr);
    }
    color(cr, pal::white, alpha);
    cairo_fill(cr);
}

// ---- backgrounds ------------------------------------------------------------------------
void meadow(cairo_t* cr, bool title) {
    // Painted back to front, as in the other scenes: sky, sun, clouds, far ridges, trees, then the
    // near grass. Moving a layer changes what it hides.
    vgradient(cr, 0, 0, W, H, pal::skyTop, pal::skyLow);
    if (title) sunRays(cr, 400, 40, 14, 0.09);
    circle(cr, 400, 48, 30);
    color(cr, 0xFFE68A, 0.45);
    cairo_fill(cr);
    circle(cr, 400, 48, 22);
    color(cr, pal::gold);
    cairo_fill(cr);
    cloud(cr, 80, 70, 22);
    cloud(cr, 250, 40, 16, 0.9);
    cloud(cr, 330, 120, 20, 0.95);
    cloud(cr, 40, 170, 14, 0.8);
    hills(cr, 215, 14, 0.011, 0.5, 8, 0.031, 2.0, 0xA7D7C5);
    hills(cr, 245, 18, 0.008, 2.2, 6, 0.027, 0.3, 0x8CCB6A);
    // The remainders break up the row: odd trees shift 14 to the right and grow from 16 to 21,
    // while the ground line cycles through 262, 266 and 270. The x values run from 30 to 462.
    for (int i = 0; i < 7; ++i)
        tree(cr, 30 + i * 72 + (i % 2) * 14, 262 + (i % 3) * 4, 16 + (i % 2) * 5, 0x5DB347);
    hills(cr, 282, 10, 0.013, 1.0, 4, 0.05, 0.7, pal::grass);
}

void canyon(cairo_t* cr) {
    vgradient(cr, 0, 0, W, H, 0xFF8A5B, 0xFFD59E);
    circle(cr, 150, 170, 46);
    color(cr, 0xFFF0B8, 0.9);
    cairo_fill(cr);
    cloud(cr, 360, 60, 18, 0.55);
    cloud(cr, 90, 50, 14, 0.5);
    // far mesas
    cairo_move_to(cr, 0, H);
    // Outline points from left edge to right edge. Two points close in x but far apart in y make a
    // cliff, as from (40, 200) to (52, 168). Starting at x 0 and ending at 480 lets the polygon
    // drop straight down the picture's sides.
    const double far[][2] = {{0, 200},   {40, 200},  {52, 168},  {120, 166}, {130, 210},
                             {210, 212}, {222, 150}, {300, 148}, {310, 200}, {380, 204},
                             {392, 176}, {450, 176}, {460, 208}, {480, 208}};
    for (auto& p : far) cairo_line_to(cr, p[0], p[1]);
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    color(cr, 0xE08A63);
    cairo_fill(cr);
    // near mesas
    cairo_move_to(cr, 0, H);
    const double nearp[][2] = {{0, 240},   {70, 238},  {84, 206},  {160, 204}, {172, 246},
                               {280, 250}, {292, 222}, {350, 220}, {362, 252}, {480, 252}};
    for (auto& p : nearp) cairo_line_to(cr, p[0], p[1]);
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    color(cr, 0xC0563A);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {  // strata
        // The bands start at y 262, 274, 286, 298 and 310, all below the lowest point of the near
        // outline at 252, so they stay on the rock and do not cross the sky.
        cairo_rectangle(cr, 0, 262 + i * 12, W, 4);
        color(cr, 0xA94A32, 0.5);
        cairo_fill(cr);
    }
    // cacti
    for (double x : {40.0, 230.0, 420.0}) {
        roundRect(cr, x - 4, 232, 8, 30, 4);
        roundRect(cr, x - 13, 238, 6, 14, 3);
        roundRect(cr, x + 7, 234, 6, 12, 3);
        color(cr, 0x3E8E4A);
        cairo_fill(cr);
    }
}

void night(cairo_t* cr) {
    vgradient(cr, 0, 0, W, H, 0x1A2350, 0x5C4FA0);
    // A fixed seed gives the same sky on each run. The stars and the fireflies share this one
    // sequence, so changing the number of stars, or the draws made per star, also moves the
    // fireflies.
    Rng rng(42);
    for (int i = 0; i < 70; ++i) {
        // Separate declarators are evaluated left to right. Passing these calls as arguments of a
        // single function would leave their order unspecified and could change the picture between
        // compilers.
        double x = rng.range(0, W), y = rng.range(0, 230), r = rng.range(0.5, 1.7);
        circle(cr, x, y, r);
        color(cr, pal::white, rng.range(0.5, 1.0));
        cairo_fill(cr);
    }
    // A larger, faint disc under the solid one makes the glow; the fireflies below use the same
    // trick with radii 3.5 and 1.4.
    circle(cr, 380, 70, 34);
    color(cr, 0xFFF3C4, 0.2);
    cairo_fill(cr);
    circle(cr, 380, 70, 26);
    color(cr, 0xFFF3C4);
    cairo_fill(cr);
    for (auto [x, y, r] : {std::tuple{372.0, 62.0, 5.0}, {388.0, 80.0, 3.5}, {390.0, 60.0, 2.5}}) {
        circle(cr, x, y, r);
        color(cr, 0xE8DCA8);
        cairo_fill(cr);
    }
    hills(cr, 220, 20, 0.01, 1.3, 8, 0.03, 0.1, 0x33407F);
    hills(cr, 255, 16, 0.012, 0.2, 6, 0.04, 1.4, 0x283468);
    for (int i = 0; i < 12; ++i) {  // fireflies
        double x = rng.range(10, 470), y = rng.range(150, 300);
        circle(cr, x, y, 3.5);
        color(cr, 0xE8FF8A, 0.25);
        cairo_fill(cr);
        circle(cr, x, y, 1.4);
        color(cr, 0xF4FFB8);
        cairo_fill(cr);
    }
}

// Adapters to the Resource::cell signature. These are 1 x 1 grids, so the column and row carry no
// information and are ignored.
void titleBg(cairo_t* cr, int, int) { meadow(cr, true); }
void levelBg1(cairo_t* cr, int, int) { meadow(cr, false); }
void levelBg2(cairo_t* cr, int, int) { canyon(cr); }
void levelBg3(cairo_t* cr, int, int) { night(cr); }

// Draws the lettering by hand because text offers a single outline and a flat fill, while this
// needs two outlines and a gradient. The soft shadow still goes through text, moved 3 right and 5
// down.
void logo(cairo_t* cr, int, int) {
    const double cx = 240, cy = 56;
    TextStyle sh = label(70, pal::ink, 7);
    sh.fillAlpha = 0.35;
    text(cr, "Plumeroc", cx + 3, cy + 5, sh);
    // lettering: white outline, ink outline, then a warm gradient fill
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 70);
    cairo_text_extents_t e, cap;
    cairo_text_extents(cr, "Plumeroc", &e);
    cairo_text_extents(cr, "H", &cap);
    // Repeats the centring used by text and baselineFor, so the letters line up with the shadow.
    // Word, font and size have to stay the same in both places, or the two drift apart.
    double x = cx - (e.x_bearing + e.width / 2), y = cy - (cap.y_bearing + cap.height / 2);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, "Plumeroc");
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, pal::white);
    // Half of a stroke lies outside the letters: 14 reaches out 7 pixels and the ink stroke of 7
    // then covers the inner 3.5, leaving a white band of 3.5 around the ink. The path is preserved
    // through both strokes for the gradient fill.
    cairo_set_line_width(cr, 14);
    cairo_stroke_preserve(cr);
    color(cr, pal::ink);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    // The pattern coordinates are absolute, running from y 26 to 86 here; beyond them cairo
    // continues the end colours.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - 30, 0, cy + 30);
    stopColor(g, 0, pal::gold);
    stopColor(g, 0.55, pal::orange);
    stopColor(g, 1, pal::orangeDark);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // a plume over the dot of the i... the crest feather on the "P"
    double px = cx - e.width / 2 + 16, py = cy - 34;
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, px + i * 7, py + 4);
        // The feathers fan out at -125, -103 and -81 degrees, where negative turns them upward.
        // Their half-lengths shrink from 11 to 9.5 to 8, and the rotation is undone after each one
        // so that the angles do not add up.
        cairo_rotate(cr, (-125 + 22 * i) * M_PI / 180);
        ellipse(cr, 9, 0, 11 - i * 1.5, 3.6);
        fillStroke(cr, i == 1 ? pal::gold : pal::red, 2);
        cairo_restore(cr);
    }
    text(cr, "hold to climb \u2022 let go to fall", cx, 100, label(13, pal::white, 2.2));
}

void selectBg(cairo_t* cr, int, int) {
    vgradient(cr, 0, 0, W, H, 0x3D9BE9, 0xA9DEFF);
    for (int i = -4; i < 12; ++i) {  // soft diagonal bands
        // The bands lean 160 pixels to the right on the way down, so they must start at negative x
        // to fill the lower left corner: band -3 ends at x -20 to 10. They share one fill after
        // the loop.
        cairo_move_to(cr, i * 60, 0);
        cairo_line_to(cr, i * 60 + 30, 0);
        cairo_line_to(cr, i * 60 + 30 + 160, H);
        cairo_line_to(cr, i * 60 + 160, H);
        cairo_close_path(cr);
    }
    color(cr, pal::white, 0.07);
    cairo_fill(cr);
    cloud(cr, 40, 300, 30, 0.9);
    cloud(cr, 170, 320, 34, 0.9);
    cloud(cr, 320, 305, 30, 0.9);
    cloud(cr, 450, 318, 34, 0.9);
    cloud(cr, 420, 50, 16, 0.6);
    cloud(cr, 60, 40, 12, 0.6);
}

// Frames the menu screens: the side bands soften the neighbour cards of the level row, and the
// middle stays clear.
void selectMask(cairo_t* cr, int, int) {
    for (int side = 0; side < 2; ++side) {
        double x0 = side == 0 ? 0 : W, x1 = side == 0 ? 78 : W - 78;
        cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
        // Both gradients run from the outer edge inward, from 0.75 opacity to none over 78 pixels.
        // On the right side x0 is 480 and x1 is 402, so the rectangle needs the smaller of the two
        // as its left edge.
        stopColor(g, 0, 0x2F7FC9, 0.75);
        stopColor(g, 1, 0x2F7FC9, 0);
        cairo_rectangle(cr, std::min(x0, x1), 0, 78, H);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    roundRect(cr, 4, 4, W - 8, H - 8, 18);
    color(cr, pal::white, 0.55);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (auto [x, y] : {std::pair{16.0, 16.0}, {464.0, 16.0}, {464.0, 304.0}}) {
        starPath(cr, x, y, 7, 2.5, 4);
        color(cr, pal::gold);
        cairo_fill(cr);
    }
}

void othersBg(cairo_t* cr, int, int) {
    vgradient(cr, 0, 0, W, H, 0x5A3FA8, 0x3A86FF);
    // Fixed seed for a repeatable scatter. Each piece draws x, y, size and then rotation, so an
    // extra draw in the loop would rearrange the pieces after it.
    Rng rng(9);
    const uint32_t cols[4] = {pal::gold, pal::red, pal::cyan, pal::white};
    for (int i = 0; i < 40; ++i) {
        double x = rng.range(0, W), y = rng.range(0, H), s = rng.range(2, 5);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The angle is in radians. Nearly half a turn is enough, because a rectangle looks the
        // same after a full half turn.
        cairo_rotate(cr, rng.range(0, 3));
        roundRect(cr, -s, -s * 0.5, 2 * s, s, 1);
        color(cr, cols[i % 4], 0.45);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (int i = 0; i < 6; ++i) {
        // Centres step from x 60 to 460 along a sine between y 70 and 250, with radii repeating
        // 40, 50, 60.
        circle(cr, 60 + i * 80, 160 + 90 * std::sin(i * 1.7), 40 + 10 * (i % 3));
        color(cr, pal::white, 0.05);
        cairo_fill(cr);
    }
}

// Drawn at (10, 5) over the menus' frame: the banner keeps 20 px clear at each end, so the
// frame's corner sparkles (x 16 and 464) show beside it.
void webside(cairo_t* cr, int, int) {
    roundRect(cr, 21, 1, 418, 26, 13);
    fillStroke(cr, pal::navy, 1.5, pal::white, 0.85);
    text(cr, "MORE GAMES FROM KORIM GAMES", 230, 14, label(14, pal::gold, 0, 390));
}

void shadow(cairo_t* cr, int, int) {
    // The gradient starts at radius 150, and everything inside stays clear. The corners are about
    // 288 from the centre, or 0.81 of the way to 320, so the opacity there is about 0.30 and the
    // full 0.45 lies outside the picture.
    cairo_pattern_t* g = cairo_pattern_create_radial(240, 160, 150, 240, 160, 320);
    stopColor(g, 0, 0x0B1530, 0);
    stopColor(g, 0.6, 0x0B1530, 0.12);
    stopColor(g, 1, 0x0B1530, 0.45);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void scoreCaption(cairo_t* cr, int, int) {
    text(cr, "SCORE", 38, 13, label(19, pal::white, 2.8, 72));
}

// Draws a board whose outer size, shadow included, is w x h. The face is smaller than that to make
// room for the shadow: for 210 x 245 the shadow spans x 2 to 210 and y 4 to 245, while the rim
// reaches from 0 to 209 and 0 to 243.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t face,
           uint32_t rim) {
    roundRect(cr, x + 2, y + 4, w - 2, h - 4, r);
    color(cr, pal::ink, 0.3);
    cairo_fill(cr);
    roundRect(cr, x + 1.5, y + 1.5, w - 4, h - 5, r);
    fillStroke(cr, face, 3, rim);
    // A thin highlight line inside the rim, with a smaller radius so that its corners follow those
    // of the face.
    roundRect(cr, x + 7, y + 7, w - 15, h - 16, r * 0.7);
    color(cr, pal::white, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void gameEndBg(cairo_t* cr, int, int) {
    panel(cr, 0, 0, 210, 245, 22, 0x25457A, pal::white);
    roundRect(cr, 12, 26, 186, 58, 14);
    color(cr, pal::white, 0.12);
    cairo_fill(cr);
    for (double x : {30.0, 180.0}) {
        starPath(cr, x, 14, 6, 2.2, 4);
        color(cr, pal::gold);
        cairo_fill(cr);
    }
}

// The result board's badge for a score above the best saved before the run: a gold tag, shown
// at (140, 63) of the board, over the header box's lower right corner.
void newBest(cairo_t* cr, int, int) {
    roundRect(cr, 2, 3, 59, 20, 10);
    color(cr, pal::ink, 0.3);
    cairo_fill(cr);
    roundRect(cr, 1, 1, 59, 20, 10);
    fillStroke(cr, pal::gold, 1.5);
    roundRect(cr, 6, 3.5, 49, 5, 2.5);
    color(cr, pal::white, 0.35);
    cairo_fill(cr);
    text(cr, "NEW BEST", 30.5, 11.5, label(11, pal::ink, 0, 50));
}

void coinIcon(cairo_t* cr, int, int) { drawCoin(cr, 15, 14.5, 13); }

// The board rests at x 380, its picture's right edge on the stage's: the board is drawn whole
// within the picture, rounded at both ends, its right end 8 px clear of the stage edge so it
// reads as finished rather than cut off. The buttons stand at x 22..72, on its middle.
void pauseBoardBg(cairo_t* cr, int, int) {
    roundRect(cr, 2, 2, 90, 266, 20);
    fillStroke(cr, 0x25457A, 3, pal::white, 0.92);
    roundRect(cr, 10, 10, 74, 250, 14);
    color(cr, pal::white, 0.4);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void shopBoard(cairo_t* cr, int, int) {
    panel(cr, 0, 0, 400, 320, 24, pal::cream, pal::navy);
    roundRect(cr, 90, 8, 220, 42, 16);
    fillStroke(cr, pal::orange, 2.5);
    text(cr, "COIN SHOP", 200, 28, label(24, pal::white, 2.8));
    drawCoin(cr, 70, 29, 13);
    drawCoin(cr, 330, 29, 13);
}

// Money panel: "COST" over the first slot (y 22..48), "COINS" over the second (y 72..100).
void moneyPanel(cairo_t* cr, int, int) {
    roundRect(cr, 1, 1, 128, 108, 14);
    fillStroke(cr, pal::navy, 2, pal::ink, 0.92);
    TextStyle cap = label(11, 0xBFD7FF, 0);
    text(cr, "COST", 65, 12, cap);
    roundRect(cr, 10, 22, 110, 26, 8);
    color(cr, pal::white, 0.15);
    cairo_fill(cr);
    text(cr, "COINS", 65, 61, cap);
    roundRect(cr, 10, 71, 110, 31, 8);
    color(cr, pal::white, 0.15);
    cairo_fill(cr);
    // Centred in the second slot, which runs from y 71 to 102.
    drawCoin(cr, 22, 86.5, 8);
}

// An item row: icon well on the left, the count well centred on x 142 between minus and plus.
void itemBoard(cairo_t* cr, int, int) {
    // With the inset of 1 and an outline 2 wide, the board fills its 225 x 64 cell exactly.
    roundRect(cr, 1, 1, 223, 62, 14);
    fillStroke(cr, pal::white, 2, pal::navy);
    roundRect(cr, 4, 4, 46, 56, 10);
    color(cr, 0xE6EEF9);
    cairo_fill(cr);
    roundRect(cr, 120, 14, 44, 36, 10);
    color(cr, pal::navy, 0.85);
    cairo_fill(cr);
}

void confirmBoard(cairo_t* cr, int, int) { panel(cr, 0, 0, 350, 140, 22, pal::cream, pal::navy); }

// The question dialog; yes and no sit side by side at y 150 (x 35 and x 130).
void updaterBg(cairo_t* cr, int, int) {
    panel(cr, 0, 0, 240, 200, 22, pal::cream, pal::navy);
    roundRect(cr, 50, 10, 140, 34, 14);
    fillStroke(cr, pal::blue, 2);
    // Centred on 130 rather than on the ribbon's middle at 120, which leaves space for the badge
    // on the left.
    text(cr, "UPDATE", 130, 27, label(17, pal::white, 2.2));
    // download arrow badge
    circle(cr, 68, 27, 11);
    fillStroke(cr, pal::green, 1.5);
    color(cr, pal::white);
    cairo_move_to(cr, 68, 20);
    cairo_line_to(cr, 68, 30);
    cairo_set_line_width(cr, 2.6);
    // The cap style stays set for the second stroke, so the shaft and the arrow head both get
    // round ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, 63, 27);
    cairo_line_to(cr, 68, 33);
    cairo_line_to(cr, 73, 27);
    cairo_stroke(cr);
    TextStyle body = label(15, pal::ink, 0, 210);
    text(cr, "A new version", 120, 72, body);
    text(cr, "is available.", 120, 94, body);
    text(cr, "Download it?", 120, 124, label(17, pal::blueDark, 0, 210));
}

// The progress dialog: the bar's track at (28, 18), 178 x 14; the cancel button fits at the
// right end, at (215, 12).
void loaderBg(cairo_t* cr, int, int) {
    roundRect(cr, 1, 1, 298, 58, 14);
    fillStroke(cr, pal::navy, 2.5, pal::white, 0.95);
    // Leaves a margin of 2 around the bar's track on all four sides, and the caption is centred on
    // 117, the middle of that track.
    roundRect(cr, 26, 16, 182, 18, 7);
    color(cr, 0x0F1D33);
    cairo_fill(cr);
    TextStyle cap = label(10, 0xBFD7FF, 0);
    cap.bold = false;
    text(cr, "Downloading update\u2026", 117, 46, cap);
}

// ---- the maker's intro clip -------------------------------------------------------------
double easeOutBack(double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double s = 1.70158;
    double u = t - 1;
    // A cubic that starts at 0, overshoots and settles at 1: t = 0.5 already gives about 1.09. The
    // clamp above holds the end values outside that range, so callers may pass times before the
    // start or after the end.
    return u * u * ((s + 1) * u + s) + 1;
}
double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }

// 50 frames at 20 fps: two and a half seconds, and a strip (15000 pixels) that stays within
// the texture and image size limits common tools and GPUs have.
constexpr int kIntroFrames = 50;
constexpr double kIntroFps = 20;

// Draws one frame from its index alone, with no state kept between frames, so they can be drawn in
// any order. Dividing by kIntroFrames - 1 maps frame 0 to 0 and frame 49 to 59, so a different
// frame count stretches the timings instead of cutting off the end.
void introFrame(cairo_t* cr, int frame, int) {
    // the timings below are in 60ths of the clip
    const double f = frame * 59.0 / (kIntroFrames - 1);
    // the badge pops in (frames 0..18)
    double pop = easeOutBack(clamp01(f / 18.0));
    // At frame 0 the scale is 0, which cairo rejects by putting the context in an error state, and
    // nothing would be drawn after that.
    if (pop > 0.001) {
        cairo_save(cr);
        cairo_translate(cr, 78, 80);
        cairo_scale(cr, pop, pop);
        cairo_rotate(cr, (1 - clamp01(f / 18.0)) * -0.8);
        circle(cr, 0, 0, 50);
        color(cr, pal::white, 0.25);
        cairo_fill(cr);
        circle(cr, 0, 0, 44);
        fillStroke(cr, pal::blue, 4, pal::white);
        circle(cr, 0, 0, 36);
        color(cr, pal::white, 0.25);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The wing swings by up to 35 degrees around 5; the swing fades between times 30 and 44
        // and leaves the wing resting at 5.
        double flap = 35 * std::cos(f * 0.7) * (1 - clamp01((f - 30) / 14.0)) + 5;
        drawBird(cr, 0, 2, 1.35, 0, flap, 0);
        cairo_restore(cr);
    }
    // letters drop in one by one (frames 10..34)
    const std::string word = "KORIM";
    // This font is for measuring the letters in the loop, so its size has to match the 36 given to
    // label. textLeft restores the context, which keeps the font selected from one letter to the
    // next.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 36);
    double x = 142;
    for (size_t i = 0; i < word.size(); ++i) {
        std::string ch(1, word[i]);
        cairo_text_extents_t e;
        cairo_text_extents(cr, ch.c_str(), &e);
        // Letter i starts at 10 + 4i and takes 8, so the first runs from 10 to 18 and the fifth
        // from 26 to 34.
        double k = clamp01((f - 10 - 4.0 * i) / 8.0);
        if (k > 0) {
            // Starts 50 pixels above the line. The easing overshoots, so halfway through the
            // letter is about 4 pixels below it before it settles.
            double drop = (1 - easeOutBack(k)) * -50;
            TextStyle st = label(36, i % 2 ? pal::gold : pal::white, 3.2);
            st.fillAlpha = k;
            textLeft(cr, ch, x, 64 + drop, st);
        }
        // Advances even while a letter is still hidden, so the letters keep their places however
        // many have appeared.
        x += e.x_advance + 1;
    }
    // "GAMES" rises and fades in (frames 28..42)
    double g = clamp01((f - 28) / 14.0);
    if (g > 0) {
        TextStyle st = label(22, pal::orange, 2.4);
        st.fillAlpha = g;
        // Starts 14 pixels low and rises as it fades in: at time 35 it is half opaque at y 111.
        text(cr, "G A M E S", 214, 104 + (1 - g) * 14, st);
    }
    // a shine passes over the word (frames 40..52)
    double s = clamp01((f - 40) / 12.0);
    // Both ends are excluded, so no shine remains before or after the sweep. The slanted band
    // starts left of the clip, with its right edge at 134 against 136, and finishes right of it,
    // with its left edge at 300 against 296.
    if (s > 0 && s < 1) {
        cairo_save(cr);
        cairo_rectangle(cr, 136, 40, 160, 80);
        cairo_clip(cr);
        double sx = 120 + s * 200;
        cairo_move_to(cr, sx, 40);
        cairo_line_to(cr, sx + 14, 40);
        cairo_line_to(cr, sx - 6, 120);
        cairo_line_to(cr, sx - 20, 120);
        cairo_close_path(cr);
        color(cr, pal::white, 0.55);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // an underline grows under it all (frames 34..50), and stays
    double u = clamp01((f - 34) / 16.0);
    if (u > 0) {
        // Grows from a fixed left end to a width of 136. While it is narrower than 5, roundRect
        // reduces the corner radius to fit.
        roundRect(cr, 146, 126, 136 * u, 5, 2.5);
        color(cr, pal::gold);
        cairo_fill(cr);
    }
}

}  // namespace

void addPictures(std::vector<Resource>& out) {
    out.push_back({"GameIntro_Bg", 1, 1, 480, 320, titleBg});
    out.push_back({"Logo", 1, 1, 480, 110, logo});
    out.push_back({"SelectMode_Bg", 1, 1, 480, 320, selectBg});
    out.push_back({"SelectMode_Bg_Mask", 1, 1, 480, 320, selectMask});
    out.push_back({"IMA_Others", 1, 1, 480, 320, othersBg});
    out.push_back({"IMA_Webside", 1, 1, 460, 28, webside});
    out.push_back({"IMA_LevelBg_01", 1, 1, 480, 320, levelBg1});
    out.push_back({"IMA_LevelBg_02", 1, 1, 480, 320, levelBg2});
    out.push_back({"IMA_LevelBg_03", 1, 1, 480, 320, levelBg3});
    out.push_back({"IMA_SHADOW", 1, 1, 480, 320, shadow});
    out.push_back({"IMA_Score", 1, 1, 76, 26, scoreCaption});
    out.push_back({"IMA_GameEnd_Bg", 1, 1, 210, 245, gameEndBg});
    out.push_back({"IMA_NewBest", 1, 1, 62, 24, newBest});
    out.push_back({"IMA_Icon_Label", 1, 1, 30, 30, coinIcon});
    out.push_back({"IMA_PauseBoard_Bg", 1, 1, 100, 270, pauseBoardBg});
    out.push_back({"IMA_P_ShopBoard", 1, 1, 400, 320, shopBoard});
    out.push_back({"IMA_P_menyPanel", 1, 1, 130, 110, moneyPanel});
    out.push_back({"IMA_PI_Board", 1, 1, 225, 64, itemBoard});
    out.push_back({"IMA_PC_Board", 1, 1, 350, 140, confirmBoard});
    out.push_back({"IMA_Updater_Bg", 1, 1, 240, 200, updaterBg});
    out.push_back({"IMA_Updater_Loader_Bg", 1, 1, 300, 60, loaderBg});
    Resource clip{"MC_IntroMovie", kIntroFrames, 1, 300, 160, introFrame};
    clip.fps = kIntroFps;
    out.push_back(clip);
}

}  // namespace art
