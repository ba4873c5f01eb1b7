// The world: the bird and its trails, feathers, ground, boxes, grass, pickups, score pop-ups
// and the edge skin.

#include <algorithm>
#include <cmath>

#include "Catalog.hpp"
#include "Paint.hpp"

namespace art {

namespace {

// Paints the bird, its trails, the scenery and the pickups with cairo, one sheet cell per call.
// addWorldSheets pairs the name and grid of each sheet with a cell function, which gets a column,
// mostly a frame or variant, and a row, mostly a kind. A cell function draws from its own top left
// corner and leaves the placing and the clipping of overhang to its caller. Nothing is remembered
// between cells, so the look of a cell follows from its column and row. drawBird, drawCoin and
// drawSkillIcon are visible outside, while the rest stays private.
constexpr double kDeg = M_PI / 180.0;

struct BirdColors {
    uint32_t body, dark, belly, crest;
    double alpha;
};

// Takes the same state number that heroCell gets from its row. Any value outside 1 to 3 gets the
// orange set, so an unknown state still draws a complete bird. State 2 is the see-through one.
BirdColors birdColors(int state) {
    switch (state) {
        case 1:
            return {pal::red, pal::redDark, 0xFFD9E2, pal::gold, 1.0};
        case 2:
            return {pal::cyan, pal::cyanDark, 0xE4FBFF, 0xBFF4FF, 0.62};
        case 3:
            return {pal::purple, pal::purpleDark, 0xF0E4FF, pal::gold, 1.0};
        default:
            return {pal::orange, pal::orangeDark, 0xFFE7BF, pal::gold, 1.0};
    }
}

// Draws the wing towards -x from a shoulder at the origin, so the caller has to translate there
// first. y grows downwards, so a positive deg lifts the tip. fold goes from 0, spread, to 1,
// tucked, and shrinks L from 21 to 14.7.
void wing(cairo_t* cr, const BirdColors& k, double deg, double fold) {
    double L = 21 * (1 - 0.3 * fold);
    double W = 7.5 * (1 - 0.25 * fold);
    cairo_save(cr);
    cairo_rotate(cr, deg * kDeg);
    cairo_move_to(cr, 3, -3);
    cairo_curve_to(cr, -3, -W - 2, -L + 5, -W + 1, -L, 0);
    cairo_curve_to(cr, -L + 6, W * 0.7, -4, W * 0.9, 3, 3);
    cairo_close_path(cr);
    fillStroke(cr, k.dark, 1.5, pal::ink, k.alpha);
    // feather tips
    color(cr, lighter(k.dark, 0.35), k.alpha);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2; ++i) {
        double x = -L * (0.45 + 0.22 * i);
        cairo_move_to(cr, x, -1.5);
        cairo_line_to(cr, x + 4, 1.2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Paints back to front around the bird's centre, facing right. Tail and crest come before the body
// so that it hides their roots, and the near wing comes last to lie on top. scale enlarges the
// outlines along with the shapes.
void drawBird(cairo_t* cr, double cx, double cy, double scale, int state, double wingDeg,
              double fold) {
    BirdColors k = birdColors(state);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // tail feathers
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, -13, 1);
        cairo_rotate(cr, (150 + 22 * i) * kDeg);
        ellipse(cr, 7, 0, 8, 3.2);
        fillStroke(cr, i == 1 ? k.dark : k.body, 1.4, pal::ink, k.alpha);
        cairo_restore(cr);
    }
    // crest: the plume the game is named after
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 1 + 3 * i, -12);
        cairo_rotate(cr, (-120 + 18 * i) * kDeg);
        ellipse(cr, 5, 0, 6 - i, 2.2);
        fillStroke(cr, i == 1 ? k.crest : k.dark, 1.2, pal::ink, k.alpha);
        cairo_restore(cr);
    }
    // body
    ellipse(cr, 0, 0, 16, 14);
    fillStroke(cr, k.body, 1.7, pal::ink, k.alpha);
    cairo_save(cr);
    // Slightly smaller than the 16 by 14 body, so belly and sheen cannot paint over the inked
    // outline. The clip must end at the restore below, or beak and wing would be cut off as well.
    ellipse(cr, 0, 0, 15.2, 13.2);
    cairo_clip(cr);
    ellipse(cr, 4, 7, 12, 8);
    color(cr, k.belly, k.alpha);
    cairo_fill(cr);
    ellipse(cr, -5, -7, 6, 3);  // sheen
    color(cr, pal::white, 0.35 * k.alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    // crash look: a gold headband with ribbon ends fluttering behind
    if (state == 1) {
        cairo_save(cr);
        ellipse(cr, 0, 0, 15.2, 13.2);
        cairo_clip(cr);
        cairo_rectangle(cr, -16, -10, 32, 4);
        color(cr, pal::gold);
        cairo_fill(cr);
        // The clip has to go before the ribbon is drawn, since the ribbon reaches back to x -21
        // and the clipped ellipse ends at -15.2.
        cairo_restore(cr);
        cairo_move_to(cr, -12, -8);
        cairo_line_to(cr, -21, -12);
        cairo_line_to(cr, -19, -7);
        cairo_close_path(cr);
        fillStroke(cr, pal::gold, 1.0);
    }
    // cheek
    circle(cr, 6, 4, 2.6);
    color(cr, 0xFF6F91, 0.45 * k.alpha);
    cairo_fill(cr);
    // eye
    circle(cr, 7.5, -4, 5);
    // Eye white and beak keep at least 0.85 opacity, so the face stays readable on the bird of
    // state 2, whose alpha is 0.62.
    fillStroke(cr, pal::white, 1.2, pal::ink, std::max(k.alpha, 0.85));
    circle(cr, 9, -3.6, 2.7);
    color(cr, pal::ink);
    cairo_fill(cr);
    circle(cr, 9.8, -4.6, 0.9);
    color(cr, pal::white);
    cairo_fill(cr);
    if (state == 1) {  // determined brow
        cairo_move_to(cr, 3, -10.5);
        cairo_line_to(cr, 12, -7.5);
        color(cr, pal::ink);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // beak
    cairo_move_to(cr, 13.5, -3);
    cairo_line_to(cr, 23, 0.5);
    cairo_line_to(cr, 13.5, 4.5);
    cairo_close_path(cr);
    fillStroke(cr, pal::gold, 1.4, pal::ink, std::max(k.alpha, 0.85));
    cairo_move_to(cr, 14, 0.8);
    cairo_line_to(cr, 20, 0.6);
    color(cr, pal::goldDark);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // near wing, pivoting at the shoulder
    cairo_translate(cr, -2, 0);
    wing(cr, k, wingDeg, fold);
    cairo_restore(cr);
}

// Stacks the coin from back to front; the dark disc, moved down by 8% of r, shows as a lower rim.
// Strokes follow r but have a floor: at r 8.2 the inner ring would be 0.66 wide and becomes 0.8.
void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy + r * 0.08, r);
    color(cr, pal::goldDark);
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    fillStroke(cr, pal::gold, std::max(1.0, r * 0.1));
    circle(cr, cx, cy, r * 0.72);
    color(cr, pal::goldDark, 0.7);
    cairo_set_line_width(cr, std::max(0.8, r * 0.08));
    cairo_stroke(cr);
    starPath(cr, cx, cy + r * 0.04, r * 0.46, r * 0.2);
    color(cr, 0xFFF1B8);
    cairo_fill(cr);
    ellipse(cr, cx - r * 0.35, cy - r * 0.45, r * 0.28, r * 0.14);
    color(cr, pal::white, 0.6);
    cairo_fill(cr);
}

// Kind 3 is the coin, which returns early and ignores ring. The other glyphs are measured in
// shares of r around the origin, so one drawing serves every size.
void drawSkillIcon(cairo_t* cr, int kind, double cx, double cy, double r, bool ring) {
    if (kind == 3) {
        drawCoin(cr, cx, cy, r);
        return;
    }
    static const uint32_t fills[3] = {pal::red, pal::cyan, pal::purple};
    // The clamp only protects the index. Kind 7, for instance, takes purple here and the whirlwind
    // of the last branch below.
    uint32_t fill = fills[std::clamp(kind, 0, 2)];
    circle(cr, cx, cy, r);
    if (ring) {
        fillStroke(cr, fill, std::max(1.0, r * 0.1));
        circle(cr, cx, cy, r * 0.84);
        color(cr, pal::white, 0.85);
        cairo_set_line_width(cr, std::max(0.8, r * 0.1));
        cairo_stroke(cr);
    } else {
        color(cr, fill);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, pal::white);
    if (kind == 0) {  // crash: an impact burst
        starPath(cr, 0, 0, r * 0.6, r * 0.3, 8, 0.2);
        cairo_fill(cr);
        circle(cr, 0, 0, r * 0.18);
        color(cr, pal::gold);
        cairo_fill(cr);
    } else if (kind == 1) {  // hide: a dash of speed
        cairo_set_line_width(cr, std::max(1.4, r * 0.17));
        for (int i = 0; i < 2; ++i) {
            double x = -r * 0.3 + i * r * 0.36;
            cairo_move_to(cr, x - r * 0.14, -r * 0.36);
            cairo_line_to(cr, x + r * 0.16, 0);
            cairo_line_to(cr, x - r * 0.14, r * 0.36);
            cairo_stroke(cr);
        }
    } else {  // sweep: a whirlwind that blows everything away
        cairo_set_line_width(cr, std::max(1.3, r * 0.14));
        const double ys[4] = {-0.42, -0.16, 0.1, 0.34};
        const double ws[4] = {0.56, 0.44, 0.3, 0.16};
        const double xs[4] = {-0.04, 0.04, -0.02, 0.06};
        for (int i = 0; i < 4; ++i) {
            // ys, ws and xs give height, half width and sideways shift of a band as shares of r.
            // The half widths shrink from 0.56 to 0.16, which forms the funnel.
            double y = ys[i] * r, x0 = (xs[i] - ws[i]) * r, x1 = (xs[i] + ws[i]) * r;
            cairo_move_to(cr, x0, y - 0.05 * r);
            cairo_curve_to(cr, x0 + 0.2 * r, y + 0.1 * r, x1 - 0.2 * r, y + 0.1 * r, x1,
                           y - 0.05 * r);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, 0.06 * r, 0.36 * r);
        cairo_curve_to(cr, 0.02 * r, 0.5 * r, -0.06 * r, 0.56 * r, 0.02 * r, 0.64 * r);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

namespace {

// ---- bird sheet -------------------------------------------------------------------------
// Flying rows loop over columns 1..11 (column 0 is only shown when a sprite is made), so the
// beat's phase is spread over those eleven; falling rows beat ever weaker and end tucked in
// at column 11, the rest pose.
void heroCell(cairo_t* cr, int c, int r) {
    // Rows come in pairs, falling then flying, so row 5 is state 2 in flight. Another state needs
    // another pair of rows in addWorldSheets.
    int state = r / 2;
    bool flying = (r % 2) == 1;
    double deg, fold;
    if (flying) {
        double ph = 2 * M_PI * (c - 1) / 11.0;
        // The wing is highest at column 1 with 72 degrees and lowest at columns 6 and 7 with about
        // -49.5. Column 0 comes out the same as column 11.
        deg = 10 + 62 * std::cos(ph);
        fold = 0;
    } else {
        double f = c / 11.0;
        double beat = 12 + 48 * std::cos(2 * M_PI * c / 5.5);
        // Blends the beat into a rest angle of -12 degrees. Column 0 starts at 60; at column 11
        // the beat is back at 60 after two swings, but its weight is 0, so deg is -12 and fold is
        // 1.
        deg = beat * (1 - f) + (-12) * f;
        fold = f;
    }
    drawBird(cr, 30, 31, 1.0, state, deg, fold);
}

void featherCell(cairo_t* cr, int, int) {
    cairo_save(cr);
    cairo_translate(cr, 5.5, 5.5);
    cairo_rotate(cr, -45 * kDeg);
    ellipse(cr, 0, 0, 5, 2.3);
    fillStroke(cr, pal::orange, 0.9);
    cairo_move_to(cr, -5.2, 0);
    cairo_line_to(cr, 4, 0);
    color(cr, 0xFFE7BF);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- trails -----------------------------------------------------------------------------
// The bird's centre is at (140, 40) of a cell; trails stream to the left behind it.
void flameTongue(cairo_t* cr, double hw, double len, double wob, double ph, uint32_t head,
                 uint32_t tail, double a0) {
    // The blunt root sits ten pixels ahead of the bird's centre, where a bird painted on top
    // covers it. len counts from the centre, not from the root: 128 puts the tip at x 12.
    const double bx = 150, by = 40;
    double tx = 140 - len;
    cairo_move_to(cr, bx, by - hw * 0.5);
    // Edges and tip sway with different offsets to ph, so the flame bends and does not just shift.
    // ph is used in sines alone, so a full turn brings back the same shape.
    cairo_curve_to(cr, bx - 12, by - hw, tx + len * 0.4, by - hw * 0.7 + wob * std::sin(ph), tx,
                   by + wob * std::sin(ph + 1.3));
    cairo_curve_to(cr, tx + len * 0.4, by + hw * 0.7 + wob * std::sin(ph + 2.1), bx - 12, by + hw,
                   bx, by + hw * 0.5);
    cairo_close_path(cr);
    // Runs over the same x range as the shape, so the colour has faded to nothing where the tongue
    // ends. cairo holds its own reference to a source, so the pattern can be destroyed after the
    // fill.
    cairo_pattern_t* g = cairo_pattern_create_linear(bx, 0, tx, 0);
    stopColor(g, 0, head, a0);
    stopColor(g, 0.55, tail, a0 * 0.75);
    stopColor(g, 1, tail, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void effectsCell(cairo_t* cr, int c, int r) {
    // Column 1 gives k 0 and column 11 gives k 10. Column 0 gives 10 too and so shows the same
    // frame as column 11.
    int k = (c + 10) % 11;  // columns 1..11 loop; column 0 continues from 11
    double ph = 2 * M_PI * k / 11.0;
    if (r == 0) {  // crash: a blazing comet tail with sparks and a shock front
        // Widest first, because each later tongue covers the middle of the one below. The phase
        // offsets keep them from stretching together. At its longest the first tip reaches x 140 -
        // 136 = 4, still inside the cell.
        flameTongue(cr, 30, 128 + 8 * std::sin(ph), 7, ph, pal::orange, 0xFF5A36, 0.75);
        flameTongue(cr, 21, 96 + 7 * std::sin(ph + 1.7), 5, ph + 1, pal::gold, pal::orange, 0.9);
        flameTongue(cr, 12, 62 + 6 * std::sin(ph + 3.1), 3, ph + 2, 0xFFF6C8, pal::gold, 0.95);
        for (int i = 0; i < 7; ++i) {
            // u is the age of a spark and grows by 1/11 per frame, which moves it 10 pixels left,
            // from x 128 towards 18, before it wraps to the front. The step of 0.143, about 1/7,
            // spreads the seven sparks evenly. With age the size falls from 4 to 0.8 and the alpha
            // from 1 to 0.2.
            double u = std::fmod(i * 0.143 + k / 11.0, 1.0);
            double x = 128 - u * 110;
            double y = 40 + 22 * std::sin(i * 2.3 + u * 4) * (0.4 + u);
            double s = 3.2 * (1 - u) + 0.8;
            starPath(cr, x, y, s, s * 0.45, 4, u * 3);
            color(cr, i % 2 ? pal::gold : pal::white, 1 - u * 0.8);
            cairo_fill(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 2; ++i) {
            double rr = 27 + 3 * i + 1.5 * std::sin(ph);
            // cairo_arc draws a line from an existing current point to the start of the arc; a
            // fresh sub-path rules that out.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 140, 40, rr, -52 * kDeg, 52 * kDeg);
            color(cr, i ? pal::gold : pal::white, i ? 0.6 : 0.85);
            cairo_set_line_width(cr, i ? 2 : 3);
            cairo_stroke(cr);
        }
    } else {  // hide: wind streaks and fading after-images
        // The farther image goes first so that the nearer one overlaps it, and dividing by g makes
        // it half as strong.
        for (int g = 2; g >= 1; --g) {
            double x = 140 - 30 * g - 3 * std::sin(ph + g);
            ellipse(cr, x, 40, 16, 14);
            color(cr, pal::cyan, 0.32 / g);
            cairo_fill(cr);
            ellipse(cr, x, 40, 16, 14);
            color(cr, pal::white, 0.6 / g);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double ys[8] = {-24, -15, -8, -2, 5, 12, 19, 27};
        const double lens[8] = {36, 58, 44, 72, 50, 64, 40, 30};
        for (int i = 0; i < 8; ++i) {
            // A streak moves 11 pixels left per step of k and wraps at 44, so it is back in place
            // after four steps. The 13 per streak keeps neighbours out of line. Streak 5 at k 2
            // gets 87 mod 44 = 43.
            double shift = std::fmod(i * 13.0 + k * 11.0, 44.0);
            double x0 = 126 - shift - (i % 3) * 6;
            double x1 = x0 - lens[i];
            double y = 40 + ys[i];
            cairo_pattern_t* gr = cairo_pattern_create_linear(x0, 0, x1, 0);
            stopColor(gr, 0, pal::cyanDark, 0.55);
            stopColor(gr, 1, pal::cyanDark, 0);
            cairo_set_source(cr, gr);
            cairo_set_line_width(cr, (i % 2) ? 4.2 : 5.4);
            cairo_move_to(cr, x0, y);
            // Keeps the end off the left border of the cell. The lowest x1 with these lengths is
            // 71 - 64 = 7, for streak 5, so the limit matters only once a streak gets longer.
            cairo_line_to(cr, std::max(x1, 2.0), y);
            cairo_stroke(cr);
            cairo_pattern_destroy(gr);
            // The narrower pale stroke runs along the same line and leaves the dark one showing as
            // an edge on both sides.
            gr = cairo_pattern_create_linear(x0, 0, x1, 0);
            stopColor(gr, 0, pal::white, 1.0);
            stopColor(gr, 0.5, 0xC8F6FF, 0.8);
            stopColor(gr, 1, 0x9FEFFF, 0);
            cairo_set_source(cr, gr);
            cairo_set_line_width(cr, (i % 2) ? 2.2 : 3.2);
            cairo_move_to(cr, x0, y);
            cairo_line_to(cr, std::max(x1, 2.0), y);
            cairo_stroke(cr);
            cairo_pattern_destroy(gr);
        }
    }
}

// ---- score pop-up -----------------------------------------------------------------------
void showScoreCell(cairo_t* cr, int c, int) {
    double t = c / 14.0;
    double cy = 33 - 22 * t;
    // Solid until t 0.45, then a straight fade: column 6 still has alpha 1, column 7 has 0.91 and
    // column 14 has 0.
    double alpha = t < 0.45 ? 1.0 : std::max(0.0, 1 - (t - 0.45) / 0.55);
    // c indexes this table directly, so it needs one size per column of the sheet. The text swells
    // to 18 at column 3 and settles at 16.
    static const double pop[15] = {11, 14, 17, 18, 17, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    TextStyle st;
    st.size = pop[c];
    st.fill = pal::gold;
    st.fillAlpha = alpha;
    st.outline = 2.2;
    text(cr, "+10", 20, cy, st);
}

// ---- ground -----------------------------------------------------------------------------
// Draws fn at every wrap offset so that the pattern continues over the cell's edges: the
// ground cell (0, 0) fills whole walls and must join seamlessly in both directions.
template <class F>
void wrapped(F fn) {
    // Calls fn nine times. The speck at (19.5, 19) is thus drawn at (-0.5, -1) as well, so the
    // part that leaves on the right and bottom comes back in on the left and top. 20 is the cell
    // size and has to change with it.
    for (int dx = -20; dx <= 20; dx += 20)
        for (int dy = -20; dy <= 20; dy += 20) fn(dx, dy);
}

// The specks sit in the same places for every ground cell and just the colours vary, so plain and
// decorated earth share one pattern at their edges. The base fills the whole cell and must be
// painted first.
void earthBase(cairo_t* cr, uint32_t base, uint32_t dark, uint32_t light) {
    cairo_rectangle(cr, 0, 0, 20, 20);
    color(cr, base);
    cairo_fill(cr);
    struct Speck {
        double x, y, r;
        bool dark;
    };
    static const Speck specks[] = {{3, 4, 1.6, true},    {13, 2, 1.1, false}, {17, 11, 1.8, true},
                                   {8, 12, 1.2, false},  {4, 17, 1.3, true},  {12, 17, 0.9, false},
                                   {19.5, 19, 1.0, true}};
    for (const auto& s : specks) {
        wrapped([&](int dx, int dy) {
            ellipse(cr, s.x + dx, s.y + dy, s.r * 1.3, s.r);
            color(cr, s.dark ? dark : light, 0.9);
            cairo_fill(cr);
        });
    }
}

void groundCell(cairo_t* cr, int c, int r) {
    // Seeded from column and row alone, so a change to one cell does not move the decoration in
    // another.
    Rng rng(uint32_t(c * 31 + r * 977 + 5));
    if (r == 2) {  // stone
        earthBase(cr, 0x8E97A8, 0x737C8E, 0xA8B0BF);
    } else {
        earthBase(cr, pal::earth, pal::earthDark, pal::earthLight);
    }
    if (c == 0 && r == 0) return;  // the plain, seamless wall tile
    if (r == 1) {                  // grass-topped earth
        cairo_rectangle(cr, 0, 0, 20, 5);
        color(cr, pal::grass);
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            // The teeth shift with the column to tell the variants apart: column 1 by 1.3 pixels,
            // column 2 by 0.6. The last one can pass x 20 and is cut by the clip of the cell.
            double x = i * 4 + 2 + std::fmod(c * 1.3, 2.0);
            cairo_move_to(cr, x - 2, 5);
            cairo_line_to(cr, x, 7.5);
            cairo_line_to(cr, x + 2, 5);
            color(cr, pal::grass);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, 0, 20, 1.5);
        color(cr, pal::grassLight);
        cairo_fill(cr);
    }
    // one decoration per variant, kept off the edges so neighbours still join
    int kind = c % 5;
    // These ranges leave room for the widest decoration, the root, which extends 4 to either side
    // and so stays between x 2 and 18.
    double x = rng.range(6, 14), y = rng.range(9, 14);
    switch (kind) {
        case 1:  // pebble
            ellipse(cr, x, y, 3, 2.2);
            fillStroke(cr, 0xB8B2A6, 0.8, 0x6B5A4A);
            break;
        case 2:  // root
            cairo_move_to(cr, x - 4, y - 3);
            cairo_curve_to(cr, x - 1, y, x + 1, y - 2, x + 4, y + 2);
            color(cr, 0x6E4526);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            break;
        case 3:  // gem
            cairo_move_to(cr, x, y - 3);
            cairo_line_to(cr, x + 2.5, y);
            cairo_line_to(cr, x, y + 3);
            cairo_line_to(cr, x - 2.5, y);
            cairo_close_path(cr);
            fillStroke(cr, c % 2 ? pal::cyan : pal::purple, 0.8);
            break;
        case 4:  // two small stones
            circle(cr, x - 2, y, 1.6);
            circle(cr, x + 2, y + 1, 1.3);
            fillStroke(cr, 0xA39C90, 0.7, 0x6B5A4A);
            break;
        default:
            break;
    }
}

// ---- boxes ------------------------------------------------------------------------------
void boxIntact(cairo_t* cr, int style) {
    // The styles are the rows of the box sheet, with the stone block as fallback. Each one has to
    // draw the complete box, since boxCell cuts its shards out of this picture.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (style) {
        case 0: {  // wooden crate
            roundRect(cr, 1, 1, 18, 18, 2);
            fillStroke(cr, 0xD9984F, 1.4, 0x6E4526);
            cairo_rectangle(cr, 3.5, 3.5, 13, 13);
            color(cr, 0x8A5A2B);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_move_to(cr, 4, 4);
            cairo_line_to(cr, 16, 16);
            cairo_move_to(cr, 16, 4);
            cairo_line_to(cr, 4, 16);
            color(cr, 0x8A5A2B);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_rectangle(cr, 2, 2, 16, 1.2);
            color(cr, pal::white, 0.3);
            cairo_fill(cr);
            break;
        }
        case 1: {  // steel crate
            roundRect(cr, 1, 1, 18, 18, 2.5);
            fillStroke(cr, 0x9AAAC4, 1.4, 0x46506A);
            roundRect(cr, 5, 5, 10, 10, 1.5);
            fillStroke(cr, 0xB8C6DC, 1, 0x5C677D);
            for (double px : {3.5, 16.5})
                for (double py : {3.5, 16.5}) {
                    circle(cr, px, py, 1.1);
                    color(cr, 0xE8EEF7);
                    cairo_fill(cr);
                }
            cairo_move_to(cr, 6.5, 12);
            cairo_line_to(cr, 12, 6.5);
            color(cr, pal::white, 0.6);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            break;
        }
        case 2: {  // gift box
            roundRect(cr, 1.5, 5, 17, 14, 1.5);
            fillStroke(cr, pal::red, 1.4);
            cairo_rectangle(cr, 8.5, 5, 3, 14);
            cairo_rectangle(cr, 1.5, 10, 17, 3);
            color(cr, pal::gold);
            cairo_fill(cr);
            ellipse(cr, 7, 3.6, 3, 2);
            ellipse(cr, 13, 3.6, 3, 2);
            fillStroke(cr, pal::gold, 1.0, pal::goldDark);
            break;
        }
        case 3: {  // ice block
            roundRect(cr, 1, 1, 18, 18, 3);
            fillStroke(cr, 0xA8EEFA, 1.4, 0x2C9FBF);
            cairo_move_to(cr, 4, 12);
            cairo_line_to(cr, 11, 4);
            cairo_move_to(cr, 7, 15);
            cairo_line_to(cr, 15, 6);
            color(cr, pal::white, 0.85);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            break;
        }
        default: {  // stone block
            roundRect(cr, 1, 1, 18, 18, 2);
            fillStroke(cr, 0xB3AFA6, 1.4, 0x5E5A52);
            cairo_move_to(cr, 1.5, 7);
            cairo_line_to(cr, 18.5, 7);
            cairo_move_to(cr, 1.5, 13);
            cairo_line_to(cr, 18.5, 13);
            cairo_move_to(cr, 10, 1.5);
            cairo_line_to(cr, 10, 7);
            cairo_move_to(cr, 6, 7);
            cairo_line_to(cr, 6, 13);
            cairo_move_to(cr, 14, 7);
            cairo_line_to(cr, 14, 13);
            cairo_move_to(cr, 10, 13);
            cairo_line_to(cr, 10, 18.5);
            color(cr, 0x7A766E);
            cairo_set_line_width(cr, 1.1);
            cairo_stroke(cr);
            break;
        }
    }
}

// Columns are stages of damage: whole, cracked, broken. All three draw through boxIntact, so a
// change to a style shows up in its damaged cells too.
void boxCell(cairo_t* cr, int c, int r) {
    if (c == 0) {
        boxIntact(cr, r);
        return;
    }
    if (c == 1) {  // cracked
        boxIntact(cr, r);
        cairo_move_to(cr, 3, 6);
        cairo_line_to(cr, 8, 9);
        cairo_line_to(cr, 10, 7);
        cairo_line_to(cr, 13, 12);
        cairo_line_to(cr, 17, 13);
        // The side cracks start at (10, 7) and (13, 12), both corners of the main crack, so they
        // join it without a gap.
        cairo_move_to(cr, 10, 7);
        cairo_line_to(cr, 11, 2);
        cairo_move_to(cr, 13, 12);
        cairo_line_to(cr, 11, 17);
        color(cr, pal::ink, 0.85);
        cairo_set_line_width(cr, 1.3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        return;
    }
    // broken: four shards drifting apart
    struct Shard {
        // Corners as x, y pairs with room for five. n tells how many count, so the last pair of a
        // four-cornered shard is padding. Neighbours share corners such as (9, 8), and unmoved the
        // four shards cover the 20 by 20 square without gaps. Keep that when moving a corner.
        double pts[10];
        int n;
        double dx, dy, rot;
    };
    const Shard shards[4] = {
        {{0, 0, 11, 0, 9, 8, 0, 9, 0, 0}, 4, -1.6, -1.6, -0.12},
        {{11, 0, 20, 0, 20, 11, 10, 10, 9, 8}, 5, 1.6, -1.4, 0.14},
        {{0, 9, 9, 8, 10, 10, 8, 20, 0, 20}, 5, -1.5, 1.6, 0.1},
        {{10, 10, 20, 11, 20, 20, 8, 20, 0, 0}, 4, 1.5, 1.5, -0.1},
    };
    for (const auto& s : shards) {
        double mx = 0, my = 0;
        // The mean of the corners serves as pivot. For the first shard it is (20 / 4, 17 / 4) =
        // (5, 4.25).
        for (int i = 0; i < s.n; ++i) mx += s.pts[2 * i], my += s.pts[2 * i + 1];
        mx /= s.n;
        my /= s.n;
        cairo_save(cr);
        // Points go through these calls from last to first: pivot to the origin, shrink, turn,
        // then back with the drift added. The pivot of the first shard moves from (5, 4.25) to
        // (3.4, 2.65).
        cairo_translate(cr, mx + s.dx, my + s.dy);
        cairo_rotate(cr, s.rot);
        cairo_scale(cr, 0.88, 0.88);
        cairo_translate(cr, -mx, -my);
        for (int i = 0; i < s.n; ++i) {
            if (i == 0)
                cairo_move_to(cr, s.pts[0], s.pts[1]);
            else
                cairo_line_to(cr, s.pts[2 * i], s.pts[2 * i + 1]);
        }
        cairo_close_path(cr);
        cairo_clip(cr);
        // The whole box is drawn, but just the part inside the shard shows, moved and turned with
        // it. Clips can only shrink, so without the restore the next shard would be cut by this
        // one too.
        boxIntact(cr, r);
        cairo_restore(cr);
    }
}

// ---- grass ------------------------------------------------------------------------------
struct Blade {
    // x is the foot of the blade on the bottom line of the cell, y 30. lean is the resting angle
    // from upright in degrees, negative to the left.
    double x, len, lean, width;
    uint32_t col;
};

// Bends a blade by `t` (0 upright .. 1 flat to the right): the bend grows toward the tip, and
// a flattened tuft also gets shorter, so it stays inside its cell.
void blade(cairo_t* cr, const Blade& b, double t, double* tipX = nullptr, double* tipY = nullptr) {
    // As t grows, half of the blade's own lean is taken back, so a flattened tuft lies closer
    // together: leans of -28 and 30 end at 64 and 93 degrees, 29 apart where they were 58.
    double a = (b.lean + t * (78 - b.lean * 0.5)) * kDeg;
    double L = b.len * (1 - 0.32 * t);
    // The control point turns by 35% of the angle and sits at half the length, which leaves the
    // foot nearly upright while the tip swings over.
    double mx = b.x + std::sin(a * 0.35) * L * 0.5, my = 30 - std::cos(a * 0.35) * L * 0.5;
    double tx = b.x + std::sin(a) * L, ty = 30 - std::cos(a) * L;
    cairo_move_to(cr, b.x - b.width / 2, 30);
    cairo_curve_to(cr, mx - b.width * 0.35, my, mx, my, tx, ty);
    cairo_curve_to(cr, mx + b.width * 0.1, my, mx + b.width * 0.35, my, b.x + b.width / 2, 30);
    cairo_close_path(cr);
    fillStroke(cr, b.col, 0.9, darker(b.col, 0.45));
    // Reported for blades that carry a flower, so that the head follows the bending stem. Blades
    // without one leave both pointers null.
    if (tipX) *tipX = tx;
    if (tipY) *tipY = ty;
}

// At 72 degrees apart the petals overlap their neighbours; the heart is filled last and covers the
// middle where they meet.
void flower(cairo_t* cr, double x, double y, double r, uint32_t petal, uint32_t heart) {
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5;
        circle(cr, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.75);
        fillStroke(cr, petal, 0.6, darker(petal, 0.4));
    }
    circle(cr, x, y, r * 0.65);
    color(cr, heart);
    cairo_fill(cr);
}

void grassCell(cairo_t* cr, int c, int r) {
    double t = c / 9.0;
    switch (r) {
        case 0: {
            const Blade bl[5] = {{6, 11, -28, 3, pal::grassDark},
                                 {8, 15, -10, 3.4, pal::grass},
                                 {10, 13, 4, 3.2, pal::grassLight},
                                 {12, 14, 16, 3.2, pal::grass},
                                 {14, 10, 30, 2.8, pal::grassDark}};
            for (const auto& b : bl) blade(cr, b, t);
            break;
        }
        case 1: {
            const Blade bl[4] = {{6, 20, -14, 3.4, pal::grassDark},
                                 {9, 25, -4, 3.8, 0x5DB347},
                                 {11, 22, 8, 3.6, pal::grassDark},
                                 {14, 17, 20, 3, 0x5DB347}};
            for (const auto& b : bl) blade(cr, b, t);
            break;
        }
        case 2: {
            const Blade bl[3] = {{6, 12, -24, 3, pal::grassDark},
                                 {13, 11, 26, 3, pal::grass},
                                 {10, 22, 2, 1.6, pal::grassDark}};
            blade(cr, bl[0], t);
            blade(cr, bl[1], t);
            double fx, fy;
            blade(cr, bl[2], t, &fx, &fy);
            flower(cr, fx, fy, 2.4, pal::gold, pal::orange);
            break;
        }
        default: {
            const Blade bl[4] = {{5, 12, -20, 3, pal::grass},
                                 {14, 12, 22, 3, pal::grassDark},
                                 {8, 18, -8, 1.5, pal::grassDark},
                                 {12, 15, 10, 1.5, pal::grassDark}};
            blade(cr, bl[0], t);
            blade(cr, bl[1], t);
            double fx, fy;
            blade(cr, bl[2], t, &fx, &fy);
            flower(cr, fx, fy, 2.1, 0xFFB3C7, pal::white);
            // fx and fy are overwritten here, so the first flower has to be drawn before this
            // second stem.
            blade(cr, bl[3], t, &fx, &fy);
            flower(cr, fx, fy, 1.8, pal::white, pal::gold);
            break;
        }
    }
}

// ---- pickups ----------------------------------------------------------------------------
// Row 0 sweep, 1 crash, 2 hide, 3 and 4 spare; the columns make a gentle glint loop.
void goodsCell(cairo_t* cr, int c, int r) {
    // Fifteen columns make steps of 24 degrees, so column 14 leads back into column 0. Bobbing,
    // halo and glint all hang on ph and therefore loop together.
    double ph = 2 * M_PI * c / 15.0;
    double cy = 10 + 0.8 * std::sin(ph);
    circle(cr, 10, cy, 9.6);
    color(cr, pal::white, 0.35 + 0.15 * std::sin(ph));
    cairo_fill(cr);
    if (r == 4) {
        starPath(cr, 10, cy + 0.5, 8.2, 3.8);
        fillStroke(cr, pal::gold, 1.2);
    } else {
        // Turns the row into the kind that drawSkillIcon expects; row 0 becomes 2, the sweep.
        // There are entries for rows 0 to 3 only, so row 4 has to be dealt with before.
        static const int kinds[4] = {2, 0, 1, 3};
        drawSkillIcon(cr, kinds[r], 10, cy, 8.2);
    }
    double a = ph;
    // The glint circles the icon 6.5 pixels out and starts at the upper left, near (6.2, 4.7) in
    // column 0.
    double sx = 10 + 6.5 * std::cos(a - 2.2), sy = cy + 6.5 * std::sin(a - 2.2);
    starPath(cr, sx, sy, 2.6, 0.8, 4);
    color(cr, pal::white, 0.9);
    cairo_fill(cr);
}

// ---- edge skin --------------------------------------------------------------------------
// Drawn upright as the right edge: x 0 touches the tile, x 5 faces out. Rotated by the skin it
// becomes the other edges, so the adventure floor gets a grassy top rim.
void skinEdge(cairo_t* cr, int, int) {
    cairo_rectangle(cr, 0, 0, 5, 20);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 5, 0);
    stopColor(g, 0, pal::grassDark);
    stopColor(g, 0.6, pal::grass);
    stopColor(g, 1, pal::grassLight);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 4; ++i) {
        // Bumps at y 2.5, 7.5, 12.5 and 17.5: the half step at both ends keeps the spacing at 5
        // when the piece repeats. They reach x 5.4 and are trimmed by the clip.
        circle(cr, 4.2, 2.5 + i * 5, 1.2);
        color(cr, pal::grassLight);
        cairo_fill(cr);
    }
}

// The top-right corner: inner side bottom-left.
void skinCorner(cairo_t* cr, int, int) {
    cairo_move_to(cr, 0, 5);
    // A quarter disc around (0, 5), from (5, 5) up to (0, 0). Its radius equals the width of
    // skinEdge, so the two meet flush.
    cairo_arc_negative(cr, 0, 5, 5, 0, -M_PI / 2);
    cairo_close_path(cr);
    color(cr, pal::grass);
    cairo_fill(cr);
    // The fill has emptied the path, so this arc starts without a line from the centre. Radius 4.2
    // carries on the row of bumps in skinEdge.
    cairo_arc_negative(cr, 0, 5, 4.2, 0, -M_PI / 2);
    color(cr, pal::grassLight);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

}  // namespace

// Each entry holds name, columns, rows, cell width, cell height and cell function. The numbers
// must agree with that function: heroCell spreads its beat for 12 columns, showScoreCell has 15
// sizes, grassCell roots its blades at y 30. main.cpp uses the names for the files and looks them
// up as text in its mock-ups, so a rename has to be made there too.
void addWorldSheets(std::vector<Resource>& out) {
    out.push_back({"IMA_HERO", 12, 8, 60, 60, heroCell});
    out.push_back({"IMA_FEATHERS", 1, 1, 11, 11, featherCell});
    out.push_back({"IMA_EFFECTS", 12, 2, 180, 100, effectsCell});
    out.push_back({"IMA_ShowScore", 15, 1, 40, 45, showScoreCell});
    out.push_back({"IMA_GROUND", 25, 3, 20, 20, groundCell});
    out.push_back({"IMA_BOX", 3, 5, 20, 20, boxCell});
    out.push_back({"IMA_GRASS", 10, 4, 20, 30, grassCell});
    out.push_back({"IMA_GOODS", 15, 5, 20, 20, goodsCell});
    out.push_back({"SKIN_01", 1, 1, 5, 20, skinEdge});
    out.push_back({"SKIN_02", 1, 1, 5, 5, skinCorner});
}

}  // namespace art
